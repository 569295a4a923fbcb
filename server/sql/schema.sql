-- Tables, views and indexes of the server database, in the nine schemas of
-- the embedded folder. Same tables, columns, keys and indexes as there, in
-- the host's own types, so that the tables read naturally from any client:
-- DATE columns timestamp(0), NUMBER(p,s) amounts, weights and quantities
-- numeric(p,s), codes bigint, VARCHAR2(n) varchar(n). The engine's
-- statements read and write the dates as day counts (days since 30/12/1899,
-- the fraction the time of day) and the amounts as doubles, through the
-- built-ins velor_host.day_count_of and velor_host.stored_date, so the same
-- statement gives the same figures on both engines.

create schema velor;
create schema velor_ven;
create schema velor_fis;
create schema velor_fin;
create schema velor_mat;
create schema velor_fro;
create schema velor_rh;
create schema velor_nfe;
create schema velor_pec;

-- Hand-off rows are private to the session that writes them: two hosts on
-- one database never read or delete each other's. velor_session shows the
-- rows of the current session (velor.sessao_atual(), unique per connection
-- and time) and writes through to the rows table, whose key column takes
-- that session by default. Rows left by a session that ended are seen by no
-- other.
create function velor.sessao_atual() returns text
  language sql stable
  as $$
    select pg_backend_pid()::text || '-' || (extract(epoch from a.backend_start) * 1000000)::bigint::text
      from pg_catalog.pg_stat_activity a where a.pid = pg_backend_pid()
  $$;
create table velor.velor_session_linha (
  sessao varchar(40) not null default velor.sessao_atual(),
  name varchar(60) not null,
  c_value varchar(4000),
  n_value double precision
);
create index ix_velor_session_linha on velor.velor_session_linha (sessao, name);
create view velor.velor_session as
  select name, c_value, n_value from velor.velor_session_linha where sessao = velor.sessao_atual();

create table velor.config_velor (
  id_config bigint primary key check (id_config = 1),
  ordem_carregamento_romaneio bigint,
  nome_sistema varchar(60),
  codigo_empresa_padrao bigint,
  dias_historico_carga bigint,
  tolerancia_frete_valor numeric(15,2),
  tolerancia_frete_percentual numeric(7,2),
  ocupacao_minima_carga numeric(7,2),
  fator_custo_atipico numeric(7,2),
  minimo_cargas_atipico bigint,
  alerta_frete_sem_cte varchar(1),
  alerta_cte_sem_frete varchar(1),
  alerta_diferenca_frete varchar(1),
  alerta_sobrecarga varchar(1),
  alerta_ociosidade varchar(1),
  alerta_sem_capacidade varchar(1),
  alerta_frete_ton_atipico varchar(1),
  alerta_percentual_frete_atipico varchar(1)
);

create table velor.usuario (
  usuario varchar(30) primary key,
  nome varchar(60),
  sal varchar(64) not null,
  senha_hash varchar(128) not null,
  ativo bigint not null default 1
);

create table velor.papel (
  papel varchar(30) primary key,
  descricao varchar(60),
  sal varchar(64),
  senha_hash varchar(128)
);

create table velor.usuario_empresa (
  usuario varchar(30) not null,
  codigo_empresa bigint not null,
  primary key (usuario, codigo_empresa)
);

create table velor.mensagem_erro (
  id_mensagem bigint primary key,
  padrao varchar(200) not null,
  mensagem varchar(1000) not null,
  prioridade bigint not null default 100
);

create table velor_ven.entidade (
  id_entidade bigint primary key,
  nome varchar(100) not null,
  fantasia varchar(100),
  tipo_pessoa varchar(1),
  cpf_cnpj varchar(18),
  rg_inscricao varchar(20),
  endereco varchar(100),
  numero varchar(10),
  bairro varchar(60),
  cidade varchar(60),
  uf varchar(2),
  cep varchar(9),
  fone varchar(20)
);

create view velor_ven.v_entidade as
  select id_entidade, nome, fantasia, tipo_pessoa, cpf_cnpj, rg_inscricao,
         endereco, numero, bairro, cidade, uf, cep, fone
    from velor_ven.entidade;

create table velor_ven.transportadora (
  sequencial_transportadora bigint primary key,
  id_entidade bigint,
  razao_social varchar(100) not null,
  endereco varchar(100),
  numero varchar(10),
  cidade varchar(60),
  uf varchar(2),
  cgc varchar(18),
  telefone varchar(20),
  capacidade_carga numeric(15,3),
  gerar_conhecimento_transporte varchar(1),
  utiliza_sistema_monitoramento varchar(1)
);
create index ix_transportadora_entidade on velor_ven.transportadora (id_entidade);

