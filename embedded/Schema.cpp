// Tables, views and indexes of the embedded database, one script per schema.
// Names are written in lower case; the engine returns unquoted names in upper
// case as the host database does. Dates are declared DATE and hold day
// counts; money, weights and quantities are REAL; codes INTEGER.

#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"

#include "db/embedded/SqliteConnection.h"

namespace embedded {

namespace {

// Session hand-off rows, configuration, security and error messages.
const char* const kVelor = R"SQL(
-- Hand-off rows are private to the session that writes them: two hosts on
-- one database never read or delete each other's. velor_session shows the
-- rows of the current session (velor.sessao_atual()) and writes through to
-- the rows table with that session as the key. Rows left by a session that
-- ended are seen by no other. A server database keeps the same contract with
-- its own session key (a global temporary table where the server has them;
-- otherwise an updatable view over a table keyed by a per-session setting).
create table if not exists velor.velor_session_linha (
  sessao varchar2(40) not null,
  name varchar2(60) not null,
  c_value varchar2(4000),
  n_value real
);
create index if not exists velor.ix_velor_session_linha on velor_session_linha (sessao, name);
create view if not exists velor.velor_session as
  select name, c_value, n_value from velor_session_linha where sessao = VELOR__SESSAO_ATUAL();
create trigger if not exists velor.velor_session_insere instead of insert on velor_session
begin
  insert into velor_session_linha (sessao, name, c_value, n_value)
  values (VELOR__SESSAO_ATUAL(), new.name, new.c_value, new.n_value);
end;
create trigger if not exists velor.velor_session_altera instead of update on velor_session
begin
  update velor_session_linha set name = new.name, c_value = new.c_value, n_value = new.n_value
  where rowid = (select rowid from velor_session_linha where sessao = VELOR__SESSAO_ATUAL()
                 and name is old.name and c_value is old.c_value and n_value is old.n_value limit 1);
end;
create trigger if not exists velor.velor_session_apaga instead of delete on velor_session
begin
  delete from velor_session_linha
  where rowid = (select rowid from velor_session_linha where sessao = VELOR__SESSAO_ATUAL()
                 and name is old.name and c_value is old.c_value and n_value is old.n_value limit 1);
end;

create table if not exists velor.config_velor (
  id_config integer primary key check (id_config = 1),
  ordem_carregamento_romaneio integer,
  nome_sistema varchar2(60),
  codigo_empresa_padrao integer,
  dias_historico_carga integer,
  tolerancia_frete_valor real,
  tolerancia_frete_percentual real,
  ocupacao_minima_carga real,
  fator_custo_atipico real,
  minimo_cargas_atipico integer,
  alerta_frete_sem_cte varchar2(1),
  alerta_cte_sem_frete varchar2(1),
  alerta_diferenca_frete varchar2(1),
  alerta_sobrecarga varchar2(1),
  alerta_ociosidade varchar2(1),
  alerta_sem_capacidade varchar2(1),
  alerta_frete_ton_atipico varchar2(1),
  alerta_percentual_frete_atipico varchar2(1)
);

create table if not exists velor.usuario (
  usuario varchar2(30) primary key,
  nome varchar2(60),
  sal varchar2(64) not null,
  senha_hash varchar2(128) not null,
  ativo integer not null default 1
);

create table if not exists velor.papel (
  papel varchar2(30) primary key,
  descricao varchar2(60),
  sal varchar2(64),
  senha_hash varchar2(128)
);

create table if not exists velor.usuario_empresa (
  usuario varchar2(30) not null,
  codigo_empresa integer not null,
  primary key (usuario, codigo_empresa)
);

create table if not exists velor.mensagem_erro (
  id_mensagem integer primary key,
  padrao varchar2(200) not null,
  mensagem varchar2(1000) not null,
  prioridade integer not null default 100
);
)SQL";

// Sales schema: people and companies (entidade, with the view v_entidade showing the same
// columns), carriers, delivery sectors, order categories, equipment parameters, products, loads
// (romaneio), orders and order items. Codes link tables by value only, as no foreign keys are
// declared. The index on produto (codigo_material, quantidade_caixa) matches the lookup that
// peso_item_pedido in kKeptForSpeed makes for the unit product of a material (same material,
// quantidade_caixa = 1). The romaneio indexes end in data so that a company, carrier or vehicle
// can be read by date range.
const char* const kVelorVen = R"SQL(
create table if not exists velor_ven.entidade (
  id_entidade integer primary key,
  nome varchar2(100) not null,
  fantasia varchar2(100),
  tipo_pessoa varchar2(1),
  cpf_cnpj varchar2(18),
  rg_inscricao varchar2(20),
  endereco varchar2(100),
  numero varchar2(10),
  bairro varchar2(60),
  cidade varchar2(60),
  uf varchar2(2),
  cep varchar2(9),
  fone varchar2(20)
);

create view if not exists velor_ven.v_entidade as
  select id_entidade, nome, fantasia, tipo_pessoa, cpf_cnpj, rg_inscricao,
         endereco, numero, bairro, cidade, uf, cep, fone
    from entidade;

create table if not exists velor_ven.transportadora (
  sequencial_transportadora integer primary key,
  id_entidade integer,
  razao_social varchar2(100) not null,
  endereco varchar2(100),
  numero varchar2(10),
  cidade varchar2(60),
  uf varchar2(2),
  cgc varchar2(18),
  telefone varchar2(20),
  capacidade_carga real,
  gerar_conhecimento_transporte varchar2(1),
  utiliza_sistema_monitoramento varchar2(1)
);
create index if not exists velor_ven.ix_transportadora_entidade on transportadora (id_entidade);

create table if not exists velor_ven.setor_entrega (
  sequencial_setor_entrega integer primary key,
  descricao varchar2(60) not null
);

create table if not exists velor_ven.categoria_pedido (
  sequencial_categoria_pedido integer primary key,
  descricao varchar2(60) not null,
  id_modelo_documento_efd integer
);

create table if not exists velor_ven.parametro_equipamento (
  codigo_equipamento integer primary key,
  codigo_motorista integer,
  km_atual real
);

create table if not exists velor_ven.produto (
  codigo_produto integer primary key,
  codigo_material integer not null,
  descricao varchar2(100) not null,
  unidade_medida varchar2(3),
  quantidade_caixa real not null default 1,
  peso_bruto real,
  peso_liquido real,
  volume real,
  preco_venda real
);
create index if not exists velor_ven.ix_produto_material on produto (codigo_material, quantidade_caixa);

create table if not exists velor_ven.romaneio (
  sequencial_romaneio integer primary key,
  codigo_empresa integer not null,
  data date not null,
  sequencial_transportadora integer,
  codigo_veiculo integer,
  placa_veiculo varchar2(8),
  codigo_motorista integer,
  tipo_transporte varchar2(2),
  sequencial_regiao_venda integer,
  km_inicial real,
  km_final real,
  valor_frete real,
  situacao varchar2(1)
);
create index if not exists velor_ven.ix_romaneio_empresa_data on romaneio (codigo_empresa, data);
create index if not exists velor_ven.ix_romaneio_data on romaneio (data);
create index if not exists velor_ven.ix_romaneio_transportadora on romaneio (sequencial_transportadora, data);
create index if not exists velor_ven.ix_romaneio_veiculo on romaneio (codigo_veiculo, data);

create table if not exists velor_ven.pedido (
  sequencial_pedido integer primary key,
  codigo_empresa integer not null,
  codigo_cliente integer not null,
  sequencial_romaneio integer,
  sequencial_categoria_pedido integer,
  sequencial_setor_entrega integer,
  data_pedido date,
  data_entrega date,
  situacao varchar2(1),
  ordem_carregamento integer
);
create index if not exists velor_ven.ix_pedido_romaneio on pedido (sequencial_romaneio);
create index if not exists velor_ven.ix_pedido_cliente on pedido (codigo_cliente);

create table if not exists velor_ven.item_pedido (
  sequencial_item_pedido integer primary key,
  sequencial_pedido integer not null,
  codigo_produto integer not null,
  quantidade real,
  quantidade_faturar real,
  quantidade_peso real,
  tipo_unidade_medida varchar2(1),
  preco_unitario real,
  expedido integer,
  modo_embarque varchar2(1)
);
create index if not exists velor_ven.ix_item_pedido_pedido on item_pedido (sequencial_pedido);
create index if not exists velor_ven.ix_item_pedido_produto on item_pedido (codigo_produto);
)SQL";

