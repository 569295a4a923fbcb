// Client contract of WSCargas: the transport management platform's load service.
// Registers the interface, the operation details and the data contracts
// with the SOAP runtime at library start.

#include "services/ServiceTables.h"
#include "services/ServiceUnits.h"

namespace services {

namespace {

// ICargas declares no leading parameters. Every operation not listed in kCargasSignatures is
// therefore registered with an empty parameter list, no result type and the RetornoOf wrapper. The
// operations keep the order given here, which is the order registerResultElements walks when it
// registers method info and return elements. If a name appeared twice here, it would produce two
// operations, and a signature row would reach only the first. The infix makes the default action
// the tempuri namespace, then ICargas/, then the operation-name placeholder; document style adds
// the invoke options entry.
constexpr InterfaceTable kCargas{
    "ICargas",
    kDotNetDefault,
    "utf-8",
    "ICargas/",
    soap::InvokeStyle::Document,
    "GerarEncaixeRetira AtualizarPLPeObejtoPostalCorreios RecebimentoBooking "
    "SolicitarPreCalculoCarga InformarRotaCarga IntegrarValePedagioCarga "
    "InformarDadosTransporteCarga InformarEmbarqueContainer GerarCarregamento AjustarDatasPedido "
    "CallbackIntegracaoBooking SalvarDocumentoTransporte AdicionarCargaCompleta "
    "EnviarCancelamentoCarga EnviarCargaDocumentos ConfirmarFrete InformarSeparacaoMercadoria "
    "SalvarNavioViagemDirecao AlterarQuantidadeContainerBooking BuscarCargasPorTransportador "
    "BuscarCargasPorTransportadorV2 ConfirmarIntegracaoCargaTransportador EncerrarCarga "
    "BuscaTiposDeOperacao BuscarModelosVeiculares BuscarTiposDeCargaEmbarcador "
    "ConsultarCargaAtivaPorNumero AtualizarPedido AdicionarCarga AdicionarAgrupamentoDeCargas "
    "AgruparCargas AtualizarCarga AtualizarValorFrete AtualizarStatusPreCarga "
    "AtualizarRolagemCarga BuscarCarga BuscarCargasAgrupadasAguardandoIntegracao "
    "ConfirmarIntegracaoCargasAgrupadas BuscarSituacaoCarga BuscarDocumentacao "
    "BuscarDocumentacoesPendentesIntegracao BuscarCargasPendentesIntegracao "
    "BuscarCargasRedespachoPendenteIntegracao AdicionarPedido TransferirPedidoEntreCargas "
    "RemoverPedido ConfirmarIntegracaoCarga FecharCarga AverbarCarga BloquearCancelamentoCarga "
    "InformarSinitroAvariaCarga BuscarCargasAguardandoConfirmacaoCancelamento "
    "ConfirmarRecebimentoCancelamentoCarga SolicitarCancelamentoDaCarga "
    "SolicitarCancelamentoDosDocumentosDaCarga SolicitarCancelamentoDoPedido "
    "ConsultarDetalhesCancelamentoDaCarga ConsultarDetalhesCancelamentoDocumentosDaCarga "
    "ConsultarRateioFreteProdutos BuscarCargaPorCodigosIntegracao "
    "BuscarResumoCargaPorCodigosIntegracao BuscarCarregamentoEmMontagemPendenteIntegracao "
    "BuscarCarregamentosPendentesIntegracao BuscarPreCarga ConfirmarIntegracaoCarregamento "
    "ConfirmarIntegracaoCarregamentoEmMontagem VincularCargas BloquearCargaFilaCarregamento "
    "LiberarCargaFilaCarregamento LiberarEmissaoSemNFe SolicitarEnvioEmailDocumentosDaCarga "
    "ConfirmarImpressaoCarga ConfirmarIntegracaoCargaComCanhotosDigitalizados AlterarNumeroCarga "
    "RemoverOutrosNumerosCarga ConsultarCargaPedido InformarInicioViagemCarga "
    "BuscarCargasCanceladasPorTransportador ConfirmarIntegracaoCancelamentoTransportador "
    "BuscarDiarioBordo AlterarPedido AtualizarModeloVeicularCarga BuscarReciboValePedagio "
    "BuscarListaReciboValePedagio BuscarDocumentoCIOT ConsultarAlteracoesPedidosFinalizadas "
    "BuscarCargasComCanhotosDigitalizados CriarFaixaTemperatura AtualizarFaixaTemperatura "
    "BuscarEDINotfisCargas BuscarAgrupamentoCarga ConfirmarConsultaAlteracoesPedidosFinalizadas "
    "BuscarCargaPedidoDestinado BuscarDetalhesValePedagio ConfirmarIntegracaoCargaPedidoDestinado "
    "DisponibilizarCargaPedidosDestinadoParaSeparacao BuscarCargaPorTransportador SalvarProduto "
    "IniciarViagem FinalizarViagem AtualizarPrevisaoEntrega",
    nullptr,
    "RetornoOf"};

// Each row fully replaces the empty default parameter list of its operation and must name an
// operation in kCargas, or registration throws. Both results begin with RetornoOf, as the wrapper
// check requires; a result type without that prefix would throw. Carregamento2 comes from group
// order in kTypes: Embarcador.Carga registers Carregamento first, so the EncaixeRetira class with
// the same XML name becomes Carregamento2, with Carregamento as its external name. The empty text
// of BuscarCargasPorTransportador parses to no parameters, which marks the signature known while
// declaring none.
constexpr SignatureRow kCargasSignatures[] = {
    // The EncaixeRetira contract, registered as Carregamento2 beside the
    // load class Carregamento.
    {"GerarEncaixeRetira", "carregamentoIntegracao Carregamento2",
     "RetornoOfArrayOfProtocolosVQbIXuKl"},
    {"BuscarCargasPorTransportador", "", "RetornoOfArrayOfCargaVQbIXuKl"},
};

// Information on the parameters whose declared type calls for it (contracts,
// enumerations); integer parameters get none.
constexpr ParameterRow kParameters[] = {
    {"GerarEncaixeRetira", "carregamentoIntegracao",
     dataContract("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"), nullptr,
     soap::kNillable},
};

// Groups register in this order, and the order decides which namespace keeps a repeated XML name.
// Motorista of Dominio.ObjetosDeValor keeps its name, the Embarcador.Carga one becomes Motorista2
// and the WebService.Rest one Motorista3. Filial becomes Filial2 under Embarcador.Filial, Empresa
// becomes Empresa2 under Embarcador.Pessoas, BlocoCarregamento becomes BlocoCarregamento2 under
// MontagemCarga, and Carga becomes Carga2 under Carga.Resumo. Moving a group changes these
// registered names, and with them any signature that names a numbered type, such as Carregamento2.
constexpr TypeGroup kTypes[] = {
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor"),
     "Cliente Empresa Filial Localidade Motorista"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor"), "ArrayOfMotorista"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Carga"),
     "AgrupamentoCarga Anexo Averbacao BlocoCarregamento CargaPedidoProduto Carregamento "
     "CarregamentoPreCarga CentroCusto Container Distribuicao DivisaoCapacidadeModeloVeicular "
     "Doca EDINotfis EmpresaResponsavel FaixaTemperatura FreteNegociado "
     "FreteNegociadoAprovador Funcionario ModeloVeicular Motorista MotoristaContato Navio "
     "Porto PropostaComercial Schedule TerminalPorto TipoCargaEmbarcador TipoContainer "
     "TipoDetalhe TipoOperacao Transbordo UnidadeDeMedida Viagem"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Carga"),
     "ArrayOfAnexo ArrayOfBlocoCarregamento ArrayOfCargaPedidoProduto ArrayOfCarregamento "
     "ArrayOfContainer ArrayOfDistribuicao ArrayOfDivisaoCapacidadeModeloVeicular "
     "ArrayOfEDINotfis ArrayOfFreteNegociadoAprovador ArrayOfModeloVeicular ArrayOfMotorista "
     "ArrayOfMotoristaContato ArrayOfSchedule ArrayOfTerminalPorto ArrayOfTipoCargaEmbarcador "
     "ArrayOfTipoOperacao ArrayOfTransbordo"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga"),
     "BlocoCarregamento"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Carga.MontagemCarga"),
     "ArrayOfBlocoCarregamento"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil"),
     "CentroResultado ContaContabil"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.ConfiguracaoContabil"),
     "ArrayOfContaContabil"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Documentos"),
     "Documentacao Protocolos"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Documentos"),
     "ArrayOfDocumentacao ArrayOfProtocolos"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
     "ArrayOfDiaSemana"},
    {soap::TypeKind::Enumeration, dataContract("Dominio.ObjetosDeValor.Embarcador.Enumeradores"),
     "AcondicionamentoCarga ClassificacaoNFe DiaSemana DirecaoViagemMultimodal Escolaridade "
     "EstadoCivil FerroviaResponsavel FretePrepaid IndicadorIE IndicativoColetaEntrega "
     "InformacaoManuseio ModalidadePagamentoFrete ModalPropostaMultimodal ModeloNotaFiscal "
     "ModoCompraValePedagioTarget PagamentoMaritimo ParametroRateioFormula RegimeTributario "
     "ResponsavelSeguro RetornoSolicitacaoCancelamento SeguradoraAverbacao "
     "SituacaoAlteracaoPedido SituacaoAverbacaoFechamento SituacaoCancelamentoCarga "
     "SituacaoCanhoto SituacaoCarga SituacaoCTeSefaz SituacaoDigitalizacaoCanhoto "
     "SituacaoDocumento SituacaoFatura SituacaoFilial SituacaoNFeSefaz "
     "SituacaoRetornoFreteRota SituacaoTrackingDocumentacao StatusEXP StatusNfe "
     "StatusPedidoEmbarcador StatusTitulo TipoArea TipoCalculoCargaFracionada "
     "TipoCancelamentoCarga TipoCanhoto TipoCarroceria TipoCobrancaMultimodal TipoComercial "
     "TipoComponenteFrete TipoContaBanco TipoDocumentoRetorno TipoEmbarcacao "
     "TipoEmissaoCTeDocumentos TipoFavorecidoCIOT TipoFilial TipoIMO "
     "TipoInclusaoPedagioBaseCalculoICMS TipoIntegracao TipoModal TipoModalMDFe "
     "TipoModeloVeicularCarga TipoMotorista TipoNotaFiscalIntegrada TipoOperacaoNotaFiscal "
     "TipoOutroDocumento TipoPagamentoCIOT TipoParentesco TipoPedido TipoProbe "
     "TipoPropostaMultimodal TipoPropriedadeContainer TipoPropriedadeVeiculo TipoRodado "
     "TipoServicoCarga TipoServicoMultimodal TipoTipoSubareaCliente TipoTrackingDocumentacao "
     "TipoTrafego TipoUltimoPontoRoteirizacao TipoVeiculo UnidadeDeMedidaCTeAereo UsoMaterial "
     "Vazio"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Filial"), "Filial"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Financeiro"),
     "CentroResultado Justificativa PlanoDeConta"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Frete"),
     "Componente ComponenteAdicional FreteRota FreteValor"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Frete"),
     "ArrayOfComponenteAdicional"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Frota"),
     "Equipamento Marca Modelo Proprietario SegmentoVeiculo TecnologiaRastreador "
     "TipoComunicacaoRastreador Veiculo"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Frota"),
     "ArrayOfEquipamento ArrayOfVeiculo"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.ICMS"), "ICMS"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.ISS"), "ISS"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Localidade"),
     "Endereco EnderecoDadosComplementares Pais Regiao"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Logistica"),
     "Fronteira SubareaCliente"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Logistica"),
     "ArrayOfSubareaCliente"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Pedido"),
     "BlocosPedidosCarregamento CanalEntrega CanalVenda Deposito FinalidadeProduto "
     "LinhaSeparacao MarcaProduto Produto ProdutoDivisaoCapacidade RateioFreteProduto "
     "RateioFreteProdutoComponentes TipoEmbalagem"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Pedido"),
     "ArrayOfBlocosPedidosCarregamento ArrayOfProduto ArrayOfProdutoDivisaoCapacidade "
     "ArrayOfRateioFreteProduto ArrayOfRateioFreteProdutoComponentes"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Pessoas"),
     "Banco Certificado DadosBancarios Empresa GrupoPessoa Pessoa"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.Embarcador.Pessoas"),
     "ArrayOfDadosBancarios"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Produtos"),
     "EnderecoProduto"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.Embarcador.Usuarios"),
     "PerfilAcesso"},
    {soap::TypeKind::Enumeration, dataContract("Dominio.ObjetosDeValor.Enumerador"),
     "OrgaoEmissorRG"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService"),
     "InformacoesAdicionais MesoRegiao TipoDT TipoPercurso UnidadeNegocio"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.Carga"),
     "AjusteDatasPedido Booking BookingContainer BookingContainerDetails BookingPortage "
     "BookingPortageCargoDetails BookingPortageFreight BookingPortageRoutingInformation "
     "BookingStatus BookingStatusAir BookingStatusMaritme Carga "
     "CargaAgrupadaAguardandoIntegracao CargaAtualizacaoRolagem CargaCancelamento "
     "CargaDocumentos CargaFilhaAguardandoIntegracao CargaIntegracao CargaIntegracaoCompleta "
     "CargaPreCalculoFrete CargaPreCalculoFreteDadosPedido CargaRotaFrete CargaSituacao "
     "CodigosIntegracao DadosTransporte DadosTransporteMaritimo Despachante EmbarqueContainer "
     "Especie InLand NavioViagem NotaFiscal Pedido PortoViagem PostagemCorreios "
     "PracaValePedagio Protocolos RetornoBooking ValePedagio ViaTransporte"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.Carga"),
     "ArrayOfCarga ArrayOfCargaAgrupadaAguardandoIntegracao "
     "ArrayOfCargaFilhaAguardandoIntegracao ArrayOfCargaIntegracao "
     "ArrayOfCargaPreCalculoFreteDadosPedido ArrayOfCargaSituacao ArrayOfNotaFiscal "
     "ArrayOfPedido ArrayOfPostagemCorreios ArrayOfPracaValePedagio ArrayOfProtocolos "
     "ArrayOfValePedagio"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.Carga.Agrupamento"),
     "Agrupador PedidoAgrupamento Roteirizacao"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.Carga.Agrupamento"),
     "ArrayOfPedidoAgrupamento ArrayOfRoteirizacao"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.Carga.Resumo"),
     "Carga Documento Pedido"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.Carga.Resumo"),
     "ArrayOfDocumento ArrayOfPedido"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.CargaCancelamento"),
     "CargaCancelamento EnvioCancelamentoAverbacaoCTe EnvioCancelamentoCarga "
     "EnvioCancelamentoCTe JustificativaCancelamento"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.CargaCancelamento"),
     "ArrayOfCargaCancelamento ArrayOfEnvioCancelamentoAverbacaoCTe "
     "ArrayOfEnvioCancelamentoCTe"},
    {soap::TypeKind::Class,
     dataContract("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"),
     "Carregamento Pedido Produto"},
    {soap::TypeKind::Array,
     dataContract("Dominio.ObjetosDeValor.WebService.Carregamento.EncaixeRetira"),
     "ArrayOfPedido ArrayOfProduto"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.GestaoPatio"),
     "AtualizacaoStatusEtapa"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.GestaoPatio"),
     "ArrayOfAtualizacaoStatusEtapa"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.Ocorrencia"),
     "Ocorrencia Pedido"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.Ocorrencia"),
     "ArrayOfPedido"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.Pedido"),
     "AlteracaoPedido Filiais Organizacao RetornoAlteracaoPedido"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.Pedido"),
     "ArrayOfFiliais ArrayOfOrganizacao ArrayOfRetornoAlteracaoPedido"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.Rest"),
     "DocumentoTransporte Motorista Veiculo"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.Rest"),
     "ArrayOfMotorista ArrayOfVeiculo"},
    {soap::TypeKind::Class, dataContract("Dominio.ObjetosDeValor.WebService.Rest.Unilever"),
     "Pedido Stage"},
    {soap::TypeKind::Array, dataContract("Dominio.ObjetosDeValor.WebService.Rest.Unilever"),
     "ArrayOfPedido ArrayOfStage"},
    {soap::TypeKind::Class, dataContract("ZOR.WebService"),
     "PaginacaoOfCarregamentoYCIsJlsP PaginacaoOfint PaginacaoOfModeloVeicularYCIsJlsP "
     "PaginacaoOfProtocolosoGuvdyq5 PaginacaoOfProtocolosVQbIXuKl "
     "PaginacaoOfRetornoAlteracaoPedidoR2jBdO9H PaginacaoOfTipoCargaEmbarcadorYCIsJlsP "
     "PaginacaoOfTipoOperacaoYCIsJlsP PaginacaoOfValePedagioVQbIXuKl "
     "RetornoOfAgrupamentoCargaYCIsJlsP "
     "RetornoOfArrayOfCargaAgrupadaAguardandoIntegracaoVQbIXuKl "
     "RetornoOfArrayOfCargaCancelamentog6I2ue_Sm RetornoOfArrayOfCargaIntegracaoVQbIXuKl "
     "RetornoOfArrayOfCargaSituacaoVQbIXuKl RetornoOfArrayOfCargaVQbIXuKl "
     "RetornoOfArrayOfDocumentacaooGuvdyq5 RetornoOfArrayOfEDINotfisYCIsJlsP "
     "RetornoOfArrayOfProtocolosVQbIXuKl RetornoOfArrayOfRateioFreteProdutoknUzgH84 "
     "RetornoOfArrayOfstringuHEDJ7Dj RetornoOfboolean RetornoOfCargaCancelamentoVQbIXuKl "
     "RetornoOfCargapqvO6z3K RetornoOfCargaVQbIXuKl RetornoOfCarregamentoPreCargaYCIsJlsP "
     "RetornoOfint RetornoOfPaginacaoOfCarregamentoYCIsJlsP51p1vPsU "
     "RetornoOfPaginacaoOfint51p1vPsU RetornoOfPaginacaoOfModeloVeicularYCIsJlsP51p1vPsU "
     "RetornoOfPaginacaoOfProtocolosoGuvdyq551p1vPsU "
     "RetornoOfPaginacaoOfProtocolosVQbIXuKl51p1vPsU "
     "RetornoOfPaginacaoOfRetornoAlteracaoPedidoR2jBdO9H51p1vPsU "
     "RetornoOfPaginacaoOfTipoCargaEmbarcadorYCIsJlsP51p1vPsU "
     "RetornoOfPaginacaoOfTipoOperacaoYCIsJlsP51p1vPsU "
     "RetornoOfPaginacaoOfValePedagioVQbIXuKl51p1vPsU RetornoOfProtocolosVQbIXuKl "
     "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX RetornoOfstring"},
    {soap::TypeKind::Array, kSerializationArrays, "ArrayOfanyType ArrayOfint ArrayOfstring"},
};

} // namespace