create table velor_ven.setor_entrega (
  sequencial_setor_entrega bigint primary key,
  descricao varchar(60) not null
);

create table velor_ven.categoria_pedido (
  sequencial_categoria_pedido bigint primary key,
  descricao varchar(60) not null,
  id_modelo_documento_efd bigint
);

create table velor_ven.parametro_equipamento (
  codigo_equipamento bigint primary key,
  codigo_motorista bigint,
  km_atual numeric(15,1)
);

create table velor_ven.produto (
  codigo_produto bigint primary key,
  codigo_material bigint not null,
  descricao varchar(100) not null,
  unidade_medida varchar(3),
  quantidade_caixa numeric(15,3) not null default 1,
  peso_bruto numeric(15,5),
  peso_liquido numeric(15,5),
  volume numeric(15,5),
  preco_venda numeric(15,2)
);
create index ix_produto_material on velor_ven.produto (codigo_material, quantidade_caixa);

create table velor_ven.romaneio (
  sequencial_romaneio bigint primary key,
  codigo_empresa bigint not null,
  data timestamp(0) not null,
  sequencial_transportadora bigint,
  codigo_veiculo bigint,
  placa_veiculo varchar(8),
  codigo_motorista bigint,
  tipo_transporte varchar(2),
  sequencial_regiao_venda bigint,
  km_inicial numeric(15,1),
  km_final numeric(15,1),
  valor_frete numeric(15,2),
  situacao varchar(1)
);
create index ix_romaneio_empresa_data on velor_ven.romaneio (codigo_empresa, data);
create index ix_romaneio_data on velor_ven.romaneio (data);
create index ix_romaneio_transportadora on velor_ven.romaneio (sequencial_transportadora, data);
create index ix_romaneio_veiculo on velor_ven.romaneio (codigo_veiculo, data);

create table velor_ven.pedido (
  sequencial_pedido bigint primary key,
  codigo_empresa bigint not null,
  codigo_cliente bigint not null,
  sequencial_romaneio bigint,
  sequencial_categoria_pedido bigint,
  sequencial_setor_entrega bigint,
  data_pedido timestamp(0),
  data_entrega timestamp(0),
  situacao varchar(1),
  ordem_carregamento bigint
);
create index ix_pedido_romaneio on velor_ven.pedido (sequencial_romaneio);
create index ix_pedido_cliente on velor_ven.pedido (codigo_cliente);

create table velor_ven.item_pedido (
  sequencial_item_pedido bigint primary key,
  sequencial_pedido bigint not null,
  codigo_produto bigint not null,
  quantidade numeric(15,3),
  quantidade_faturar numeric(15,3),
  quantidade_peso numeric(15,3),
  tipo_unidade_medida varchar(1),
  preco_unitario numeric(15,4),
  expedido bigint,
  modo_embarque varchar(1)
);
create index ix_item_pedido_pedido on velor_ven.item_pedido (sequencial_pedido);

-- Each order's weight and value, kept by the triggers of kept_for_speed.sql.
-- The weight is a sum of quotients, computed as the embedded engine does,
-- in doubles.
create table velor_ven.resumo_pedido (
  sequencial_pedido bigint primary key,
  peso_bruto double precision,
  valor_pedido numeric(15,2)
);
create index ix_item_pedido_produto on velor_ven.item_pedido (codigo_produto);

-- Each load's figures for the shipped-loads consultation, kept by the
-- triggers of kept_figures.sql from all the rows behind the load. The
-- figures keep the types the consultation computes them in: whole counts
-- bigint, sums of amounts numeric of the scale the sum gives, the weight
-- a double. empresa_unica is 1 when every row behind the load belongs to
-- the load's company.
create table velor_ven.resumo_romaneio (
  sequencial_romaneio bigint primary key,
  codigo_empresa bigint,
  empresa_unica bigint not null,
  data_entrega timestamp(0),
  uf_do_cliente varchar(2),
  total_entrega bigint,
  valor_carga numeric,
  peso_bruto double precision,
  cte_valor_total numeric
);

create table velor_fis.empresa (
  codigo_empresa bigint primary key,
  razao_social varchar(100) not null,
  fantasia varchar(60),
  cnpj varchar(18),
  inscricao_estadual varchar(20),
  endereco varchar(100),
  cidade varchar(60),
  uf varchar(2)
);