// Fiscal schema: companies, EFD document models, tax situations and the table that
// gravaInconsistencia fills. The unique index lets only one model row hold a given two-character
// code. inconsistencia_contabilizacao has no key, so the same reason written twice gives two rows.
// It is indexed by (data, especie) for reading the failures of a day and a document species.
const char* const kVelorFis = R"SQL(
create table if not exists velor_fis.empresa (
  codigo_empresa integer primary key,
  razao_social varchar2(100) not null,
  fantasia varchar2(60),
  cnpj varchar2(18),
  inscricao_estadual varchar2(20),
  endereco varchar2(100),
  cidade varchar2(60),
  uf varchar2(2)
);

create table if not exists velor_fis.modelo_documento_efd (
  id_modelo_documento_efd integer primary key,
  codigo_modelo_documento varchar2(2) not null,
  descricao varchar2(100)
);
create unique index if not exists velor_fis.ux_modelo_documento_codigo on modelo_documento_efd (codigo_modelo_documento);

create table if not exists velor_fis.situacao_tributaria (
  codigo_situacao_tributaria integer primary key,
  descricao varchar2(100)
);

create table if not exists velor_fis.inconsistencia_contabilizacao (
  codigo_empresa integer,
  data date,
  chave integer,
  especie varchar2(30),
  documento varchar2(30),
  descricao_erro varchar2(4000)
);
create index if not exists velor_fis.ix_inconsistencia_data on inconsistencia_contabilizacao (data, especie);
)SQL";

