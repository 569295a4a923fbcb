// Client contract of WSNFe: the transport management platform's invoice service.
// Registers the interface, the operation details and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

// The fourth field is "INFe/", which is the interface name followed by a slash. As in the WSMDFe
// unit, the seventh field is nullptr and the eighth is "RetornoOf".
constexpr InterfaceTable kNFe{
    "INFe",
    kDotNetDefault,
    "utf-8",
    "INFe/",
    soap::InvokeStyle::Document,
    "BuscarNotasFiscaisVinculadas EnviarStreamImagemCanhoto EnviarImagemCanhotoLeituraOCR "
    "EnviarImagemCanhoto BuscarCargasAguardandoNotasFiscais "
    "ConfirmarRecebimentoCargaAguardandoNotasFiscais EnviarArquivoXMLNFe IntegrarNotasFiscais "
    "IntegrarNotasFiscaisComAverbacaoeValePedagio IntegrarNotaFiscal "
    "InformarCancelamentoNotaFiscal IntegrarNotaFiscalPorPedido SolicitarNotasFiscais "
    "BuscarCanhotosAvulsos BuscarNotasFiscaisComRecebimentoConfirmadoNoDestinatario "
    "ConfirmarRecebimentoNotaFiscalComRecebimentoConfirmadoNoDestinatario "
    "ExcluirNotaFiscalPorChave ExcluirNotaFiscal RemoverNotaFiscal "
    "InformarNotasFiscaisPorNumeroControle InformarDadosContabeisNotaFiscal "
    "IntegrarDadosNotasFiscais EnviarStreamImagemOcorrencia EnviarDigitalizacaoCanhoto "
    "EnviarImagemOcorrencia BuscarCanhotosNotasFiscaisDigitalizados "
    "ConfirmarIntegracaoDigitalizacaoCanhotoNotasFiscais BuscarCanhoto BuscarCanhotoPorChaveNFe "
    "SolicitarCancelamentoDoPedido EnvioNFeColeta BuscarNotasPorNumeroCarga EnviarXMLNotaFiscal "
    "VincularNotaFiscal",
    nullptr,
    "RetornoOf"};

// Types are grouped by data contract, with the class and array groups of each contract kept as
// separate rows. The ZOR.WebService group holds the Paginacao and RetornoOf wrapper names, and
// their suffixes must stay exactly as written. StreamBody belongs to kWcfMessage rather than to a
// data contract.
constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.NFe"),
     "Canhoto CanhotoAvulso CanhotoNotaFiscal Lote NotaFiscal NotaFiscalChave "
     "NotaFiscalContabilizacao TokenNF Volume"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.NFe"),
     "ArrayOfCanhoto ArrayOfCanhotoAvulso ArrayOfLote ArrayOfNotaFiscal ArrayOfNotaFiscalChave "
     "ArrayOfTokenNF ArrayOfVolume"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.NFe"),
     "DadosNotaFiscal"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.NFe"),
     "ArrayOfDadosNotaFiscal"},
    {soap::TypeKind::Class, dataContract("ZOR.WebService"),
     "PaginacaoOfCanhoto6G1AQy_Sx PaginacaoOfCanhotoAvulso6G1AQy_Sx "
     "PaginacaoOfDadosNotaFiscalgj5B5PAD PaginacaoOfNotaFiscal6G1AQy_Sx "
     "RetornoOfCanhotoNotaFiscal6G1AQy_Sx RetornoOfPaginacaoOfCanhoto6G1AQy_Sx51p1vPsU "
     "RetornoOfPaginacaoOfCanhotoAvulso6G1AQy_Sx51p1vPsU "
     "RetornoOfPaginacaoOfDadosNotaFiscalgj5B5PAD51p1vPsU "
     "RetornoOfPaginacaoOfNotaFiscal6G1AQy_Sx51p1vPsU"},
    {soap::TypeKind::Class, kWcfMessage, "StreamBody"},
};

} // namespace

// Unlike WSMDFe, this unit passes no signature rows and no parameter rows.
void registerWSNFe(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    // Registered without signature rows, so the interface carries only the fields of kNFe.
    registerInterface(interfaces, "WSNFe", kNFe);
    // "INFe" must match the first field of kNFe. The contract passed here is the same one that
    // holds the RetornoOf classes in kTypes.
    registerResultElements(interfaces, "INFe", dataContract("ZOR.WebService"));
    // Registers all six groups under the unit name "WSNFe".
    registerTypes(types, "WSNFe", kTypes);
}

} // namespace services
