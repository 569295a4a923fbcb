// The service interfaces as the library registers them at start: names,
// namespaces, encodings, SOAP actions, styles, operations and the method and
// parameter information of the document services.

#include "services/Services.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// The namespace most interfaces share. The expected SOAP actions below are built from it.
const QString kTempuri = QStringLiteral("http://tempuri.org/");

// registry() is the process-wide registry that registerServiceContracts fills. A repeated fill
// adds nothing, as RegistryTest checks.
class ServiceInterfaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registerServiceContracts(); }
    static const soap::InterfaceRegistry &registry() { return soap::interfaceRegistry(); }
    // Throws std::runtime_error for an unknown name. The case then fails with that name instead of
    // dereferencing a null entry.
    static const soap::InterfaceEntry &entry(const char *name)
    {
        const soap::InterfaceEntry *found = registry().find(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("not registered: ") + name);
        return *found;
    }
};

// One row of expectations per registered interface. Rows are kept in the registry's order, because
// the first case compares them index by index.
struct InterfaceCase {
    const char *name;
    const char *unit;
    const char *nameSpace; // nullptr: a service site namespace, checked by its shape below
    const char *encoding;
    const char *action; // pattern; nullptr: none
    soap::InvokeStyle style;
    // The expected operation count. firstOperation and lastOperation are checked against the
    // declared order.
    int operations;
    const char *firstOperation;
    const char *lastOperation;
};

// Short aliases so that each table row fits on a few lines.
constexpr auto D = soap::InvokeStyle::Document;
constexpr auto R = soap::InvokeStyle::Rpc;

// Fifteen rows. Where nameSpace is null, the action holds only the suffix after the site
// namespace, such as "/%operationName%".
const InterfaceCase kInterfaces[] = {
    {"ICargas", "WSCargas", "http://tempuri.org/", "utf-8",
     "http://tempuri.org/ICargas/%operationName%", D, 101, "GerarEncaixeRetira",
     "AtualizarPrevisaoEntrega"},
    {"INFe", "WSNFe", "http://tempuri.org/", "utf-8", "http://tempuri.org/INFe/%operationName%", D,
     34, "BuscarNotasFiscaisVinculadas", "VincularNotaFiscal"},
    {"ICTe", "WSCTe", "http://tempuri.org/", "utf-8", "http://tempuri.org/ICTe/%operationName%", D,
     42, "BuscarAverbacaoCTes", "EnviarCTe"},
    {"IMDFe", "WSMDFe", "http://tempuri.org/", "utf-8", "http://tempuri.org/IMDFe/%operationName%",
     D, 11, "BuscarMDFes", "AtualizarSituacaoMDFeAquaviario"},
    {"ISMP", "ApisulLog", "http://tempuri.org/", "utf-8", "http://tempuri.org/ISMP/%operationName%",
     D, 12, "InsereSMP", "InserePreSMP"},
    {"InvoiceCareServicesSoap", "InvoiceCareServices1", "http://tempuri.org/", "utf-8",
     "http://tempuri.org/%operationName%", D, 2, "ObterDadosNFe", "ObterListagemNFe"},
    {"VisiLog_Rotas_PRO_WSSoap", "U_RoterizacaoVisilogWS", "http://tempuri.org/", "utf-8",
     "http://tempuri.org/%operationName%", D, 3, "getRotas", "getRotasPer"},
    {"SiviraFullWebServiceSoap", "WSIntegracaoRavex", nullptr, "utf-8", "/%operationName%", D, 27,
     "sgrImportarProgramacao", "CancelarViagemPlanejada"},
    {"SiviraFullWebServiceHttpGet", "WSIntegracaoRavex", nullptr, "utf-8", nullptr, R, 11,
     "sgrCancelaProgramacao", "CancelarViagemPlanejada"},
    {"SiviraFullWebServiceHttpPost", "WSIntegracaoRavex", nullptr, "utf-8", nullptr, R, 11,
     "sgrCancelaProgramacao", "CancelarViagemPlanejada"},
    {"LeitorCarnesWS", "WSIntegracaoSafeTrace", nullptr, "UTF-8", nullptr, D, 1, "xml", "xml"},
    {"WSTransacional", "WS_PamCard", nullptr, "", nullptr, D, 1, "execute", "execute"},
    {"ISDMCep", "WS_CEP", "urn:U_SDM-ISDMCep", "utf-8", "urn:U_SDM-ISDMCep#%operationName%", R, 9,
     "AS_ApplyUpdates", "ConsultaEndereco"},
    {"ISDM", "WS_MDE", "urn:U_SDM-ISDM", "utf-8", "urn:U_SDM-ISDM#%operationName%", R, 9,
     "AS_ApplyUpdates", "ConsultaNotasDestinadas"},
    {"ATMWebSvrPortType", "U_AverbacaoSeguroATM", "urn:ATMWebSvr", "ISO-8859-1",
     "urn:ATMWebSvr#%operationName%", R, 7, "averbaCTe", "AddBackMail"},
};