// Financial schema: sales regions, cities, postal codes keyed by their text, customers, collection
// species, receivable titles and the link between titles and outgoing invoices. The link's primary
// key (title, invoice) lets a pair occur only once and serves lookups by title. ix_rel_titulo_nota
// serves the other direction, from an invoice to its titles.
const char* const kVelorFin = R"SQL(
create table if not exists velor_fin.regiao_venda (
  sequencial_regiao_venda integer primary key,
  nome varchar2(60) not null
);

create table if not exists velor_fin.cidade (
  codigo_cidade integer primary key,
  descricao varchar2(60) not null,
  uf varchar2(2) not null,
  codigo_ibge integer
);

create table if not exists velor_fin.cep (
  cep varchar2(9) primary key,
  codigo_cidade integer not null,
  logradouro varchar2(100),
  bairro varchar2(60)
);

create table if not exists velor_fin.cliente (
  codigo_cliente integer primary key,
  id_entidade integer,
  razao_social varchar2(100) not null,
  fantasia varchar2(60),
  cpf_cnpj varchar2(18),
  cidade varchar2(60),
  uf varchar2(2),
  sequencial_regiao_venda integer
);
create index if not exists velor_fin.ix_cliente_regiao on cliente (sequencial_regiao_venda);

create table if not exists velor_fin.especie_cobranca (
  id_especie_cobranca integer primary key,
  tipo varchar2(3) not null,
  descricao varchar2(60)
);

create table if not exists velor_fin.titulo_receber (
  sequencial_titulo_receber integer primary key,
  codigo_empresa integer not null,
  codigo_cliente integer,
  id_especie_cobranca integer not null,
  numero_titulo varchar2(20),
  data_emissao date,
  data_vencimento date,
  valor real
);

create table if not exists velor_fin.relacionamento_titulo_receber (
  sequencial_titulo_receber integer not null,
  sequencial_nota_saida integer not null,
  primary key (sequencial_titulo_receber, sequencial_nota_saida)
);
create index if not exists velor_fin.ix_rel_titulo_nota on relacionamento_titulo_receber (sequencial_nota_saida);
)SQL";