create table velor_fis.modelo_documento_efd (
  id_modelo_documento_efd bigint primary key,
  codigo_modelo_documento varchar(2) not null,
  descricao varchar(100)
);
create unique index ux_modelo_documento_codigo on velor_fis.modelo_documento_efd (codigo_modelo_documento);

create table velor_fis.situacao_tributaria (
  codigo_situacao_tributaria bigint primary key,
  descricao varchar(100)
);

create table velor_fis.inconsistencia_contabilizacao (
  codigo_empresa bigint,
  data timestamp(0),
  chave bigint,
  especie varchar(30),
  documento varchar(30),
  descricao_erro varchar(4000)
);
create index ix_inconsistencia_data on velor_fis.inconsistencia_contabilizacao (data, especie);

create table velor_fin.regiao_venda (
  sequencial_regiao_venda bigint primary key,
  nome varchar(60) not null
);

create table velor_fin.cidade (
  codigo_cidade bigint primary key,
  descricao varchar(60) not null,
  uf varchar(2) not null,
  codigo_ibge bigint
);

create table velor_fin.cep (
  cep varchar(9) primary key,
  codigo_cidade bigint not null,
  logradouro varchar(100),
  bairro varchar(60)
);

create table velor_fin.cliente (
  codigo_cliente bigint primary key,
  id_entidade bigint,
  razao_social varchar(100) not null,
  fantasia varchar(60),
  cpf_cnpj varchar(18),
  cidade varchar(60),
  uf varchar(2),
  sequencial_regiao_venda bigint
);
create index ix_cliente_regiao on velor_fin.cliente (sequencial_regiao_venda);

create table velor_fin.especie_cobranca (
  id_especie_cobranca bigint primary key,
  tipo varchar(3) not null,
  descricao varchar(60)
);

create table velor_fin.titulo_receber (
  sequencial_titulo_receber bigint primary key,
  codigo_empresa bigint not null,
  codigo_cliente bigint,
  id_especie_cobranca bigint not null,
  numero_titulo varchar(20),
  data_emissao timestamp(0),
  data_vencimento timestamp(0),
  valor numeric(15,2)
);

create table velor_fin.relacionamento_titulo_receber (
  sequencial_titulo_receber bigint not null,
  sequencial_nota_saida bigint not null,
  primary key (sequencial_titulo_receber, sequencial_nota_saida)
);
create index ix_rel_titulo_nota on velor_fin.relacionamento_titulo_receber (sequencial_nota_saida);

create table velor_mat.nota_saida (
  sequencial_nota_saida bigint primary key,
  codigo_empresa bigint not null,
  codigo_cliente bigint not null,
  sequencial_romaneio bigint,
  sequencial_pedido bigint,
  sequencial_categoria_pedido bigint not null,
  id_nota_fiscal bigint,
  id_nota_fiscal_referencia bigint,
  especie varchar(5),
  serie varchar(3),
  documento bigint,
  situacao varchar(1),
  data_emissao timestamp(0),
  data_saida timestamp(0),
  total_produtos numeric(15,2),
  valor_total numeric(15,2)
);
create index ix_nota_saida_romaneio on velor_mat.nota_saida (sequencial_romaneio);
create index ix_nota_saida_pedido on velor_mat.nota_saida (sequencial_pedido);

create table velor_mat.nota_saida_divergencia (
  sequencial_divergencia bigint primary key,
  sequencial_nota_saida bigint not null,
  descricao varchar(200)
);
create index ix_divergencia_nota on velor_mat.nota_saida_divergencia (sequencial_nota_saida);

create table velor_mat.nota_entrada (
  sequencial_nota_entrada bigint primary key,
  codigo_empresa bigint not null,
  id_modelo_documento_efd bigint not null,
  codigo_fornecedor bigint,
  especie varchar(5),
  serie varchar(3),
  nota_entrada bigint,
  data_emissao timestamp(0),
  data_entrada timestamp(0),
  valor_total numeric(15,2),
  situacao varchar(1)
);

create table velor_mat.nota_entrada_documentos (
  sequencial_documento bigint primary key,
  sequencial_nota_entrada bigint not null,
  nota_saida_relacionada bigint,
  np_numero_nota_fiscal_produtor bigint,
  tipo varchar(1)
);
create index ix_ne_documentos_saida on velor_mat.nota_entrada_documentos (nota_saida_relacionada);
create index ix_ne_documentos_entrada on velor_mat.nota_entrada_documentos (sequencial_nota_entrada);