TEST_F(ServiceInterfaces, EachInterfaceHasItsNamespaceEncodingActionStyleAndOperations)
{
    // The sizes must match before the loop, or indexing kInterfaces could run past the table.
    ASSERT_EQ(registry().interfaces().size(), std::size(kInterfaces));
    for (qsizetype i = 0; i < registry().interfaces().size(); ++i) {
        const InterfaceCase &c = kInterfaces[i];
        // Labels every failure in this iteration with the interface's name.
        SCOPED_TRACE(c.name);
        // registration order follows the unit order
        EXPECT_EQ(registry().interfaces().at(i).name, QLatin1String(c.name));
        // Looked up by name, not by index, so the ordered list and find() must agree on the same
        // entry.
        const soap::InterfaceEntry &e = entry(c.name);
        EXPECT_EQ(e.unit, QLatin1String(c.unit));
        // A null nameSpace checks only that the namespace starts with "http". Its exact form is
        // checked in SiteNamespacesHaveTheirShape.
        if (c.nameSpace)
            EXPECT_EQ(e.nameSpace, QLatin1String(c.nameSpace));
        else
            EXPECT_TRUE(e.nameSpace.startsWith(QLatin1String("http"))) << e.nameSpace.toStdString();
        EXPECT_EQ(e.wsdlEncoding, QLatin1String(c.encoding));
        // There are three cases: no pattern at all, a full pattern, or a suffix that must follow
        // the entry's own namespace. The Soap site row's "/%operationName%" is an example of the
        // third.
        if (!c.action)
            EXPECT_TRUE(e.soapActionPattern.isEmpty());
        else if (c.nameSpace)
            EXPECT_EQ(e.soapActionPattern, QLatin1String(c.action));
        else
            EXPECT_EQ(e.soapActionPattern, e.nameSpace + QLatin1String(c.action));
        EXPECT_EQ(e.style, c.style);
        // This is an ASSERT because first() and last() below need at least one operation.
        ASSERT_EQ(e.operations.size(), c.operations);
        EXPECT_EQ(e.operations.first().name, QLatin1String(c.firstOperation));
        EXPECT_EQ(e.operations.last().name, QLatin1String(c.lastOperation));
        // A set smaller than the list means some operation name appears twice.
        QSet<QString> names;
        for (const soap::Operation &op : e.operations)
            names.insert(op.name);
        EXPECT_EQ(names.size(), e.operations.size()) << "operation declared twice";
    }
}

TEST_F(ServiceInterfaces, SiteNamespacesHaveTheirShape)
{
    EXPECT_TRUE(entry("SiviraFullWebServiceSoap")
                    .nameSpace.endsWith(QLatin1String("/sivirafull/Service.asmx")));
    // The HTTP GET and POST variants must carry exactly the Soap variant's site namespace.
    for (const char *variant : {"SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"})
        EXPECT_EQ(entry(variant).nameSpace, entry("SiviraFullWebServiceSoap").nameSpace);
    // The two other site namespaces must differ from each other.
    EXPECT_NE(entry("LeitorCarnesWS").nameSpace, entry("WSTransacional").nameSpace);
}

TEST_F(ServiceInterfaces, SoapActionReplacesThePlaceholderByTheOperation)
{
    EXPECT_EQ(registry().soapAction("ICargas", "BuscarCarga"), kTempuri + "ICargas/BuscarCarga");
    EXPECT_EQ(registry().soapAction("ISDM", "XmlArmazenado"), "urn:U_SDM-ISDM#XmlArmazenado");
    EXPECT_EQ(registry().soapAction("InvoiceCareServicesSoap", "ObterListagemNFe"),
              kTempuri + "ObterListagemNFe");
    // The suffix pattern "/%operationName%" after the site namespace gives the namespace plus
    // "/Autenticar".
    EXPECT_EQ(registry().soapAction("SiviraFullWebServiceSoap", "Autenticar"),
              entry("SiviraFullWebServiceSoap").nameSpace + "/Autenticar");
    // an operation of another interface, or an unknown interface, has no action
    EXPECT_TRUE(registry().soapAction("ISDM", "ConsultaCep").isEmpty());
    EXPECT_TRUE(registry().soapAction("IUnknown", "BuscarCarga").isEmpty());
}