// Materials schema: outgoing invoices with their load and order, the divergences noted per
// outgoing invoice, incoming invoices, and the documents of an incoming invoice.
// nota_entrada_documentos is indexed both by the outgoing invoice it relates to and by its
// incoming invoice, so it can be searched from either side.
const char* const kVelorMat = R"SQL(
create table if not exists velor_mat.nota_saida (
  sequencial_nota_saida integer primary key,
  codigo_empresa integer not null,
  codigo_cliente integer not null,
  sequencial_romaneio integer,
  sequencial_pedido integer,
  sequencial_categoria_pedido integer not null,
  id_nota_fiscal integer,
  id_nota_fiscal_referencia integer,
  especie varchar2(5),
  serie varchar2(3),
  documento integer,
  situacao varchar2(1),
  data_emissao date,
  data_saida date,
  total_produtos real,
  valor_total real
);
create index if not exists velor_mat.ix_nota_saida_romaneio on nota_saida (sequencial_romaneio);
create index if not exists velor_mat.ix_nota_saida_pedido on nota_saida (sequencial_pedido);

create table if not exists velor_mat.nota_saida_divergencia (
  sequencial_divergencia integer primary key,
  sequencial_nota_saida integer not null,
  descricao varchar2(200)
);
create index if not exists velor_mat.ix_divergencia_nota on nota_saida_divergencia (sequencial_nota_saida);

create table if not exists velor_mat.nota_entrada (
  sequencial_nota_entrada integer primary key,
  codigo_empresa integer not null,
  id_modelo_documento_efd integer not null,
  codigo_fornecedor integer,
  especie varchar2(5),
  serie varchar2(3),
  nota_entrada integer,
  data_emissao date,
  data_entrada date,
  valor_total real,
  situacao varchar2(1)
);

create table if not exists velor_mat.nota_entrada_documentos (
  sequencial_documento integer primary key,
  sequencial_nota_entrada integer not null,
  nota_saida_relacionada integer,
  np_numero_nota_fiscal_produtor integer,
  tipo varchar2(1)
);
create index if not exists velor_mat.ix_ne_documentos_saida on nota_entrada_documentos (nota_saida_relacionada);
create index if not exists velor_mat.ix_ne_documentos_entrada on nota_entrada_documentos (sequencial_nota_entrada);
)SQL";

// Fleet schema: fleet types, brands, models and equipment. descricaoEquipamento joins equipamento
// to the first three by codigo_tipo, codigo_marca and codigo_modelo and falls back from one
// description to the next. Equipment is also indexed by plate.
const char* const kVelorFro = R"SQL(
create table if not exists velor_fro.tipo_frota (
  codigo_tipo integer primary key,
  descricao varchar2(60) not null
);

create table if not exists velor_fro.marca (
  codigo_marca integer primary key,
  descricao varchar2(60) not null
);

create table if not exists velor_fro.modelo (
  codigo_modelo integer primary key,
  codigo_marca integer,
  descricao varchar2(60) not null
);

create table if not exists velor_fro.equipamento (
  codigo_equipamento integer primary key,
  descricao varchar2(100),
  numero_placa varchar2(8),
  codigo_marca integer,
  codigo_tipo integer,
  codigo_modelo integer,
  codigo_grupo integer,
  codigo_proprietario integer,
  ano_fabricacao integer,
  capacidade_carga real
);
create index if not exists velor_fro.ix_equipamento_placa on equipamento (numero_placa);
)SQL";

// Human resources schema, a single table of employees.
const char* const kVelorRh = R"SQL(
create table if not exists velor_rh.funcionario (
  codigo_funcionario integer primary key,
  codigo_empresa integer,
  id_entidade integer,
  nome varchar2(100) not null,
  cnh varchar2(20),
  funcao varchar2(60)
);
)SQL";

