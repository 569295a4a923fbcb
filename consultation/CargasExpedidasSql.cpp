// The shipped-loads statements are written in the host database's dialect
// (decode, nvl, trunc, ANSI joins, WITH sub-results) and run unchanged on the
// host and, through the engine's translation, on the embedded database.

#include "CargasExpedidasSql.h"

#include "db/Query.h"

namespace cargas {

namespace {

// Splits a raw statement into the query's lines.
QStringList lines(const char* text)
{
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

// Sub-results:
// - cargas: the loads of the company, carrier and period filters (the
//   vehicle filter belongs to the load lines alone). The plain range on
//   r.data only lets the date index drive the search; trunc(r.data) between
//   the two days is the filter.
// - carga_romaneio: capacity and weight per carrier and load. Capacity comes
//   from the fleet record of an own-fleet vehicle, else (own fleet without
//   record, third party) from the carrier; other transport types get none.
//   Weight comes from the items to invoice of the load's orders that are not
//   cancelled, read in one pass: single-unit products by quantidade_peso, or,
//   when it is zero, by quantity (0 for shipped loose items); box products,
//   per box size and unit product of the same material, by their whole
//   boxes and remaining units at that unit product's gross weight. A part
//   that weighs nothing known gives no weight row.
// - nota_cte: freight paid per load, each received transport document of
//   model "57" counted once per load, 0 when the document is cancelled.
// - romaneios: one line per load, order and outgoing invoice of the order
//   (one line for an order without invoice), with the vehicle filter and the
//   joins that decide which loads appear (carrier, company, each order's
//   customer); each line carries its deliveries (the first line of a
//   customer carries the lines of its order), its goods value, its delivery
//   date and its customer's state.
// The weight and paid-freight parts reach orders and invoices through a
// cross join from cargas, restricted in their WHERE: the same rows as an
// inner join, and the period's loads stay in the outer loop whatever the
// engine guesses, so the cost follows the loads of the period.
// The final step gathers the lines, capacity and weight, and paid freight of
// each load in one grouping (a load without lines, shut out by the vehicle
// filter or by having no orders, is dropped), takes the load-level columns
// from the load's own row and its carrier, company, region and fleet
// record, and derives the ratios, each rounded to 4 decimals before it is
// scaled. Grouping instead of joining the computed sub-results keeps the
// cost linear: the engine has no index on a computed result, so a join
// between two of them compares every pair. The outer round of a scaled
// ratio only drops the binary residue of the product, which the host's
// decimal arithmetic does not have. The driver and the delivery sector,
// which add nothing to the figures, are not joined.
const char* const kRomaneio = R"SQL(
with cargas as (
  select r.sequencial_romaneio, r.codigo_empresa, r.data, r.sequencial_transportadora, r.codigo_veiculo,
         r.placa_veiculo, r.tipo_transporte, r.sequencial_regiao_venda, r.km_inicial, r.km_final, r.valor_frete
    from velor_ven.romaneio r
   where r.data >= :data_inicial
     and r.data < :data_final + 1
     and trunc(r.data) between :data_inicial and :data_final
     and r.sequencial_transportadora = decode(nvl(:sequencial_transportadora,0),0,r.sequencial_transportadora,:sequencial_transportadora)
     and r.codigo_empresa in (select emp.codigo_empresa
                                from velor_fis.empresa emp
                               where emp.codigo_empresa = decode(nvl(:codigo_empresa,0),0,emp.codigo_empresa,:codigo_empresa)
                                 and decode(nvl(:codigo_empresa,0),0,VELOR.PERMISSAO_EMPRESA(emp.codigo_empresa),1) = 1)
),
carga_romaneio as (
  select x.sequencial_transportadora, x.sequencial_romaneio,
         sum(x.peso_bruto) peso_bruto, sum(x.capacidade_carga) capacidade_carga
    from (select 0 peso_bruto, eq.capacidade_carga capacidade_carga, c.sequencial_transportadora, c.sequencial_romaneio
            from cargas c
            join velor_fro.equipamento eq on eq.codigo_equipamento = c.codigo_veiculo
           where c.tipo_transporte = 'PR'
          union all
          select 0 peso_bruto, t.capacidade_carga capacidade_carga, c.sequencial_transportadora, c.sequencial_romaneio
            from cargas c
            join velor_ven.transportadora t on t.sequencial_transportadora = c.sequencial_transportadora
           where c.tipo_transporte = 'TE'
              or (c.tipo_transporte = 'PR'
                  and not exists (select 1 from velor_fro.equipamento eq
                                   where eq.codigo_equipamento = c.codigo_veiculo))
          union all
          select w.peso_bruto, 0 capacidade_carga, w.sequencial_transportadora, w.sequencial_romaneio
            from (select b.sequencial_transportadora, b.sequencial_romaneio,
                         case when b.quantidade_caixa = 1 then b.peso_unidades
                              else case when trunc(b.quantidade / b.quantidade_caixa) > 0
                                        then trunc(b.quantidade / b.quantidade_caixa) * b.peso_bruto else 0 end
                                 + case when (b.quantidade / b.quantidade_caixa - trunc(b.quantidade / b.quantidade_caixa))
                                             * b.quantidade_caixa > 0
                                        then (b.quantidade / b.quantidade_caixa - trunc(b.quantidade / b.quantidade_caixa))
                                             * b.quantidade_caixa * b.peso_bruto / b.quantidade_caixa
                                        else 0 end
                         end peso_bruto
                    from (select c.sequencial_transportadora, c.sequencial_romaneio, pr.quantidade_caixa,
                                 prp.peso_bruto, prp.peso_liquido, prp.volume,
                                 sum(case when pr.quantidade_caixa = 1 and i.expedido in (0, 1) then
                                       case when i.quantidade_peso <> 0 then i.quantidade_peso
                                            when i.quantidade_peso = 0 and i.expedido = 1 and i.modo_embarque = 'L' then 0
                                            when i.quantidade_peso = 0 and i.tipo_unidade_medida = 'P' then i.quantidade
                                            when i.quantidade_peso = 0 then i.quantidade * pr.peso_liquido
                                       end
                                     end) peso_unidades,
                                 sum(i.quantidade_faturar) quantidade
                            from cargas c
                           cross join velor_ven.pedido p
                            join velor_ven.item_pedido i on i.sequencial_pedido = p.sequencial_pedido
                            join velor_ven.produto pr on pr.codigo_produto = i.codigo_produto
                            left join velor_ven.produto prp on prp.codigo_material = pr.codigo_material
                                                           and prp.quantidade_caixa = 1
                                                           and pr.quantidade_caixa <> 1
                           where p.sequencial_romaneio = c.sequencial_romaneio
                             and nvl(p.situacao,'A') <> 'C'
                             and i.quantidade_faturar > 0
                           group by c.sequencial_transportadora, c.sequencial_romaneio, pr.quantidade_caixa,
                                    prp.peso_bruto, prp.peso_liquido, prp.volume) b) w
           where w.peso_bruto is not null) x
   group by x.sequencial_transportadora, x.sequencial_romaneio
),
nota_cte as (
  select d.sequencial_romaneio, sum(d.cte_valor_total) cte_valor_total
    from (select m.codigo_modelo_documento, ne.especie, ne.serie, ne.nota_entrada, ne.data_emissao, ne.valor_total,
                 ne.situacao, ne.sequencial_nota_entrada, ns.sequencial_romaneio,
                 decode(nvl(ne.situacao,'A'),'C',0,ne.valor_total)cte_valor_total
            from cargas c
           cross join velor_mat.nota_saida ns
            join velor_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente
            join velor_mat.nota_entrada_documentos ned on ned.nota_saida_relacionada = ns.sequencial_nota_saida
            join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = ned.sequencial_nota_entrada
            join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd
           where ns.sequencial_romaneio = c.sequencial_romaneio
             and m.codigo_modelo_documento = '57'
             and ned.np_numero_nota_fiscal_produtor is null
             and nvl(ned.tipo,'X') <> 'C'
           group by m.codigo_modelo_documento, ne.especie, ne.serie, ne.nota_entrada, ne.data_emissao, ne.valor_total,
                    ne.situacao, ne.sequencial_nota_entrada, ns.sequencial_romaneio) d
   group by d.sequencial_romaneio
),
romaneios as (
  select c.sequencial_romaneio,
         p.data_entrega,
         cl.uf uf_do_cliente,
         case when row_number() over (partition by c.sequencial_romaneio, p.codigo_cliente
                                      order by p.sequencial_pedido, ns.sequencial_nota_saida) = 1
              then count(*) over (partition by p.sequencial_pedido)
              else 0 end total_entrega,
         case when nvl(ns.situacao,'A') = 'C' then 0
              when ns.valor_total > 0 then ns.valor_total
              else velor_ven.valor_pedido(p.sequencial_pedido) end valor_carga
    from cargas c
    join velor_ven.transportadora t on t.sequencial_transportadora = c.sequencial_transportadora
    join velor_fis.empresa emp on emp.codigo_empresa = c.codigo_empresa
    join velor_ven.pedido p on p.sequencial_romaneio = c.sequencial_romaneio
    join velor_fin.cliente cl on cl.codigo_cliente = p.codigo_cliente
    left join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
   where c.codigo_veiculo = decode(nvl(:codigo_veiculo,0),0,c.codigo_veiculo,:codigo_veiculo)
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
               f.data_entrega,
               r.codigo_empresa,
               emp.cidade unidade_origem,
               rv.nome destino_regiao_venda,
               r.sequencial_regiao_venda,
               rv.nome regiao_venda_descricao,
               concat(concat(r.sequencial_regiao_venda, ' - '), rv.nome) descricao_regiao_venda,
               f.uf_do_cliente,
               r.tipo_transporte,
               decode(r.tipo_transporte,'TE','Terceiros','Próprio') descricao_tipo_transporte,
               r.sequencial_transportadora,
               tr.razao_social razao_social_transportadora,
               concat(concat(r.sequencial_transportadora, ' - '), tr.razao_social) descricao_transportadora,
               r.codigo_veiculo, r.placa_veiculo,
               eq.codigo_equipamento, eq.codigo_marca, eq.codigo_tipo, eq.codigo_modelo, eq.codigo_grupo,
               eq.codigo_proprietario,
               tf.descricao descricao_veiculo,
               f.capacidade_carga, f.peso_bruto,
               r.km_final - r.km_inicial km_rodado,
               f.total_entrega,
               r.km_final km_rota,
               f.valor_carga,
               nvl(r.valor_frete,0) valor_frete,
               nvl(f.cte_valor_total,0) valor_pago_cte
          from (select u.sequencial_romaneio,
                       max(u.data_entrega) data_entrega, max(u.uf_do_cliente) uf_do_cliente,
                       sum(u.total_entrega) total_entrega, sum(u.valor_carga) valor_carga,
                       sum(u.capacidade_carga) capacidade_carga, sum(u.peso_bruto) peso_bruto,
                       sum(u.cte_valor_total) cte_valor_total, sum(u.linha) linhas
                  from (select l.sequencial_romaneio, l.data_entrega, l.uf_do_cliente, l.total_entrega,
                               nvl(l.valor_carga,0) valor_carga, null capacidade_carga, null peso_bruto,
                               null cte_valor_total, 1 linha
                          from romaneios l
                        union all
                        select cr.sequencial_romaneio, null, null, null, null, cr.capacidade_carga, cr.peso_bruto,
                               null, 0
                          from carga_romaneio cr
                        union all
                        select nc.sequencial_romaneio, null, null, null, null, null, null, nc.cte_valor_total, 0
                          from nota_cte nc) u
                 group by u.sequencial_romaneio) f
          join velor_ven.romaneio r on r.sequencial_romaneio = f.sequencial_romaneio
          join velor_ven.transportadora tr on tr.sequencial_transportadora = r.sequencial_transportadora
          join velor_fis.empresa emp on emp.codigo_empresa = r.codigo_empresa
          left join velor_fin.regiao_venda rv on rv.sequencial_regiao_venda = r.sequencial_regiao_venda
          left join velor_fro.equipamento eq on eq.codigo_equipamento = r.codigo_veiculo
          left join velor_fro.tipo_frota tf on tf.codigo_tipo = eq.codigo_tipo
         where f.linhas > 0) t
 order by t.data_entrega nulls last, t.data nulls last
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
