// The shipped-loads statements are written in the host database's dialect
// (decode, nvl, trunc, ANSI joins, WITH sub-results) and run unchanged on the
// host and, through the engine's translation, on the embedded database.

#include "CargasExpedidasSql.h"

#include "db/dataset/Query.h"

namespace cargas {

namespace {

// Splits a raw statement into the query's lines.
QStringList lines(const char* text)
{
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

// Sub-results, each one row per load, from the loads of the period alone (an
// IN list of the loads drives every part, so the cost follows the period, not
// the size of the tables). The figures of a load behind which every order,
// invoice and received document is of the load's company come as the
// database keeps them (velor_ven.resumo_romaneio: `mantidos`, the same
// figures the parts below compute, kept by triggers under every change of
// their rows); whoever sees such a load sees every row behind it. The other
// loads (`calculados`) are computed here, from the rows the reader may see:
// - cargas: the loads of the company, carrier, period and vehicle filters.
//   The vehicle filter decides which loads appear, as the load lines do;
//   applying it here drops only loads that could never appear. A load is in
//   the period when trunc(r.data) is between the two days, written as one
//   range on r.data (from the first whole day on or after :data_inicial to
//   the end of the day of :data_final) so that the date index drives the
//   search and the database estimates the period from the column itself.
// - linhas: the load lines (one per order of an existing customer and
//   outgoing invoice of the order, one for an order without invoice), with
//   the latest delivery date, the greatest customer state, the goods value
//   and the deliveries. The first line of a customer carries the lines of
//   its order and no order is defined among them, so the deliveries are the
//   lines of each customer's first order, counted line by line. An order
//   without a positive invoice is worth velor_ven.valor_pedido, which the
//   database keeps per order (velor_ven.resumo_pedido, below; 0 for an order
//   that never had items).
// - pesos: weight of the orders that are not cancelled, from the weight of
//   their items to invoice that the database keeps per order
//   (velor_ven.resumo_pedido, kept by triggers under every change of items
//   and products, with the order's value). A single-unit product weighs by quantidade_peso, or, when
//   it is zero, by quantity (0 for a shipped loose item); a box product weighs
//   quantity / box size x the gross weight of the unit product of its
//   material (its whole boxes plus its remaining units, added up), nothing
//   without one. An item that weighs nothing known adds nothing.
// - nota_cte: freight paid, each received transport document of model "57"
//   counted once per load, 0 when the document is cancelled.
// Capacity comes from the fleet record of an own-fleet vehicle, else (own
// fleet without record, third party) from the carrier; other transport types
// have none. Capacity and weight keep the host's empty-versus-zero rule: a
// load with neither has both empty; with only one of them, 0 for the other.
// Ratios are rounded to 4 decimals before they are scaled; the outer round of
// a scaled ratio only drops the binary residue of the product, which the
// host's decimal arithmetic does not have. The driver and the delivery
// sector, which add nothing to the figures, are not joined.
const char* const kRomaneio = R"SQL(
with cargas as (
  select r.sequencial_romaneio
    from velor_ven.romaneio r
   where r.data >= case when trunc(:data_inicial) = :data_inicial then :data_inicial else trunc(:data_inicial) + 1 end
     and r.data < trunc(:data_final) + 1
     and r.sequencial_transportadora = decode(nvl(:sequencial_transportadora,0),0,r.sequencial_transportadora,:sequencial_transportadora)
     and r.codigo_veiculo = decode(nvl(:codigo_veiculo,0),0,r.codigo_veiculo,:codigo_veiculo)
     and r.codigo_empresa in (select emp.codigo_empresa
                                from velor_fis.empresa emp
                               where emp.codigo_empresa = decode(nvl(:codigo_empresa,0),0,emp.codigo_empresa,:codigo_empresa)
                                 and decode(nvl(:codigo_empresa,0),0,VELOR.PERMISSAO_EMPRESA(emp.codigo_empresa),1) = 1)
),
mantidos as (
  select k.sequencial_romaneio, k.data_entrega, k.uf_do_cliente, k.total_entrega, k.valor_carga,
         k.peso_bruto, k.cte_valor_total
    from velor_ven.resumo_romaneio k
   where k.sequencial_romaneio in (select c.sequencial_romaneio from cargas c)
     and k.empresa_unica = 1
),
calculados as (
  select c.sequencial_romaneio
    from cargas c
   where not exists (select 1
                       from velor_ven.resumo_romaneio k
                      where k.sequencial_romaneio = c.sequencial_romaneio
                        and k.empresa_unica = 1)
),
linhas as (
  select p.sequencial_romaneio,
         max(p.data_entrega) data_entrega,
         max(cl.uf) uf_do_cliente,
         sum(case when not exists (select 1
                                     from velor_ven.pedido p2
                                    where p2.sequencial_romaneio = p.sequencial_romaneio
                                      and p2.codigo_cliente = p.codigo_cliente
                                      and p2.sequencial_pedido < p.sequencial_pedido)
                  then 1 else 0 end) total_entrega,
         sum(case when ns.situacao = 'C' then 0
                  when ns.valor_total > 0 then ns.valor_total
                  else nvl((select rp.valor_pedido
                              from velor_ven.resumo_pedido rp
                             where rp.sequencial_pedido = p.sequencial_pedido),0) end) valor_carga
    from velor_ven.pedido p
    join velor_fin.cliente cl on cl.codigo_cliente = p.codigo_cliente
    left join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
   where p.sequencial_romaneio in (select x.sequencial_romaneio from calculados x)
   group by p.sequencial_romaneio
),
pesos as (
  select p.sequencial_romaneio, sum(rp.peso_bruto) peso_bruto
    from velor_ven.pedido p
    join velor_ven.resumo_pedido rp on rp.sequencial_pedido = p.sequencial_pedido
   where p.sequencial_romaneio in (select x.sequencial_romaneio from calculados x)
     and (p.situacao is null or p.situacao <> 'C')
   group by p.sequencial_romaneio
),
nota_cte as (
  select d.sequencial_romaneio, sum(decode(nvl(ne.situacao,'A'),'C',0,ne.valor_total)) cte_valor_total
    from (select distinct ns.sequencial_romaneio, ned.sequencial_nota_entrada
            from velor_mat.nota_saida ns
            join velor_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente
            join velor_mat.nota_entrada_documentos ned on ned.nota_saida_relacionada = ns.sequencial_nota_saida
           where ns.sequencial_romaneio in (select x.sequencial_romaneio from calculados x)
             and ned.np_numero_nota_fiscal_produtor is null
             and (ned.tipo is null or ned.tipo <> 'C')) d
    join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = d.sequencial_nota_entrada
    join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd
   where m.codigo_modelo_documento = '57'
   group by d.sequencial_romaneio
),
figuras as (
  select l.sequencial_romaneio, l.data_entrega, l.uf_do_cliente, l.total_entrega, l.valor_carga,
         w.peso_bruto, n.cte_valor_total
    from linhas l
    left join pesos w on w.sequencial_romaneio = l.sequencial_romaneio
    left join nota_cte n on n.sequencial_romaneio = l.sequencial_romaneio
  union all
  select m.sequencial_romaneio, m.data_entrega, m.uf_do_cliente, m.total_entrega, m.valor_carga,
         m.peso_bruto, m.cte_valor_total
    from mantidos m
)
select t.sequencial_romaneio,
       t.data,
       t.data_entrega,
       to_char(t.data_entrega,'MM/RRRR') mes_ano,
       initcap(to_char(t.data_entrega,'mon/yyyy')) mes_ano_extenso,
       t.codigo_empresa,
       t.unidade_origem,
       t.destino_regiao_venda,
       t.sequencial_regiao_venda,
       t.regiao_venda_descricao,
       t.descricao_regiao_venda,
       t.uf_do_cliente,
       t.tipo_transporte,
       t.descricao_tipo_transporte,
       t.sequencial_transportadora,
       t.razao_social_transportadora,
       t.descricao_transportadora,
       t.codigo_veiculo,
       t.placa_veiculo,
       t.codigo_equipamento, t.codigo_marca, t.codigo_tipo, t.codigo_modelo, t.codigo_grupo, t.codigo_proprietario,
       t.descricao_veiculo,
       t.capacidade_carga,
       t.peso_bruto,
       case when t.capacidade_carga > 0 and t.peso_bruto > 0
            then round(round(t.peso_bruto / t.capacidade_carga, 4) * 100, 2) else 0 end percentual_ocupacao,
       t.km_rodado,
       t.total_entrega,
       t.km_rota,
       t.valor_carga,
       t.valor_frete,
       t.valor_pago_cte,
       case when t.valor_frete > 0 then t.valor_frete - t.valor_pago_cte else 0 end diferenca,
       case when t.valor_frete > 0 and t.valor_carga > 0
            then round(round(t.valor_frete / t.valor_carga, 4) * 100, 2) else 0 end percentual_frete,
       round(sum(case when t.valor_frete > 0 and t.valor_carga > 0
                      then round(t.valor_frete / t.valor_carga, 4) else 0 end) over () * 100, 2) total_percentual_frete,
       case when t.valor_frete > 0 and t.peso_bruto > 0
            then round(t.valor_frete / t.peso_bruto, 4) else 0 end custo_frete,
       round(sum(case when t.valor_frete > 0 and t.peso_bruto > 0
                      then round(t.valor_frete / t.peso_bruto, 4) else 0 end) over (), 4) total_custo_frete,
       case when t.valor_frete > 0 and t.peso_bruto > 0
            then round(round(t.valor_frete / t.peso_bruto, 4) * 1000, 1) else 0 end custo_frete_ton,
       round(sum(case when t.valor_frete > 0 and t.peso_bruto > 0
                      then round(t.valor_frete / t.peso_bruto, 4) else 0 end) over () * 1000, 1) total_custo_frete_ton
  from (select r.sequencial_romaneio,
               trunc(r.data) data,
               l.data_entrega,
               r.codigo_empresa,
               emp.cidade unidade_origem,
               rv.nome destino_regiao_venda,
               r.sequencial_regiao_venda,
               rv.nome regiao_venda_descricao,
               concat(concat(r.sequencial_regiao_venda, ' - '), rv.nome) descricao_regiao_venda,
               l.uf_do_cliente,
               r.tipo_transporte,
               decode(r.tipo_transporte,'TE','Terceiros','Próprio') descricao_tipo_transporte,
               r.sequencial_transportadora,
               tr.razao_social razao_social_transportadora,
               concat(concat(r.sequencial_transportadora, ' - '), tr.razao_social) descricao_transportadora,
               r.codigo_veiculo, r.placa_veiculo,
               eq.codigo_equipamento, eq.codigo_marca, eq.codigo_tipo, eq.codigo_modelo, eq.codigo_grupo,
               eq.codigo_proprietario,
               tf.descricao descricao_veiculo,
               case when l.peso_bruto is not null
                    then nvl(case when r.tipo_transporte = 'PR' and eq.codigo_equipamento is not null then eq.capacidade_carga
                                  when r.tipo_transporte in ('PR', 'TE') then tr.capacidade_carga end, 0)
                    else case when r.tipo_transporte = 'PR' and eq.codigo_equipamento is not null then eq.capacidade_carga
                              when r.tipo_transporte in ('PR', 'TE') then tr.capacidade_carga end
               end capacidade_carga,
               case when r.tipo_transporte in ('PR', 'TE') then nvl(l.peso_bruto, 0) else l.peso_bruto end peso_bruto,
               r.km_final - r.km_inicial km_rodado,
               l.total_entrega,
               r.km_final km_rota,
               l.valor_carga,
               nvl(r.valor_frete,0) valor_frete,
               nvl(l.cte_valor_total,0) valor_pago_cte
          from figuras l
          join velor_ven.romaneio r on r.sequencial_romaneio = l.sequencial_romaneio
          join velor_ven.transportadora tr on tr.sequencial_transportadora = r.sequencial_transportadora
          join velor_fis.empresa emp on emp.codigo_empresa = r.codigo_empresa
          left join velor_fin.regiao_venda rv on rv.sequencial_regiao_venda = r.sequencial_regiao_venda
          left join velor_fro.equipamento eq on eq.codigo_equipamento = r.codigo_veiculo
          left join velor_fro.tipo_frota tf on tf.codigo_tipo = eq.codigo_tipo) t
 order by t.data_entrega nulls last, t.data nulls last, t.sequencial_romaneio
)SQL";

// Sub-results:
// - nota_cte: each pair of received transport document (model "57") and
//   outgoing invoice of the load, valued at the document's total or 0 when
//   the invoice is cancelled.
// - notas_saidas: the load's outgoing invoices with company, customer,
//   category, fiscal model, state and values (0 when cancelled), and the
//   configured loading order. The order is joined optionally; the invoice
//   that id_nota_fiscal_referencia points to adds nothing and is not joined.
// The final step pairs each invoice with its documents; cte_valor_total
// keeps a document's value on its first row only, so that its sum counts
// each document once. Rows go by loading position, ascending when the
// configuration value is 0 and descending otherwise, those without a
// position last.
const char* const kNotaSaida = R"SQL(
with nota_cte as (
  select ns.sequencial_nota_saida, ns.sequencial_romaneio, ne.sequencial_nota_entrada,
         m.codigo_modelo_documento, ne.especie especie_cte, ne.serie serie_cte,
         ne.nota_entrada numero_documento, ne.data_emissao data_emissao_cte,
         decode(nvl(ns.situacao,'A'),'C',0,ne.valor_total)cte_valor_total
    from velor_mat.nota_saida ns
    join velor_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente
    join velor_mat.nota_entrada_documentos ned on ned.nota_saida_relacionada = ns.sequencial_nota_saida
    join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = ned.sequencial_nota_entrada
    join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd
   where ns.sequencial_romaneio = :sequencial_romaneio
     and ned.np_numero_nota_fiscal_produtor is null
     and nvl(ned.tipo,'X') <> 'C'
     and m.codigo_modelo_documento = '57'
   group by ns.sequencial_nota_saida, ns.sequencial_romaneio, ne.sequencial_nota_entrada, m.codigo_modelo_documento,
            ne.especie, ne.serie, ne.nota_entrada, ne.data_emissao, ns.situacao, ne.valor_total
),
notas_saidas as (
  select p.ordem_carregamento,
         cfg.ordem_carregamento_romaneio,
         ns.codigo_empresa, emp.razao_social, emp.uf uf_empresa,
         nvl(mnf.codigo_modelo_documento, mcp.codigo_modelo_documento) modelo_documento,
         ns.especie, ns.serie, ns.documento,
         nvl(ns.situacao, case when exists (select 1 from velor_mat.nota_saida_divergencia dv
                                             where dv.sequencial_nota_saida = ns.sequencial_nota_saida)
                               then 'D' else 'P' end) situacao_nota,
         substr(case when nf.situacao is not null and nf.emitente = 0
                     then velor_nfe.descricao_situacao(nf.situacao, 'NF')
                     else velor_nfe.descricao_situacao(ns.situacao, 'NS') end, 1, 255) desc_situacao,
         ns.sequencial_categoria_pedido, cp.descricao descricao_categoria,
         ns.codigo_cliente codigo_destinatario, cl.razao_social razao_social_destinatario,
         ns.data_emissao, ns.data_saida,
         decode(nvl(ns.situacao,'A'),'C',0,ns.valor_total) valor_total,
         decode(nvl(ns.situacao,'A'),'C',0,ns.valor_total) valor_total_nota,
         ns.sequencial_pedido, ns.sequencial_nota_saida, ns.sequencial_romaneio,
         ns.total_produtos,
         decode(nvl(ns.situacao,'A'),'C',0,ns.total_produtos) total_produtos_nota
    from velor_mat.nota_saida ns
    join velor_fis.empresa emp on emp.codigo_empresa = ns.codigo_empresa
    join velor_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente
    join velor_ven.categoria_pedido cp on cp.sequencial_categoria_pedido = ns.sequencial_categoria_pedido
    left join velor_ven.pedido p on p.sequencial_pedido = ns.sequencial_pedido
    left join velor_nfe.nota_fiscal nf on nf.id_nota_fiscal = ns.id_nota_fiscal
    left join velor_fis.modelo_documento_efd mnf on mnf.id_modelo_documento_efd = nf.id_modelo_documento_efd
    left join velor_fis.modelo_documento_efd mcp on mcp.id_modelo_documento_efd = cp.id_modelo_documento_efd
    left join velor.config_velor cfg on 1 = 1
   where ns.sequencial_romaneio = :sequencial_romaneio
)
select n.ordem_carregamento, n.ordem_carregamento_romaneio, n.codigo_empresa, n.razao_social, n.uf_empresa,
       n.modelo_documento, n.especie, n.serie, n.documento, n.situacao_nota, n.desc_situacao,
       n.sequencial_categoria_pedido, n.descricao_categoria, n.codigo_destinatario, n.razao_social_destinatario,
       n.data_emissao, n.data_saida, n.valor_total, n.valor_total_nota,
       n.sequencial_pedido, n.sequencial_nota_saida, n.sequencial_romaneio,
       n.total_produtos, n.total_produtos_nota,
       c.sequencial_nota_entrada, c.codigo_modelo_documento, c.especie_cte, c.serie_cte, c.numero_documento,
       c.data_emissao_cte,
       c.cte_valor_total valor_total_cte,
       case when c.sequencial_nota_entrada is null then null
            when row_number() over (partition by c.sequencial_nota_entrada
                                    order by c.sequencial_nota_entrada, n.desc_situacao, n.sequencial_nota_saida) = 1
            then c.cte_valor_total
            else 0 end cte_valor_total
  from notas_saidas n
  left join nota_cte c on c.sequencial_nota_saida = n.sequencial_nota_saida
                      and c.sequencial_romaneio = n.sequencial_romaneio
 order by decode(n.ordem_carregamento_romaneio, 0, n.ordem_carregamento, n.ordem_carregamento * -1) nulls last,
          n.sequencial_nota_saida, c.sequencial_nota_entrada
)SQL";

constexpr const char* kMoney = "#,###,###,##0.00";
constexpr const char* kCost = "#,###,###,##0.000";
constexpr const char* kPercent = " ,0.00%;- ,0.00%";
constexpr const char* kMoneySum = "###,###,##0.00";
constexpr const char* kCostSum = "###,###,##0.000";

using K = ColumnKind;

const RomaneioColumn kColumns[] = {
    {"CODIGO_EMPRESA", "Empresa", "Romaneio", K::Integer, "", false, "", true},
    {"SEQUENCIAL_ROMANEIO", "Romaneio", "Romaneio", K::Integer, "", false, "", true},
    {"DATA", "Data", "Romaneio", K::Date, "", false, "", true},
    {"DATA_ENTREGA", "Data Entrega", "Romaneio", K::Date, "", false, "", true},
    {"MES_ANO_EXTENSO", "Mês/Ano", "Romaneio", K::Text, "", false, "", true},
    {"UNIDADE_ORIGEM", "Unidade Origem", "Romaneio", K::Text, "", false, "", true},
    {"DESTINO_REGIAO_VENDA", "Destino/Região de Venda", "Romaneio", K::Text, "", false, "", true},
    {"UF_DO_CLIENTE", "UF", "Romaneio", K::Text, "", false, "", true},
    {"DESCRICAO_TIPO_TRANSPORTE", "Transporte", "Romaneio", K::Text, "", false, "", true},
    {"SEQUENCIAL_TRANSPORTADORA", "Código", "Romaneio", K::Integer, "", false, "", true},
    {"RAZAO_SOCIAL_TRANSPORTADORA", "Transportadora", "Romaneio", K::Text, "", false, "", true},
    {"PLACA_VEICULO", "Placa", "Veículo", K::Text, "", false, "", true},
    {"DESCRICAO_VEICULO", "Tipo", "Veículo", K::Text, "", false, "", true},
    {"CAPACIDADE_CARGA", "Capacidade Carga Veículo", "Carga", K::Number, kMoney, true, kMoneySum, true},
    {"PESO_BRUTO", "Peso Carga", "Carga", K::Number, kMoney, true, kMoneySum, true},
    {"PERCENTUAL_OCUPACAO", "%Ocupação", "Carga", K::Number, kPercent, false, "", true},
    {"TOTAL_ENTREGA", "Total Entregas", "Carga", K::Integer, "", true, "", true},
    {"KM_RODADO", "Km Rota", "Carga", K::Number, "", true, "", true},
    {"VALOR_CARGA", "Valor Carga", "Carga", K::Number, kMoney, true, kMoneySum, true},
    {"VALOR_FRETE", "Valor Frete ou Custo Veículo", "Frete", K::Number, kMoney, true, kMoneySum, true},
    {"VALOR_PAGO_CTE", "Frete Pago", "Frete", K::Number, kMoney, true, kMoneySum, true},
    {"DIFERENCA", "Diferença", "Frete", K::Number, kMoney, true, kMoneySum, true},
    {"PERCENTUAL_FRETE", "% Frete s/ NF", "Frete", K::Number, kPercent, false, "", true},
    {"CUSTO_FRETE", "Custo Frete R$/Kg", "Frete", K::Number, kCost, true, kCostSum, true},
    {"CUSTO_FRETE_TON", "Custo Frete R$/Ton", "Frete", K::Number, kCost, true, kCostSum, true},
};

} // namespace

QStringList romaneioStatement()
{
    return lines(kRomaneio);
}

QStringList notaSaidaStatement()
{
    return lines(kNotaSaida);
}

void bindFiltro(db::Query& query, const FiltroRomaneio& filtro)
{
    query.paramByName(QStringLiteral("SEQUENCIAL_TRANSPORTADORA")).setAsFloat(filtro.sequencialTransportadora);
    query.paramByName(QStringLiteral("DATA_INICIAL")).setAsDateTime(filtro.dataInicial);
    query.paramByName(QStringLiteral("DATA_FINAL")).setAsDateTime(filtro.dataFinal);
    query.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(filtro.codigoEmpresa);
    query.paramByName(QStringLiteral("CODIGO_VEICULO")).setAsFloat(filtro.codigoVeiculo);
}

std::span<const RomaneioColumn> romaneioColumns()
{
    return kColumns;
}

} // namespace cargas