// Electronic invoice schema. emitente defaults to 0 when an insert leaves it out.
// situacao_documento is keyed by (tipo_documento, situacao), which is exactly the pair
// descricaoSituacao looks up, so each lookup finds at most one description.
const char* const kVelorNfe = R"SQL(
create table if not exists velor_nfe.nota_fiscal (
  id_nota_fiscal integer primary key,
  sequencial_nota_saida integer,
  id_modelo_documento_efd integer,
  emitente integer not null default 0,
  numero integer,
  serie varchar2(3),
  chave_acesso varchar2(44),
  situacao varchar2(1)
);
create index if not exists velor_nfe.ix_nota_fiscal_saida on nota_fiscal (sequencial_nota_saida);

create table if not exists velor_nfe.situacao_documento (
  tipo_documento varchar2(2) not null,
  situacao varchar2(1) not null,
  descricao varchar2(100) not null,
  primary key (tipo_documento, situacao)
);
)SQL";

// Livestock freight schema: load natures, rural properties and freight bills (frete_ctrc). A bill
// names sender, receiver and consignee by entity, with optional rural properties, and carries its
// weights, values, tax and vehicle. It is indexed by (company, issue date) for reading a company's
// period and by its number.
const char* const kVelorPec = R"SQL(
create table if not exists velor_pec.natureza_carga (
  codigo_natureza_carga integer primary key,
  descricao varchar2(60) not null
);

create table if not exists velor_pec.propriedade_rural (
  id_propriedade integer primary key,
  id_entidade integer not null,
  descricao varchar2(100) not null,
  cep varchar2(9),
  endereco varchar2(100),
  numero varchar2(10),
  inscricao varchar2(20),
  cnpj varchar2(18)
);

create table if not exists velor_pec.frete_ctrc (
  sequencial_frete_ctrc integer primary key,
  codigo_empresa integer not null,
  numero_ctrc integer not null,
  data_emissao date not null,
  situacao varchar2(1) not null,
  codigo_natureza_operacao real,
  id_entidade_remetente integer not null,
  propriedade_rural_remetente integer,
  id_propriedade_remetente integer,
  id_entidade_destinatario integer not null,
  propriedade_rural_destinatario integer,
  id_propriedade_destinatario integer,
  endereco_destinatario varchar2(100),
  cidade_destinatario varchar2(60),
  uf_destinatario varchar2(2),
  id_entidade_consignatario integer,
  endereco_consignatario varchar2(100),
  cidade_consignatario varchar2(60),
  uf_consignatario varchar2(2),
  quempaga integer,
  codigo_natureza_carga integer,
  qtde_volumes real,
  especie varchar2(20),
  peso_fatura real,
  m3_litros real,
  total_fatura real,
  nota_saida_transportada integer,
  sequencial_nota_saida integer,
  peso_frete real,
  valor_subtotal real,
  valor_sec_cat real,
  valor_despesas real,
  valor_pedagio real,
  valor_outros real,
  valor_total real,
  base_calculo real,
  aliquota real,
  valor_icms real,
  codigo_situacao_tributaria integer,
  observacao varchar2(2000),
  transportadora integer,
  codigo_motorista integer,
  codigo_equipamento integer,
  placa varchar2(8),
  placa_carreta varchar2(8),
  codigo_cidade_placa integer,
  codigo_cidade_coleta integer,
  codigo_cidade_entrega integer,
  sequencial_nota_saida_frete integer
);
create index if not exists velor_pec.ix_frete_ctrc_empresa_data on frete_ctrc (codigo_empresa, data_emissao);
create index if not exists velor_pec.ix_frete_ctrc_numero on frete_ctrc (numero_ctrc);
)SQL";