TEST_F(ServiceInterfaces, InterfacesWithoutActionGiveNoneForTheirOperations)
{
    QStringList withoutAction;
    for (const soap::InterfaceEntry &e : registry().interfaces()) {
        // Collects, in registration order, the interfaces with no pattern. The result must equal
        // exactly the four rows given a null action in the table.
        if (e.soapActionPattern.isEmpty())
            withoutAction.append(e.name);
        // For every operation, an empty action goes with an empty pattern and a non-empty action
        // with a non-empty pattern.
        for (const soap::Operation &op : e.operations)
            EXPECT_EQ(e.soapAction(op.name).isEmpty(), e.soapActionPattern.isEmpty());
    }
    EXPECT_EQ(withoutAction,
              (QStringList{"SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost",
                           "LeitorCarnesWS", "WSTransacional"}));
}

TEST_F(ServiceInterfaces, OnlyTheInsuranceServiceUsesIso88591)
{
    QStringList latin1;
    for (const soap::InterfaceEntry &e : registry().interfaces()) {
        // The comparison ignores case. Rows spelled "UTF-8", "utf-8" or empty still do not match.
        if (e.wsdlEncoding.compare(QLatin1String("ISO-8859-1"), Qt::CaseInsensitive) == 0)
            latin1.append(e.name);
    }
    EXPECT_EQ(latin1, QStringList{"ATMWebSvrPortType"});
}

TEST_F(ServiceInterfaces, DocumentServicesNameTheirResultElements)
{
    // Sums method entries over all interfaces. 101 + 34 + 42 + 11 + 12 from the five document
    // services, plus WSTransacional's one, gives 201.
    int methodEntries = 0;
    for (const soap::InterfaceEntry &e : registry().interfaces())
        methodEntries += e.methods.size();
    EXPECT_EQ(methodEntries, 201);

    // For each of these five, there is one method entry per operation, in the same order.
    for (const char *name : {"ICargas", "INFe", "ICTe", "IMDFe", "ISMP"}) {
        const soap::InterfaceEntry &e = entry(name);
        ASSERT_EQ(e.methods.size(), e.operations.size()) << name;
        for (qsizetype i = 0; i < e.operations.size(); ++i) {
            const soap::MethodInfo &m = e.methods.at(i);
            EXPECT_EQ(m.operation, e.operations.at(i).name);
            // For example, GerarEncaixeRetira must name its result element
            // GerarEncaixeRetiraResult.
            EXPECT_EQ(m.returnName, m.operation + "Result");
            EXPECT_EQ(m.flags, soap::kOptional | soap::kNillable);
            // the return element's entry closes the operation's parameter entries
            const QList<soap::ParameterInfo> params = e.parametersOf(m.operation);
            // ASSERT, since last() below needs a non-empty list.
            ASSERT_FALSE(params.isEmpty());
            EXPECT_TRUE(params.last().isReturn);
            EXPECT_EQ(params.last().parameter, m.returnName);
            EXPECT_EQ(params.last().flags, soap::kOptional | soap::kNillable);
        }
    }
    // None of these seven interfaces carry method or parameter information.
    for (const char *name :
         {"InvoiceCareServicesSoap", "VisiLog_Rotas_PRO_WSSoap", "SiviraFullWebServiceSoap",
          "LeitorCarnesWS", "ISDMCep", "ISDM", "ATMWebSvrPortType"}) {
        EXPECT_TRUE(entry(name).methods.isEmpty()) << name;
        EXPECT_TRUE(entry(name).parameters.isEmpty()) << name;
    }
}

TEST_F(ServiceInterfaces, ReturnElementNamespaces)
{
    const QString dc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
    // Takes the last parameter entry, which the previous case shows is the return element's entry.
    auto returnNamespace = [](const soap::InterfaceEntry &e, const QString &op) {
        return e.parametersOf(op).last().nameSpace;
    };
    // Every operation of these four returns into the same namespace.
    for (const char *name : {"ICargas", "INFe", "ICTe", "IMDFe"}) {
        for (const soap::Operation &op : entry(name).operations)
            EXPECT_EQ(returnNamespace(entry(name), op.name), dc + "ZOR.WebService") << name;
    }
    // ISMP has 12 operations. One returns into its own namespace, so 11 must use the other one,
    // and any operation with a third namespace would drop the count below 11.
    int retorno = 0;
    for (const soap::Operation &op : entry("ISMP").operations) {
        const QString ns = returnNamespace(entry("ISMP"), op.name);
        if (op.name == QLatin1String("AtualizaPreSMPCarregamento"))
            EXPECT_EQ(ns, dc + "ApisulLog.Negocio.Integracao.Modelo.Retorno");
        else if (ns == dc + "ApisulLog.Integracao.Modelo.Retorno")
            ++retorno;
    }
    EXPECT_EQ(retorno, 11);
}