// WSCargas is the first entry of the unit list in Services.cpp, so it runs first. A malformed
// table throws std::logic_error out of here before the later steps of this unit run, and before
// any later unit registers.
void registerWSCargas(soap::InterfaceRegistry &interfaces, soap::TypeRegistry &types)
{
    // Stores ICargas under unit WSCargas with every operation of kCargas and the two declared
    // signatures applied on top. A failed signature check stops here, before any result elements
    // or types are registered for this unit.
    registerInterface(interfaces, "WSCargas", kCargas, kCargasSignatures);
    // Reads ICargas back, so it depends on the call above. For each operation, in kCargas order,
    // it registers the method info, then any kParameters row for that operation, then the return
    // element in the ZOR.WebService contract namespace, since no overrides are passed. Only
    // GerarEncaixeRetira gets a parameter element: carregamentoIntegracao, nillable, in the
    // EncaixeRetira contract namespace, with no item name.
    registerResultElements(interfaces, "ICargas", dataContract("ZOR.WebService"), kParameters);
    // Registers every group of kTypes under unit WSCargas with a fresh set of used names, so
    // numbering starts over for this unit. Besides the repeats traced above, Produto, Veiculo and
    // CentroResultado become Produto2, Veiculo2 and CentroResultado2, and CargaCancelamento of its
    // own namespace becomes CargaCancelamento2. The last group, in the Serialization Arrays
    // namespace, gives ArrayOfanyType, ArrayOfint and ArrayOfstring the item names anyType, int
    // and string. ZOR.WebService classes are registered exactly as written and get no item name.
    registerTypes(types, "WSCargas", kTypes);
}

} // namespace services