// ---------------------------------------------------------------- kept for speed
//
// What the database keeps up to date so that the shipped-loads consultation
// reads a year of loads without weighing and pricing every item again. Plain
// SQL (no engine function but ROUND, which SQLite has too), so that it stays
// right whatever connection writes.
//
// - resumo_pedido: per order, the weight of its items to invoice
//   (quantidade_faturar greater than 0), NULL when none of them weighs
//   anything known, and its value as velor_ven.valor_pedido gives it (the same
//   expression, VELOR_ORDER_VALUE). It depends on the items and the products alone:
//   the order's own columns (its state, its load) are read by the
//   consultation as they are. peso_item_pedido gives the weight of each such
//   item: a single-unit product by quantidade_peso, or, when that is zero, by
//   quantity (0 for a shipped loose item, kilograms as they are, units at the
//   product's net weight); a box product by quantity / box size x the gross
//   weight of the unit product of its material (one row per such unit
//   product), nothing without one; an item whose expedido is neither 0 nor 1,
//   or whose quantidade_peso is empty, nothing.
// - Triggers recompute an order's row from its items whenever an item is
//   inserted, deleted, or updated in a column that weighs or prices, and the
//   rows of every order holding items of a product's material (old and new)
//   whenever a product is inserted, deleted, or updated in a column that
//   weighs (a new price or description of a product recomputes nothing).
// - ix_pedido_romaneio_cliente: the orders of a load by customer, for its
//   deliveries.

// The row of each order of the sub-result "o" (one column, sequencial_pedido).
#define VELOR_RESUMO_ROWS(orders)                                                                                     \
    "insert or replace into resumo_pedido (sequencial_pedido, peso_bruto, valor_pedido)\n"                            \
    "select o.sequencial_pedido,\n"                                                                                   \
    "       (select sum(w.peso_bruto) from peso_item_pedido w where w.sequencial_pedido = o.sequencial_pedido),\n"    \
    "       (select " VELOR_ORDER_VALUE " from item_pedido i where i.sequencial_pedido = o.sequencial_pedido)\n"      \
    "  from (" orders ") o;\n"

// The pieces are adjacent string literals (plain, raw, and those of VELOR_RESUMO_ROWS) that the
// compiler joins into one script. The order matters: the table and the view exist before the
// triggers that write and read them. Each trigger rewrites whole rows with insert or replace,
// keyed by sequencial_pedido. Moving an item from order 5 to order 9 therefore recomputes both
// orders through the union of old and new. Deleting the last item of order 5 still leaves a row
// for it, because the outer select yields one row per order and sum() over no items gives NULL
// weight. Box example: quantidade_faturar 24, box of 12, unit product weighing 0.5 gives 24 / 12 *
// 0.5 = 1.0. Trigger bodies name their tables unqualified, because SQLite resolves them in the
// trigger's own schema.
const char* const kKeptForSpeed =
    "create index if not exists velor_ven.ix_pedido_romaneio_cliente on pedido (sequencial_romaneio, codigo_cliente);\n"
    "\n"
    "create table if not exists velor_ven.resumo_pedido (\n"
    "  sequencial_pedido integer primary key,\n"
    "  peso_bruto real,\n"
    "  valor_pedido real\n"
    ");\n"
    R"SQL(
create view if not exists velor_ven.peso_item_pedido as
select i.sequencial_pedido,
       case when pr.quantidade_caixa = 1 then
              case when i.expedido not in (0, 1) then null
                   when i.quantidade_peso <> 0 then i.quantidade_peso
                   when i.quantidade_peso = 0 and i.expedido = 1 and i.modo_embarque = 'L' then 0
                   when i.quantidade_peso = 0 and i.tipo_unidade_medida = 'P' then i.quantidade
                   when i.quantidade_peso = 0 then i.quantidade * pr.peso_liquido
              end
            else i.quantidade_faturar / pr.quantidade_caixa * prp.peso_bruto end peso_bruto
  from item_pedido i
  join produto pr on pr.codigo_produto = i.codigo_produto
  left join produto prp on prp.codigo_material = pr.codigo_material
                       and prp.quantidade_caixa = 1
                       and pr.quantidade_caixa <> 1
 where i.quantidade_faturar > 0;