TEST_F(ServiceInterfaces, ParameterInformationFollowsTheParameterTypes)
{
    const QString dc = QStringLiteral("http://schemas.datacontract.org/2004/07/");
    // Skips the return entry and finds the operation's entry for the named parameter. It returns
    // nullopt when none exists, which the integer checks below rely on.
    auto param = [](const char *iface, const char *op,
                    const char *name) -> std::optional<soap::ParameterInfo> {
        for (const soap::ParameterInfo &p : entry(iface).parametersOf(QString::fromLatin1(op))) {
            if (!p.isReturn && p.parameter == QLatin1String(name))
                return p;
        }
        return std::nullopt;
    };

    // a data contract: its namespace, nillable
    const auto carregamento = param("ICargas", "GerarEncaixeRetira", "carregamentoIntegracao");
    ASSERT_TRUE(carregamento);
    EXPECT_EQ(carregamento->nameSpace,
              dc + "Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira");
    // The parameter is only nillable, unlike the return entries, which are also optional.
    EXPECT_EQ(carregamento->flags, soap::kNillable);
    const auto smp = param("ISMP", "InsereSMP", "smp");
    ASSERT_TRUE(smp);
    EXPECT_EQ(smp->nameSpace, dc + "ApisulLog.Integracao.Modelo");
    EXPECT_EQ(smp->flags, soap::kNillable);

    // an enumeration: its namespace, no flags
    const auto tipo = param("IMDFe", "BuscarMDFes", "tipoDocumentoRetorno");
    ASSERT_TRUE(tipo);
    EXPECT_EQ(tipo->nameSpace, dc + "Dominio.ObjetosDeValor.Embarcador.Enumeradores");
    // kNoElementFlags: the entry exists but has no flags set.
    EXPECT_EQ(tipo->flags, soap::kNoElementFlags);

    // integers get no parameter information
    for (const char *name : {"protocoloIntegracaoCarga", "inicio", "limite"})
        EXPECT_FALSE(param("IMDFe", "BuscarMDFes", name)) << name;
    // token is an int, as the shapes case below shows, so it has no entry either.
    EXPECT_FALSE(param("ISMP", "InsereSMP", "token"));
}

TEST_F(ServiceInterfaces, CardTransactionUsesUnqualifiedElements)
{
    const soap::InterfaceEntry &e = entry("WSTransacional");
    ASSERT_EQ(e.methods.size(), 1);
    // The result element is plainly named "return". It is optional and unqualified, not nillable
    // like the document services' results.
    EXPECT_EQ(e.methods.first().returnName, "return");
    EXPECT_EQ(e.methods.first().flags, soap::kOptional | soap::kUnqualified);
    const QList<soap::ParameterInfo> params = e.parametersOf("execute");
    // Two entries in order: the single argument arg0, then the return.
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params.at(0).parameter, "arg0");
    EXPECT_EQ(params.at(0).flags, soap::kUnqualified);
    EXPECT_TRUE(params.at(1).isReturn);
    // The return entry names its items "fields".
    EXPECT_EQ(params.at(1).itemName, "fields");
    EXPECT_EQ(params.at(1).flags, soap::kUnqualified);
}

TEST_F(ServiceInterfaces, DeclaredSignaturesKeepNamesTypesAndPassingModes)
{
    // operation() gives a pointer, null when the name is unknown. The ASSERT checks it before it
    // is dereferenced.
    const soap::Operation *apply = entry("ISDMCep").operation("AS_ApplyUpdates");
    ASSERT_TRUE(apply && apply->signatureKnown);
    const QStringList names{"ProviderName", "Delta", "MaxErrors", "OwnerData", "ErrorCount"};
    // Parallel to names: entry i gives the passing mode of parameter i.
    const QList<soap::PassingMode> modes{soap::PassingMode::Value, soap::PassingMode::Reference,
                                         soap::PassingMode::Value, soap::PassingMode::InOut,
                                         soap::PassingMode::Out};
    ASSERT_EQ(apply->parameters.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(apply->parameters.at(i).name, names.at(i));
        EXPECT_EQ(apply->parameters.at(i).mode, modes.at(i));
    }
    EXPECT_EQ(apply->resultType, "variant");

    const soap::Operation *autenticar = entry("SiviraFullWebServiceSoap").operation("Autenticar");
    ASSERT_TRUE(autenticar && autenticar->signatureKnown);
    ASSERT_EQ(autenticar->parameters.size(), 2);
    EXPECT_EQ(autenticar->parameters.at(0).name, "Login");
    EXPECT_EQ(autenticar->parameters.at(1).type, "string");
    EXPECT_EQ(autenticar->resultType, "Retorno");

    // A known signature with no parameters, as distinct from an operation whose signature is not
    // known.
    const soap::Operation *semParametros =
        entry("ICargas").operation("BuscarCargasPorTransportador");
    ASSERT_TRUE(semParametros && semParametros->signatureKnown);
    EXPECT_TRUE(semParametros->parameters.isEmpty());
}

