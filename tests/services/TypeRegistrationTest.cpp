// The data contracts as the library registers them at start: every XML name
// under its namespace, the naming rules of registered and external names,
// and the agreement between interfaces and types.

#include "services/Services.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

namespace {

const QString kDataContract = QStringLiteral("http://schemas.datacontract.org/2004/07/");

class ServiceTypes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerServiceContracts(); }
    static const soap::TypeRegistry &registry() { return soap::typeRegistry(); }
    static QString interfaceNamespace(const char *name)
    {
        const soap::InterfaceEntry *e = soap::interfaceRegistry().find(QString::fromLatin1(name));
        return e ? e->nameSpace : QString();
    }
};

enum NamespaceForm { DataContract, Literal, RoutingSite, CardSite };

struct NamespaceCount {
    NamespaceForm form;
    const char *value;
    int distinctXmlNames;
};

const NamespaceCount kNamespaces[] = {
    {DataContract, "ApisulLog.Integracao.Modelo", 28},
    {DataContract, "ApisulLog.Integracao.Modelo.Chamada", 6},
    {DataContract, "ApisulLog.Integracao.Modelo.Retorno", 11},
    {DataContract, "ApisulLog.Modelo.Filtro.SMPPlanoViagem", 2},
    {DataContract, "ApisulLog.Modelo.Retorno", 4},
    {DataContract, "ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP", 11},
    {DataContract, "ApisulLog.Negocio.Integracao.Modelo.Retorno", 1},
    {DataContract, "Dominio.Enumeradores", 24},
    {DataContract, "Dominio.ObjetosDeValor", 6},
    {DataContract, "Dominio.ObjetosDeValor.CTe", 2},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Carga", 50},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga", 2},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil", 3},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.CTe", 53},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Documentos", 4},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Enumeradores", 81},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Escrituracao", 1},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Filial", 1},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Financeiro", 3},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Frete", 5},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Frota", 10},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.ICMS", 1},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.ISS", 1},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Localidade", 4},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Logistica", 3},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.NFe", 16},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Pedido", 17},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Pessoas", 7},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Produtos", 1},
    {DataContract, "Dominio.ObjetosDeValor.Embarcador.Usuarios", 1},
    {DataContract, "Dominio.ObjetosDeValor.Enumerador", 1},
    {DataContract, "Dominio.ObjetosDeValor.MDFe", 4},
    {DataContract, "Dominio.ObjetosDeValor.WebService", 5},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Carga", 52},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Carga.Agrupamento", 5},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Carga.Resumo", 5},
    {DataContract, "Dominio.ObjetosDeValor.WebService.CargaCancelamento", 8},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira", 5},
    {DataContract, "Dominio.ObjetosDeValor.WebService.CTe", 28},
    {DataContract, "Dominio.ObjetosDeValor.WebService.GestaoPatio", 2},
    {DataContract, "Dominio.ObjetosDeValor.WebService.MDFe", 5},
    {DataContract, "Dominio.ObjetosDeValor.WebService.NFe", 2},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Ocorrencia", 3},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Pedido", 7},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Rest", 5},
    {DataContract, "Dominio.ObjetosDeValor.WebService.Rest.Unilever", 4},
    {DataContract, "ZOR.WebService", 68},
    {RoutingSite, nullptr, 43},
    {Literal, "http://schemas.microsoft.com/2003/10/Serialization/Arrays", 3},
    {CardSite, nullptr, 3},
    {Literal, "urn:ActionWebService", 2},
    {Literal, "http://tempuri.org/", 2},
    {Literal, "urn:U_SDM", 2},
    {Literal, "http://schemas.microsoft.com/Message", 1},
};

TEST_F(ServiceTypes, EveryNamespaceHoldsItsDistinctXmlNames)
{
    QHash<QString, QSet<QString>> namesByNamespace;
    for (const soap::TypeEntry &t : registry().types())
        namesByNamespace[t.nameSpace].insert(t.xmlName());

    int pairs = 0;
    for (const NamespaceCount &c : kNamespaces) {
        QString ns;
        switch (c.form) {
        case DataContract: ns = kDataContract + QLatin1String(c.value); break;
        case Literal: ns = QLatin1String(c.value); break;
        case RoutingSite: ns = interfaceNamespace("SiviraFullWebServiceSoap"); break;
        case CardSite: ns = interfaceNamespace("WSTransacional"); break;
        }
        EXPECT_EQ(namesByNamespace.value(ns).size(), c.distinctXmlNames) << ns.toStdString();
        pairs += c.distinctXmlNames;
    }
    EXPECT_EQ(namesByNamespace.size(), 54);
    EXPECT_EQ(pairs, 624);
}

TEST_F(ServiceTypes, RegisteredNamesAreUniquePerUnitAndSuffixedOnesNameTheirXmlType)
{
    QHash<QString, QSet<QString>> ownNamesByUnit;
    for (const soap::TypeEntry &t : registry().types()) {
        SCOPED_TRACE(t.registeredName.toStdString());
        EXPECT_FALSE(ownNamesByUnit[t.unit].contains(t.registeredName));
        ownNamesByUnit[t.unit].insert(t.registeredName);
        if (t.externalName.isEmpty())
            continue;
        // own name = XML name followed by a numeric suffix from 2 on
        ASSERT_TRUE(t.registeredName.startsWith(t.externalName));
        bool numeric = false;
        const int suffix = t.registeredName.mid(t.externalName.size()).toInt(&numeric);
        EXPECT_TRUE(numeric && suffix >= 2);
    }
}