create trigger if not exists velor_ven.tg_item_pedido_resumo_i after insert on item_pedido
begin
)SQL" VELOR_RESUMO_ROWS("select new.sequencial_pedido sequencial_pedido") R"SQL(end;

create trigger if not exists velor_ven.tg_item_pedido_resumo_u
after update of sequencial_pedido, codigo_produto, quantidade, quantidade_faturar, quantidade_peso, tipo_unidade_medida,
                expedido, modo_embarque, preco_unitario on item_pedido
begin
)SQL" VELOR_RESUMO_ROWS("select old.sequencial_pedido sequencial_pedido union select new.sequencial_pedido") R"SQL(end;

create trigger if not exists velor_ven.tg_item_pedido_resumo_d after delete on item_pedido
begin
)SQL" VELOR_RESUMO_ROWS("select old.sequencial_pedido sequencial_pedido") R"SQL(end;

create trigger if not exists velor_ven.tg_produto_resumo_i after insert on produto
begin
)SQL" VELOR_RESUMO_ROWS("select distinct i.sequencial_pedido from item_pedido i "
                        "where i.codigo_produto = new.codigo_produto "
                        "or i.codigo_produto in (select pr.codigo_produto from produto pr "
                        "where pr.codigo_material = new.codigo_material)") R"SQL(end;

create trigger if not exists velor_ven.tg_produto_resumo_u
after update of codigo_produto, codigo_material, quantidade_caixa, peso_bruto, peso_liquido on produto
begin
)SQL" VELOR_RESUMO_ROWS("select distinct i.sequencial_pedido from item_pedido i "
                        "where i.codigo_produto in (old.codigo_produto, new.codigo_produto) "
                        "or i.codigo_produto in (select pr.codigo_produto from produto pr "
                        "where pr.codigo_material in (old.codigo_material, new.codigo_material))") R"SQL(end;

create trigger if not exists velor_ven.tg_produto_resumo_d after delete on produto
begin
)SQL" VELOR_RESUMO_ROWS("select distinct i.sequencial_pedido from item_pedido i "
                        "where i.codigo_produto = old.codigo_produto "
                        "or i.codigo_produto in (select pr.codigo_produto from produto pr "
                        "where pr.codigo_material = old.codigo_material)") R"SQL(end;
)SQL";

// Every order with items, filled at once.
const char* const kFillResumo = VELOR_RESUMO_ROWS("select distinct sequencial_pedido from velor_ven.item_pedido");

#undef VELOR_RESUMO_ROWS

} // namespace