// What every operation of an interface is known to share: the parameters it
// begins with, and the wrapper its result is an instance of. A declared
// signature agrees with both.
TEST_F(ServiceInterfaces, OperationsShareTheirInterfacesShapes)
{
    struct ShapeCase {
        const char* interfaceName;
        QStringList leading;  // "name type"
        // The prefix the result type must start with. An empty wrapper makes that check always
        // pass, so it only constrains the RetornoOf rows.
        const char* wrapper;
    };
    const QStringList credentials{"Login string", "Senha string"};
    // Covers every registered interface. The three site variants share the login and password pair
    // as their first parameters.
    const ShapeCase cases[] = {
        {"SiviraFullWebServiceSoap", credentials, ""},
        {"SiviraFullWebServiceHttpGet", credentials, ""},
        {"SiviraFullWebServiceHttpPost", credentials, ""},
        {"ATMWebSvrPortType", {"usuario string", "senha string", "codatm string"}, ""},
        {"ISMP", {"token int"}, ""},
        {"ICargas", {}, "RetornoOf"},
        {"INFe", {}, "RetornoOf"},
        {"ICTe", {}, "RetornoOf"},
        {"IMDFe", {}, "RetornoOf"},
        {"InvoiceCareServicesSoap", {}, ""},
        {"VisiLog_Rotas_PRO_WSSoap", {}, ""},
        {"LeitorCarnesWS", {}, ""},
        {"WSTransacional", {}, ""},
        {"ISDMCep", {}, ""},
        {"ISDM", {}, ""},
    };
    int platformOperations = 0;
    for (const ShapeCase& c : cases) {
        for (const soap::Operation& op : entry(c.interfaceName).operations) {
            SCOPED_TRACE(std::string(c.interfaceName) + "." + op.name.toStdString());
            QStringList leading;
            // Compares only as many parameters as both lists have. An operation with fewer
            // parameters gives a shorter list and fails the equality.
            for (qsizetype i = 0; i < std::min(op.parameters.size(), c.leading.size()); ++i)
                leading << op.parameters.at(i).name + u' ' + op.parameters.at(i).type;
            EXPECT_EQ(leading, c.leading);
            // Without a known signature, an operation holds exactly the shared leading parameters
            // and nothing more.
            if (!op.signatureKnown) {
                EXPECT_EQ(op.parameters.size(), c.leading.size());
            }
            EXPECT_EQ(op.resultWrapper, QLatin1String(c.wrapper));
            if (op.signatureKnown) {
                EXPECT_TRUE(op.resultType.startsWith(QLatin1String(c.wrapper)));
            }
            // The bool adds 0 or 1. The four interfaces with RetornoOf have 101 + 34 + 42 + 11 =
            // 188 operations.
            platformOperations += op.resultWrapper == QLatin1String("RetornoOf");
        }
    }
    EXPECT_EQ(platformOperations, 188);
}

// GerarEncaixeRetira takes the EncaixeRetira contract, which the unit
// registers as Carregamento2 beside its load class Carregamento.
TEST_F(ServiceInterfaces, GerarEncaixeRetiraTakesTheEncaixeRetiraContract)
{
    const soap::Operation* op = entry("ICargas").operation("GerarEncaixeRetira");
    ASSERT_TRUE(op && op->signatureKnown);
    ASSERT_EQ(op->parameters.size(), 1);
    EXPECT_EQ(op->parameters.at(0).name, "carregamentoIntegracao");
    // The parameter's type is the own name Carregamento2, not the XML name Carregamento.
    EXPECT_EQ(op->parameters.at(0).type, "Carregamento2");
    // The lookup uses the contract's namespace and its XML name. The entry found must carry the
    // own name given to the parameter.
    const soap::TypeEntry* contract = soap::typeRegistry().find(
        "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira",
        "Carregamento");
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->registeredName, "Carregamento2");
    EXPECT_EQ(contract->unit, "WSCargas");
}

} // namespace