TEST_F(ServiceTypes, OneXmlNameInSeveralNamespacesOfAUnitGetsSuffixedClasses)
{
    const QList<const soap::TypeEntry *> pedidos = [] {
        QList<const soap::TypeEntry *> found;
        for (const soap::TypeEntry &t : registry().types()) {
            if (t.unit == QLatin1String("WSCargas") && t.xmlName() == QLatin1String("Pedido"))
                found.append(&t);
        }
        return found;
    }();
    ASSERT_GE(pedidos.size(), 2);
    EXPECT_TRUE(pedidos.first()->externalName.isEmpty());
    QSet<QString> namespaces;
    for (const soap::TypeEntry *t : pedidos) {
        namespaces.insert(t->nameSpace);
        EXPECT_EQ(t->kind, soap::TypeKind::Class);
    }
    EXPECT_EQ(namespaces.size(), pedidos.size());
    for (const soap::TypeEntry *t : pedidos.mid(1))
        EXPECT_EQ(t->externalName, "Pedido");
}

TEST_F(ServiceTypes, LookupByNamespaceAndXmlNameGivesKindAndItemNames)
{
    struct Case {
        QString nameSpace;
        const char *xmlName;
        soap::TypeKind kind;
        const char *itemName;
    };
    const QString arrays =
        QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
    const Case cases[] = {
        {kDataContract + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "TipoDocumentoRetorno",
         soap::TypeKind::Enumeration, ""},
        {kDataContract + "Dominio.ObjetosDeValor.Embarcador.Enumeradores", "ArrayOfDiaSemana",
         soap::TypeKind::Array, "DiaSemana"},
        {kDataContract + "ZOR.WebService", "PaginacaoOfMDFeUBGeyIFJ", soap::TypeKind::Class, ""},
        {kDataContract + "Dominio.ObjetosDeValor.WebService.Carga", "ArrayOfPedido",
         soap::TypeKind::Array, "Pedido"},
        {arrays, "ArrayOfstring", soap::TypeKind::Array, "string"},
        {"http://tempuri.org/", "ObterDadosNFeResult", soap::TypeKind::String, ""},
        {"urn:ActionWebService", "CepStructArray", soap::TypeKind::Array, "CepStruct"},
        {"urn:U_SDM", "NFeStruct", soap::TypeKind::Class, ""},
        {"http://schemas.microsoft.com/Message", "StreamBody", soap::TypeKind::Class, ""},
        {interfaceNamespace("WSTransacional"), "requestTO", soap::TypeKind::Class, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xmlName);
        const soap::TypeEntry *t = registry().find(c.nameSpace, QLatin1String(c.xmlName));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->kind, c.kind);
        EXPECT_EQ(t->arrayItemName, QLatin1String(c.itemName));
        EXPECT_FALSE(t->scalar);
        EXPECT_EQ(t->multiReference, soap::MultiReference::Default);
    }
    EXPECT_FALSE(registry().find(kDataContract + "ZOR.WebService", "Pedido"));
}

TEST_F(ServiceTypes, StringOnlyServicesRegisterNoTypes)
{
    QSet<QString> units;
    for (const soap::TypeEntry &t : registry().types())
        units.insert(t.unit);
    for (const char *unit :
         {"WSIntegracaoSafeTrace", "U_RoterizacaoVisilogWS", "U_AverbacaoSeguroATM"})
        EXPECT_FALSE(units.contains(QLatin1String(unit))) << unit;
    EXPECT_EQ(units.size(), 10);
}

// Every contract that a declared signature names is a type registered under
// that name (a unit's second type of one XML name goes by a suffixed name),
// and every namespace that parameter information points to is registered.
TEST_F(ServiceTypes, InterfacesReferOnlyToRegisteredContracts)
{
    const QSet<QString> simple{"string", "int", "variant"};
    QSet<QString> typeNames;  // the names the types go by in their units
    QSet<QString> namespaces;
    for (const soap::TypeEntry &t : registry().types()) {
        typeNames.insert(t.registeredName);
        namespaces.insert(t.nameSpace);
    }
    for (const soap::InterfaceEntry &e : soap::interfaceRegistry().interfaces()) {
        for (const soap::Operation &op : e.operations) {
            QStringList types{op.resultType};
            for (const soap::OperationParameter &p : op.parameters)
                types.append(p.type);
            for (const QString &type : types) {
                if (!type.isEmpty() && !simple.contains(type)) {
                    EXPECT_TRUE(typeNames.contains(type)) << e.name.toStdString() << "." << type.toStdString();
                }
            }
        }
        for (const soap::ParameterInfo &p : e.parameters) {
            if (!p.nameSpace.isEmpty()) {
                EXPECT_TRUE(namespaces.contains(p.nameSpace)) << p.nameSpace.toStdString();
            }
        }
    }
}

} // namespace