create table velor_fro.tipo_frota (
  codigo_tipo bigint primary key,
  descricao varchar(60) not null
);

create table velor_fro.marca (
  codigo_marca bigint primary key,
  descricao varchar(60) not null
);

create table velor_fro.modelo (
  codigo_modelo bigint primary key,
  codigo_marca bigint,
  descricao varchar(60) not null
);

create table velor_fro.equipamento (
  codigo_equipamento bigint primary key,
  descricao varchar(100),
  numero_placa varchar(8),
  codigo_marca bigint,
  codigo_tipo bigint,
  codigo_modelo bigint,
  codigo_grupo bigint,
  codigo_proprietario bigint,
  ano_fabricacao bigint,
  capacidade_carga numeric(15,3)
);
create index ix_equipamento_placa on velor_fro.equipamento (numero_placa);

create table velor_rh.funcionario (
  codigo_funcionario bigint primary key,
  codigo_empresa bigint,
  id_entidade bigint,
  nome varchar(100) not null,
  cnh varchar(20),
  funcao varchar(60)
);

create table velor_nfe.nota_fiscal (
  id_nota_fiscal bigint primary key,
  sequencial_nota_saida bigint,
  id_modelo_documento_efd bigint,
  emitente bigint not null default 0,
  numero bigint,
  serie varchar(3),
  chave_acesso varchar(44),
  situacao varchar(1)
);
create index ix_nota_fiscal_saida on velor_nfe.nota_fiscal (sequencial_nota_saida);

create table velor_nfe.situacao_documento (
  tipo_documento varchar(2) not null,
  situacao varchar(1) not null,
  descricao varchar(100) not null,
  primary key (tipo_documento, situacao)
);

create table velor_pec.natureza_carga (
  codigo_natureza_carga bigint primary key,
  descricao varchar(60) not null
);

create table velor_pec.propriedade_rural (
  id_propriedade bigint primary key,
  id_entidade bigint not null,
  descricao varchar(100) not null,
  cep varchar(9),
  endereco varchar(100),
  numero varchar(10),
  inscricao varchar(20),
  cnpj varchar(18)
);

create table velor_pec.frete_ctrc (
  sequencial_frete_ctrc bigint primary key,
  codigo_empresa bigint not null,
  numero_ctrc bigint not null,
  data_emissao timestamp(0) not null,
  situacao varchar(1) not null,
  codigo_natureza_operacao numeric(4),
  id_entidade_remetente bigint not null,
  propriedade_rural_remetente bigint,
  id_propriedade_remetente bigint,
  id_entidade_destinatario bigint not null,
  propriedade_rural_destinatario bigint,
  id_propriedade_destinatario bigint,
  endereco_destinatario varchar(100),
  cidade_destinatario varchar(60),
  uf_destinatario varchar(2),
  id_entidade_consignatario bigint,
  endereco_consignatario varchar(100),
  cidade_consignatario varchar(60),
  uf_consignatario varchar(2),
  quempaga bigint,
  codigo_natureza_carga bigint,
  qtde_volumes numeric(15,3),
  especie varchar(20),
  peso_fatura numeric(15,3),
  m3_litros numeric(15,3),
  total_fatura numeric(15,2),
  nota_saida_transportada bigint,
  sequencial_nota_saida bigint,
  peso_frete numeric(15,3),
  valor_subtotal numeric(15,2),
  valor_sec_cat numeric(15,2),
  valor_despesas numeric(15,2),
  valor_pedagio numeric(15,2),
  valor_outros numeric(15,2),
  valor_total numeric(15,2),
  base_calculo numeric(15,2),
  aliquota numeric(5,2),
  valor_icms numeric(15,2),
  codigo_situacao_tributaria bigint,
  observacao varchar(2000),
  transportadora bigint,
  codigo_motorista bigint,
  codigo_equipamento bigint,
  placa varchar(8),
  placa_carreta varchar(8),
  codigo_cidade_placa bigint,
  codigo_cidade_coleta bigint,
  codigo_cidade_entrega bigint,
  sequencial_nota_saida_frete bigint
);
create index ix_frete_ctrc_empresa_data on velor_pec.frete_ctrc (codigo_empresa, data_emissao);
create index ix_frete_ctrc_numero on velor_pec.frete_ctrc (numero_ctrc);
