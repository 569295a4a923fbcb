// Client contract of WSCTe: the transport management platform's transport document service.
// Registers the interface, the operation details and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

// leadingParameters is nullptr and no signatures are passed, so every operation is registered with
// an empty parameter list, the RetornoOf wrapper and no declared result type. The infix makes the
// default action the tempuri namespace, then ICTe/, then the operation-name placeholder. Document
// style adds the invoke options entry. The list order is the order registerResultElements later
// walks.
constexpr InterfaceTable kCTe{
    "ICTe",
    kDotNetDefault,
    "utf-8",
    "ICTe/",
    soap::InvokeStyle::Document,
    "BuscarAverbacaoCTes BuscarCTes BuscarCTesTk BuscarCTesPorCarga BuscarCTesPorOcorrencia "
    "BuscarCTesPorBoleto BuscarCTesPorPeriodo BuscarCTesPorPeriodoTk "
    "BuscarCTesComplementaresAguardandoIntegracao ConfirmarIntegracaoCTeComplementar GerarCCe "
    "EnviarCCe ConfirmarRecebimentoCancelamentoCTeComplementar BuscarCTePorProtocolo "
    "InformarPrevisaoPagamentoCTe ConfirmarPagamentoCTe "
    "BuscarProtocoloCTesCanceladosAguardandoConfirmacaoConsulta BuscarTitulosPorPeriodo "
    "BuscarCTeCanceladoPorProtocolo ConfirmarConsultaCTeCancelado BuscarOutrosDocsPorPeriodo "
    "BuscarFaturaCTes QuitarTituloCTe BuscarFaturasCTePorProtocolo BuscarNotaFiscal "
    "BuscarCTesFaturadosPendenteDeIntegracao ConfirmarIntegracaoCTeFaturado VerificarSituacaoCTe "
    "EnviarArquivoXMLCTe AnularCTe IntegrarDadosCTesAnteriores IntegrarCTesAnteriores "
    "ReemitirCTesRejeitados RetornarIntegracaoPagamento BuscarCTePorChave EnviarCTeAnterior "
    "EnviarDadosAverbacao BuscarDadosAverbacao SalvarDadosDoMercante IntegrarDadosCTeAnteriores "
    "RealizarAnulacaoGerencial EnviarCTe",
    nullptr,
    "RetornoOf"};

constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Enumeration, dataContract("Dominio.Enumeradores"),
     "FormaAverbacaoCTE IntegradoraAverbacao OpcaoSimNao StatusAverbacaoCTe StatusCCe "
     "StatusMDFe TipoAmbiente TipoAverbacaoCTe TipoCampoCCe TipoCompraValePedagio TipoCTE "
     "TipoDocumentoAnulacao TipoDocumentoAverbacao TipoDocumentoCTe TipoImpressao "
     "TipoPagamento TipoPessoa TipoPropostaFeeder TipoProprietarioVeiculo TipoRateioProdutos "
     "TipoSeguro TipoServico TipoTomador UnidadeMedida"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.CTe"), "Observacao"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.CTe"), "ArrayOfObservacao"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.CTe"),
     "ApoliceSeguro CTe CTeAnulacao CTeComplementar CTeSubstituicao DadosAverbacao "
     "DocumentoAnterior DocumentoAnteriorPapel Duplicata InformacaoCarga InformacaoModal "
     "ModalAereo ModalAereoManuseio ModalAquaviario ModalAquaviarioBalsa "
     "ModalAquaviarioContainer ModalAquaviarioContainerDocumento ModalDutoviario "
     "ModalFerroviario ModalFerroviarioFerrovia ModalMultimodal ModalMultimodalContainer "
     "ModalMultimodalContainerDocumento ModalRodoviario NFe NotaFiscal Observacao "
     "OutroDocumento ProdutoPerigoso QuantidadeCarga Seguradora Seguro TokenCte UnidadeMedida"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.CTe"),
     "ArrayOfCTe ArrayOfDadosAverbacao ArrayOfDocumentoAnterior ArrayOfDocumentoAnteriorPapel "
     "ArrayOfModalAereoManuseio ArrayOfModalAquaviarioBalsa ArrayOfModalAquaviarioContainer "
     "ArrayOfModalAquaviarioContainerDocumento ArrayOfModalFerroviarioFerrovia "
     "ArrayOfModalMultimodalContainer ArrayOfModalMultimodalContainerDocumento ArrayOfNFe "
     "ArrayOfNotaFiscal ArrayOfObservacao ArrayOfOutroDocumento ArrayOfProdutoPerigoso "
     "ArrayOfQuantidadeCarga ArrayOfSeguro ArrayOfTokenCte"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Escrituracao"),
     "RetornoIntegracaoPagamento"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.CTe"),
     "CampoCCe CamposCCe CCe CTe CTeAnterior CTeAnteriorNota CTeAverbacao CTeComplementar "
     "CTeFatura DadosCTes DadosDoMercante DocumentosCTe Faturas FaturasCTe "
     "RequestAnulacaoGerencial SituacaoCTe Titulo"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.CTe"),
     "ArrayOfCampoCCe ArrayOfCTe ArrayOfCTeAnterior ArrayOfCTeAnteriorNota ArrayOfCTeAverbacao "
     "ArrayOfCTeComplementar ArrayOfCTeFatura ArrayOfDocumentosCTe ArrayOfFaturas "
     "ArrayOfSituacaoCTe ArrayOfTitulo"},
    {soap::TypeKind::Class, dataContract("ZOR.WebService"),
     "PaginacaoOfCTeAverbacaopIzbOyUQ PaginacaoOfCTeComplementarpIzbOyUQ "
     "PaginacaoOfCTeFaturapIzbOyUQ PaginacaoOfCTepIzbOyUQ PaginacaoOfTitulopIzbOyUQ "
     "RetornoOfArrayOfDadosAverbacao_S2VakUsz RetornoOfArrayOfSituacaoCTepIzbOyUQ "
     "RetornoOfCTe_S2VakUsz RetornoOfCTepIzbOyUQ RetornoOfDocumentosCTepIzbOyUQ "
     "RetornoOfFaturasCTepIzbOyUQ RetornoOfPaginacaoOfCTeAverbacaopIzbOyUQ51p1vPsU "
     "RetornoOfPaginacaoOfCTeComplementarpIzbOyUQ51p1vPsU "
     "RetornoOfPaginacaoOfCTeFaturapIzbOyUQ51p1vPsU RetornoOfPaginacaoOfCTepIzbOyUQ51p1vPsU "
     "RetornoOfPaginacaoOfTitulopIzbOyUQ51p1vPsU"},
};

} // namespace

// A malformed table throws std::logic_error out of here, and the later steps of this unit do not
// run.
void registerWSCTe(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    // With no signatures, the result-wrapper and leading-parameter checks in registerInterface
    // never run for this interface.
    registerInterface(interfaces, "WSCTe", kCTe);
    // Looks up the interface name ICTe rather than the unit name, so it must follow
    // registerInterface. With no parameter rows or overrides, each operation gets only its method
    // info and an operation-name-plus-Result element in the ZOR.WebService contract namespace.
    registerResultElements(interfaces, "ICTe", dataContract("ZOR.WebService"));
    // Only the first two calls depend on each other; types go to the separate type registry.
    registerTypes(types, "WSCTe", kTypes);
}

} // namespace services
