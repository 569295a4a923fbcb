// Client contract of ApisulLog: the trip monitoring service.
// Registers the interface, the operation details and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

// Every operation without a declared signature gets the single leading parameter token of type
// int. No result wrapper is given, so declared result types are not checked against a prefix. The
// infix makes the default SOAP action the tempuri namespace, then ISMP/, then the operation-name
// placeholder; document style adds the invoke options entry.
constexpr InterfaceTable kSmp{
    "ISMP",
    kDotNetDefault,
    "utf-8",
    "ISMP/",
    soap::InvokeStyle::Document,
    "InsereSMP BuscaSMP BuscaListaSMP CancelaSMP InserePontoSMP FinalizaSMP BuscaTiposCarga "
    "BuscaTipoCarga BuscaSMPPlanoViagem AtualizaPreSMPCarregamento ReprogramaSMP InserePreSMP",
    "token int"};

// InsereSMP's list replaces the leading one instead of extending it, so it repeats token int
// first; dropping or reordering it makes registerInterface throw. Its result type RetornoInsereSMP
// is registered below among the Retorno data contracts.
constexpr SignatureRow kSmpSignatures[] = {
    {"InsereSMP", "token int, smp SMPModeloIntegracao", "RetornoInsereSMP"},
};

// Information on the parameters whose declared type calls for it (contracts,
// enumerations); integer parameters get none.
constexpr ParameterRow kParameters[] = {
    {"InsereSMP", "smp", dataContract("ApisulLog.Integracao.Modelo"), nullptr, soap::kNillable},
};

constexpr ReturnNamespaceRow kReturnNamespaces[] = {
    {"AtualizaPreSMPCarregamento", dataContract("ApisulLog.Negocio.Integracao.Modelo.Retorno")},
};

// Each array takes its item name from its XML name: ArrayOfRetornoMensagem carries
// RetornoMensagem, and ArrayOfFiltroBuscaSMPPlanoViagem carries FiltroBuscaSMPPlanoViagem. A name
// gets a numeric suffix only if it repeats within this unit.
constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, dataContract("ApisulLog.Integracao.Modelo"),
     "BaseModeloIntegracao Coordenada MotoristaModeloIntegracao "
     "PreSMPCarregamentoModeloIntegracao RastreadorModeloIntegracao "
     "ReprogramaSMPModeloIntegracao SMPModeloIntegracao SMPPlanoViagemModeloIntegracao "
     "SMPPlanoViagemPontoInteresseModeloIntegracao SMPPontoCargaModeloIntegracao "
     "SMPPontoDocumentoSMPModeloIntegracao SMPPontoModeloIntegracao "
     "SMPPontoReprogramacaoModeloIntegracao SMPResumidaModeloIntegracao "
     "TipoCargaModeloIntegracao VeiculoModeloIntegracao"},
    {soap::TypeKind::Array, dataContract("ApisulLog.Integracao.Modelo"),
     "ArrayOfCoordenada ArrayOfMotoristaModeloIntegracao ArrayOfRastreadorModeloIntegracao "
     "ArrayOfSMPPlanoViagemModeloIntegracao "
     "ArrayOfSMPPlanoViagemPontoInteresseModeloIntegracao ArrayOfSMPPontoCargaModeloIntegracao "
     "ArrayOfSMPPontoDocumentoSMPModeloIntegracao ArrayOfSMPPontoModeloIntegracao "
     "ArrayOfSMPPontoReprogramacaoModeloIntegracao ArrayOfSMPResumidaModeloIntegracao "
     "ArrayOfTipoCargaModeloIntegracao ArrayOfVeiculoModeloIntegracao"},
    {soap::TypeKind::Class, dataContract("ApisulLog.Integracao.Modelo.Chamada"),
     "BuscaSMPModeloIntegracao BuscaSMPPlanoViagemModeloIntegracao "
     "BuscaTipoCargaModeloIntegracao BuscaTiposCargaModeloIntegracao "
     "CancelaSMPModeloIntegracao FinalizaSMPModeloIntegracao"},
    {soap::TypeKind::Class, dataContract("ApisulLog.Integracao.Modelo.Retorno"),
     "RetornoAtualizaPreSMPCarregamento RetornoBuscaListaSMP RetornoBuscaSMP "
     "RetornoBuscaSMPPlanoViagem RetornoBuscaTipoCarga RetornoBuscaTiposCarga "
     "RetornoCancelaSMP RetornoFinalizaSMP RetornoInserePontoSMP RetornoInsereSMP "
     "RetornoReprogramaSMP"},
    {soap::TypeKind::Class, dataContract("ApisulLog.Modelo.Filtro.SMPPlanoViagem"),
     "FiltroBuscaSMPPlanoViagem"},
    {soap::TypeKind::Array, dataContract("ApisulLog.Modelo.Filtro.SMPPlanoViagem"),
     "ArrayOfFiltroBuscaSMPPlanoViagem"},
    {soap::TypeKind::Class, dataContract("ApisulLog.Modelo.Retorno"),
     "RetornoMensagem RetornoMensagemModelo RetornoModelo"},
    {soap::TypeKind::Array, dataContract("ApisulLog.Modelo.Retorno"), "ArrayOfRetornoMensagem"},
    {soap::TypeKind::Class, dataContract("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP"),
     "PreSMPModeloIntegracao PreSMPMotoristaModeloIntegracao PreSMPPontoCargaModeloIntegracao "
     "PreSMPPontoModeloIntegracao PreSMPRastreadorModeloIntegracao "
     "PreSMPVeiculoModeloIntegracao"},
    {soap::TypeKind::Array, dataContract("ApisulLog.Negocio.Integracao.Modelo.REST.PreSMP"),
     "ArrayOfPreSMPMotoristaModeloIntegracao ArrayOfPreSMPPontoCargaModeloIntegracao "
     "ArrayOfPreSMPPontoModeloIntegracao ArrayOfPreSMPRastreadorModeloIntegracao "
     "ArrayOfPreSMPVeiculoModeloIntegracao"},
    {soap::TypeKind::Class, dataContract("ApisulLog.Negocio.Integracao.Modelo.Retorno"),
     "RetornoInserePreSMP"},
};

} // namespace

void registerApisulLog(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    // The unit is named ApisulLog, but the interface is stored under its table name ISMP.
    registerInterface(interfaces, "ApisulLog", kSmp, kSmpSignatures);
    // Must follow registerInterface because it reads the interface back by the name ISMP; before
    // that, the lookup fails and throws. InsereSMP gets its method info, then the nillable smp
    // element in the ApisulLog.Integracao.Modelo contract namespace, then InsereSMPResult.
    registerResultElements(interfaces, "ISMP", dataContract("ApisulLog.Integracao.Modelo.Retorno"),
                           kParameters, kReturnNamespaces);
    // Types go to the separate type registry and do not depend on the interface calls above.
    registerTypes(types, "ApisulLog", kTypes);
}

} // namespace services
