// Client contract of WSIntegracaoRavex: the second routing service (SOAP binding and its HTTP GET
// and POST variants). Registers the interfaces and the data contracts with the SOAP runtime at
// library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

// Describes the SOAP binding of the service: its namespace is kRoutingSite, its encoding is utf-8,
// it uses Document style with "/" as the fourth field, and it lists the operation names in a
// single space-separated string. The last field repeats the parameter list of the Autenticar row
// below.
constexpr InterfaceTable kSivira{
    "SiviraFullWebServiceSoap",
    kRoutingSite,
    "utf-8",
    "/",
    soap::InvokeStyle::Document,
    "sgrImportarProgramacao sgrAdicionarProgramacao sgrCancelaProgramacao sgrEditarProgramacao "
    "sgrRetornaReservasCliente Autenticar ImportarViagem ImportarVendedor ImportarGerente "
    "ImportarSupervisor ImportarPromotor ImportarMotorista GravarLog ImportarCliente "
    "ImportarTransportadora ImportarProduto RetornarViagemDevolucao CancelarViagem "
    "ConsultaIndicadores ImportarRoteiroViagem RetornarAnomalias RetornarNFsEntregues "
    "RetornarStatusVeiculo ConsultarPlacaDisponivel ImportarViagemFaturada "
    "ImportarViagemPlanejada CancelarViagemPlanejada",
    "Login string, Senha string"};

// Autenticar is the only operation given an explicit signature. Only the SOAP table receives these
// rows; the GET and POST tables are registered without any.
constexpr SignatureRow kSiviraSignatures[] = {
    {"Autenticar", "Login string, Senha string", "Retorno"},
};

// The HTTP GET variant passes nullptr where the SOAP table passes "/" and uses Rpc style. Its
// eleven operations are a subset of the SOAP list.
constexpr InterfaceTable kSiviraGet{
    "SiviraFullWebServiceHttpGet",
    kRoutingSite,
    "utf-8",
    nullptr,
    soap::InvokeStyle::Rpc,
    "sgrCancelaProgramacao sgrRetornaReservasCliente Autenticar GravarLog RetornarViagemDevolucao "
    "CancelarViagem RetornarAnomalias RetornarNFsEntregues RetornarStatusVeiculo "
    "ConsultarPlacaDisponivel CancelarViagemPlanejada",
    "Login string, Senha string"};

// The HTTP POST variant matches the GET table in every field except its interface name.
constexpr InterfaceTable kSiviraPost{
    "SiviraFullWebServiceHttpPost",
    kRoutingSite,
    "utf-8",
    nullptr,
    soap::InvokeStyle::Rpc,
    "sgrCancelaProgramacao sgrRetornaReservasCliente Autenticar GravarLog RetornarViagemDevolucao "
    "CancelarViagem RetornarAnomalias RetornarNFsEntregues RetornarStatusVeiculo "
    "ConsultarPlacaDisponivel CancelarViagemPlanejada",
    "Login string, Senha string"};

// Each name in the array group is ArrayOf plus a class from the first group, for example
// ArrayOfNotaFiscal and NotaFiscal. Both groups share kRoutingSite.
constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, kRoutingSite,
     "Anomalia Cliente CoordenadaRoteiro DestinatarioProgramacao Entrega EntregaPlanejada "
     "Indicadores Item ItemAnomalia ItemDevolucao Motorista NotaEntregue NotaFiscal Pessoa "
     "Produto programacao Retorno RetornoDevolucao ReturnDataset RoteiroViagem "
     "sgrAdicionarProgramacaoResult sgrCancelaProgramacaoResult sgrEditarProgramacaoResult "
     "sgrRetornaReservasCliente sgrRetornaReservasClienteResult StatusVeiculo Table1 "
     "Transportadora Viagem ViagemPlanejada"},
    {soap::TypeKind::Array, kRoutingSite,
     "ArrayOfAnomalia ArrayOfCoordenadaRoteiro ArrayOfDestinatarioProgramacao ArrayOfEntrega "
     "ArrayOfEntregaPlanejada ArrayOfIndicadores ArrayOfItem ArrayOfItemAnomalia "
     "ArrayOfItemDevolucao ArrayOfNotaEntregue ArrayOfNotaFiscal ArrayOfRetornoDevolucao "
     "ArrayOfTable1"},
};

} // namespace

// The service's three interfaces and its types are all registered under the same unit name,
// "WSIntegracaoRavex".
void registerWSIntegracaoRavex(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    // Only this call passes signatures, so only the SOAP binding carries the Autenticar parameter
    // and return details.
    registerInterface(interfaces, "WSIntegracaoRavex", kSivira, kSiviraSignatures);
    registerInterface(interfaces, "WSIntegracaoRavex", kSiviraGet);
    registerInterface(interfaces, "WSIntegracaoRavex", kSiviraPost);
    // Registers both type groups in a single call.
    registerTypes(types, "WSIntegracaoRavex", kTypes);
}

} // namespace services
