// Client contract of WS_PamCard: the card transaction service.
// Registers the interface, the operation details and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kTransacional{"WSTransacional", kCardTransactionSite,        nullptr,
                                       nullptr,          soap::InvokeStyle::Document, "execute"};

constexpr SignatureRow kTransacionalSignatures[] = {
    {"execute", "arg0 requestTO", "responseTO"},
};

constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, kCardTransactionSite, "fieldTO requestTO responseTO"},
};

} // namespace

void registerWS_PamCard(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    registerInterface(interfaces, "WS_PamCard", kTransacional, kTransacionalSignatures);
    // Unqualified elements; the result is an array of "fields" items.
    const QString name = QStringLiteral("WSTransacional");
    const QString execute = QStringLiteral("execute");
    interfaces.registerMethodInfo(
        name, {execute, QStringLiteral("return"), soap::kOptional | soap::kUnqualified});
    interfaces.registerParameterInfo(
        name, {execute, QStringLiteral("arg0"), false, {}, {}, soap::kUnqualified});
    interfaces.registerParameterInfo(name, {execute,
                                            QStringLiteral("return"),
                                            true,
                                            {},
                                            QStringLiteral("fields"),
                                            soap::kUnqualified});
    registerTypes(types, "WS_PamCard", kTypes);
}

} // namespace services
