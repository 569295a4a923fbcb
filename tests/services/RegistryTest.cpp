// The registries themselves: filling once, sealing, duplicates kept side by
// side, and the naming of types that share an XML name within one unit.

#include "services/ServiceTables.h"
#include "services/Services.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(ServiceRegistries, FilledOnceAndSealed)
{
    // Fills the global registries, then records their sizes. A second call must leave both sizes
    // unchanged.
    registerServiceContracts();
    const qsizetype interfaces = soap::interfaceRegistry().interfaces().size();
    const qsizetype types = soap::typeRegistry().types().size();
    registerServiceContracts();
    EXPECT_EQ(soap::interfaceRegistry().interfaces().size(), interfaces);
    EXPECT_EQ(soap::typeRegistry().types().size(), types);
    EXPECT_TRUE(soap::interfaceRegistry().sealed());
    EXPECT_TRUE(soap::typeRegistry().sealed());
    // Once sealed, a registration call throws std::logic_error instead of changing an entry.
    EXPECT_THROW(soap::interfaceRegistry().registerInvokeOptions("ICargas", soap::InvokeStyle::Rpc),
                 std::logic_error);
    EXPECT_THROW(soap::typeRegistry().registerType({}), std::logic_error);
    // The rejected Rpc request left the style as Document.
    EXPECT_EQ(soap::interfaceRegistry().find("ICargas")->style, soap::InvokeStyle::Document);
}

TEST(ServiceRegistries, UnitsRunInOrderIntoFreshRegistries)
{
    // Local registries, filled by registerServiceUnits directly, apart from the global ones.
    soap::InterfaceRegistry interfaces;
    soap::TypeRegistry types;
    registerServiceUnits(interfaces, types);

    QStringList unitOrder;
    // Collects units in the order they first appear. That order must equal serviceUnitNames().
    for (const soap::InterfaceEntry &e : interfaces.interfaces()) {
        if (!unitOrder.contains(e.unit))
            unitOrder.append(e.unit);
    }
    EXPECT_EQ(unitOrder, serviceUnitNames());
    EXPECT_EQ(serviceUnitNames().size(), 13);
    registerServiceContracts();
    // The local type registry gets as many types as the global one.
    EXPECT_EQ(types.types().size(), soap::typeRegistry().types().size());
    // a unit's interfaces may be registered only once per registry
    EXPECT_THROW(registerServiceUnits(interfaces, types), std::logic_error);
}

TEST(InterfaceRegistry, InformationNeedsARegisteredInterface)
{
    soap::InterfaceRegistry registry;
    // Registering information for an interface not yet registered throws.
    EXPECT_THROW(registry.registerDefaultSoapAction("IMissing", "urn:x#%operationName%"),
                 std::logic_error);
    soap::Operation op;
    op.name = "Op";
    registry.registerInterface("IOne", "Unit", "urn:x", "utf-8", {op});
    // A second registration under the same name throws.
    EXPECT_THROW(registry.registerInterface("IOne", "Unit", "urn:x", "utf-8", {}),
                 std::logic_error);
    // With no invoke options registered, the style is Rpc.
    EXPECT_EQ(registry.find("IOne")->style, soap::InvokeStyle::Rpc);
    // No action until a default pattern is registered. After that, the placeholder is replaced by
    // the operation name.
    EXPECT_TRUE(registry.soapAction("IOne", "Op").isEmpty());
    registry.registerDefaultSoapAction("IOne", "urn:x#%operationName%");
    EXPECT_EQ(registry.soapAction("IOne", "Op"), "urn:x#Op");
}

TEST(TypeRegistry, KeepsEntriesWithOneXmlNameFromSeveralUnits)
{
    // A single group: one class named Carga in urn:a, registered under two units.
    static constexpr services::TypeGroup kGroups[] = {
        {soap::TypeKind::Class, services::literal("urn:a"), "Carga"},
    };
    soap::TypeRegistry registry;
    services::registerTypes(registry, "UnitA", kGroups);
    services::registerTypes(registry, "UnitB", kGroups);
    // Both entries are kept, in registration order.
    const QList<const soap::TypeEntry *> all = registry.findAll("urn:a", "Carga");
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.at(0)->unit, "UnitA");
    EXPECT_EQ(all.at(1)->unit, "UnitB");
    // separate units: each keeps the plain name
    EXPECT_EQ(all.at(1)->registeredName, "Carga");
    // find() returns the first entry registered for that name.
    EXPECT_EQ(registry.find("urn:a", "Carga"), all.at(0));
    EXPECT_TRUE(registry.findAll("urn:b", "Carga").isEmpty());
}

TEST(TypeRegistry, SuffixesKeepOwnNamesUniqueWithinAUnit)
{
    // "Pedido2" is itself an XML name, so the third "Pedido" must skip it.
    static constexpr services::TypeGroup kGroups[] = {
        {soap::TypeKind::Class, services::literal("urn:a"), "Pedido Pedido2"},
        {soap::TypeKind::Class, services::literal("urn:b"), "Pedido"},
        {soap::TypeKind::Array, services::literal("urn:b"), "ArrayOfPedido"},
        {soap::TypeKind::Class, services::literal("urn:c"), "Pedido"},
    };
    soap::TypeRegistry registry;
    services::registerTypes(registry, "Unit", kGroups);
    struct Expected {
        const char *nameSpace;
        const char *own;
        const char *external;
    };
    // Pedido and Pedido2 in urn:a keep their names. Pedido in urn:b clashes, and since Pedido2 is
    // taken it becomes Pedido3, keeping Pedido as its external name. The array keeps its own name,
    // and Pedido in urn:c becomes Pedido4.
    const Expected expected[] = {
        {"urn:a", "Pedido", ""},        {"urn:a", "Pedido2", ""},
        {"urn:b", "Pedido3", "Pedido"}, {"urn:b", "ArrayOfPedido", ""},
        {"urn:c", "Pedido4", "Pedido"},
    };
    ASSERT_EQ(registry.types().size(), std::size(expected));
    for (qsizetype i = 0; i < registry.types().size(); ++i) {
        const soap::TypeEntry &t = registry.types().at(i);
        EXPECT_EQ(t.nameSpace, expected[i].nameSpace);
        EXPECT_EQ(t.registeredName, expected[i].own);
        EXPECT_EQ(t.externalName, expected[i].external);
    }
    // The array entry names its item type Pedido.
    EXPECT_EQ(registry.types().at(3).arrayItemName, "Pedido");
    // find() by namespace and XML name gives the renamed entry.
    EXPECT_EQ(registry.find("urn:c", "Pedido")->registeredName, "Pedido4");
}

} // namespace
