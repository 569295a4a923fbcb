// Client contract of WSMDFe: the transport management platform's cargo manifest service.
// Registers the interface, the operation details and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

constexpr InterfaceTable kMDFe{
    "IMDFe",
    kDotNetDefault,
    "utf-8",
    "IMDFe/",
    soap::InvokeStyle::Document,
    "BuscarMDFes BuscarMDFesPorCarga BuscarMDFesPorPeriodo BuscarMDFePorProtocolo "
    "SolicitarEncerramentoMDFePorChaveCTe EnviarArquivoXMLMDFe ConsultaStatusMDFePorChaveCTe "
    "SolicitarEmissaoMDFe BuscarMDFesPorMDFeManual EnviarMDFeAquaviario "
    "AtualizarSituacaoMDFeAquaviario",
    nullptr,
    "RetornoOf"};

constexpr SignatureRow kMDFeSignatures[] = {
    {"BuscarMDFes",
     "protocoloIntegracaoCarga int, tipoDocumentoRetorno TipoDocumentoRetorno, inicio int, limite "
     "int",
     "RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU"},
};

// Information on the parameters whose declared type calls for it (contracts,
// enumerations); integer parameters get none.
constexpr ParameterRow kParameters[] = {
    {"BuscarMDFes", "tipoDocumentoRetorno",
     dataContract("Dominio.ObjetosDeValor.Embarcador.Enumeradores"), nullptr,
     soap::kNoElementFlags},
};

constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.MDFe"), "CIOT ValePedagio"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.MDFe"),
     "ArrayOfCIOT ArrayOfValePedagio"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.MDFe"),
     "MDFe MDFeAquaviario MDFeManual ProtocoloMDFeManual"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.MDFe"), "ArrayOfMDFe"},
    {soap::TypeKind::Class, dataContract("ZOR.WebService"),
     "PaginacaoOfMDFeUBGeyIFJ RetornoOfMDFeUBGeyIFJ RetornoOfPaginacaoOfMDFeUBGeyIFJ51p1vPsU "
     "RetornoOfProtocoloMDFeManualUBGeyIFJ RetornoOfStatusMDFeCgwIm_SdB"},
};

} // namespace

void registerWSMDFe(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    registerInterface(interfaces, "WSMDFe", kMDFe, kMDFeSignatures);
    registerResultElements(interfaces, "IMDFe", dataContract("ZOR.WebService"), kParameters);
    registerTypes(types, "WSMDFe", kTypes);
}

} // namespace services