// Returns the creation script of a schema, found by a case-insensitive match of its name, or
// nullptr for an unknown name. kKeptForSpeed is not in the table: keepForSpeed applies it
// separately. The returned pointer points at a string literal, so it stays valid for the whole
// run.
const char* schemaScript(const QString& schema)
{
    // Built once on first call; a linear search is enough for nine entries.
    static const struct {
        // Compared with the schema argument ignoring case, so "VELOR_VEN" finds velor_ven.
        const char* name;
        // One of the raw SQL scripts above. It is executed whole, statement after statement.
        const char* script;
    } scripts[] = {
        {"velor", kVelor},         {"velor_ven", kVelorVen}, {"velor_fis", kVelorFis},
        {"velor_fin", kVelorFin},  {"velor_mat", kVelorMat}, {"velor_fro", kVelorFro},
        {"velor_rh", kVelorRh},    {"velor_nfe", kVelorNfe}, {"velor_pec", kVelorPec},
    };
    // The first matching entry wins; the names are distinct, so there is at most one match.
    for (const auto& s : scripts)
        if (schema.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
            return s.script;
    // createSchema never gets here, because each name in schemaNames has an entry in the table
    // above. A schema added to one list must be added to the other.
    return nullptr;
}

// The schemas of the embedded database, in the order createSchema creates them. A function-local
// static is initialized once, in a thread-safe way, so the reference stays valid after return.
const QStringList& schemaNames()
{
    // Must hold the same names as the scripts table in schemaScript; a name missing there would
    // hand a null script to createSchema.
    static const QStringList names = {"velor",     "velor_ven", "velor_fis", "velor_fin", "velor_mat",
                                      "velor_fro", "velor_rh",  "velor_nfe", "velor_pec"};
    return names;
}

// Creates every schema's tables, views, indexes and triggers, then seeds reference data. The
// scripts qualify each object with its schema, so every schema name must already be known to the
// connection, or SQLite fails with an unknown database. With if not exists on every object, a
// second run leaves existing objects as they are. It also leaves existing tables without the
// columns a newer script would add.
void createSchema(db::SqliteConnection& conn)
{
    // One exec per schema. The scripts only refer to objects inside their own schema, so no schema
    // waits on another.
    for (const QString& schema : schemaNames())
        conn.exec(QString::fromUtf8(schemaScript(schema)));
    // Seeding comes after all nine scripts, so each table they create exists by then.
    seedReferenceData(conn);
}

// Makes sure the order summary and the per-load figures, with their triggers, are present and
// filled. When both are already current it does nothing. Otherwise it rebuilds them inside one
// savepoint, so a failure leaves the database as it was before the call.
void keepForSpeed(db::SqliteConnection& conn)
{
    // The current summary holds the order's value as well; a database made
    // before the summary existed, or before it held the value, gets it anew.
    RawStatement present(conn.raw(), "select count(*) from pragma_table_info('resumo_pedido', 'velor_ven') "
                                     "where name = 'valor_pedido'");
    const bool ordersCurrent = present.step() && present.column(0).toLongLong() > 0;
    // Resets the statement so it is no longer active while the code below drops, creates and fills
    // objects on the same connection.
    present.reset();
    // The connection's triggers of the figures came with openFolder.
    if (ordersCurrent && keepsLoadFigures(conn))
        return;
    // In one transaction; a second connection that found it missing too
    // fills the same rows again. The per-load figures are made after the
    // per-order ones they read, without their triggers meanwhile.
    conn.exec(QStringLiteral("savepoint resumo_pedido;"));
    // Everything from here on either succeeds as a whole or is rolled back to the savepoint.
    try {
        // Removes the per-load triggers first. Rebuilding resumo_pedido and refilling the load
        // figures then does not fire them row by row.
        dropLoadFigureTriggers(conn);
        // When the summary is current, only the load figures are remade; the order rows and their
        // triggers stay as they are.
        if (!ordersCurrent) {
            // These triggers sit on item_pedido and produto, not on resumo_pedido, so dropping the
            // table would not remove them. They are dropped by name. Otherwise the if not exists
            // in kKeptForSpeed would keep their old bodies.
            conn.exec(QStringLiteral("drop trigger if exists velor_ven.tg_item_pedido_resumo_i;"
                                     "drop trigger if exists velor_ven.tg_item_pedido_resumo_u;"
                                     "drop trigger if exists velor_ven.tg_item_pedido_resumo_d;"
                                     "drop trigger if exists velor_ven.tg_produto_resumo_i;"
                                     "drop trigger if exists velor_ven.tg_produto_resumo_u;"
                                     "drop trigger if exists velor_ven.tg_produto_resumo_d;"
                                     "drop table if exists velor_ven.resumo_pedido;"));
            // Recreates the summary table and its triggers, plus the index and the view if they
            // are missing. The triggers already exist when the fill below writes the rows.
            conn.exec(QString::fromUtf8(kKeptForSpeed));
            // One row for each order that has items; an order with no items gets no row here.
            conn.exec(QString::fromUtf8(kFillResumo));
        }
        // Runs after the order rows exist, because the per-load figures read them.
        fillLoadFigures(conn);
        // Ends the savepoint. If no transaction was open when it began, this commits the work.
        conn.exec(QStringLiteral("release resumo_pedido;"));
    } catch (...) {
        // rollback to undoes the drops, creates and fills but leaves the savepoint open, so
        // release follows to close it.
        conn.exec(QStringLiteral("rollback to resumo_pedido; release resumo_pedido;"));
        // Rethrows the original exception to the caller once the database is back as it was.
        throw;
    }
}

} // namespace embedded
