// The figures the database keeps per load for the shipped-loads
// consultation, so that a year's search reads one row per load instead of
// every order line behind it.
//
// velor_ven.resumo_romaneio holds, for each load with at least one order of
// an existing customer, what the consultation would compute from its rows:
// the latest delivery date and the greatest customer state of its orders,
// its deliveries (the lines of each customer's first order), its goods value
// (an invoice's total, 0 when cancelled, else the order's value), its weight
// (the per-order summary of its orders not cancelled) and the freight paid
// through received transport documents of model "57" (each document once, 0
// when cancelled). empresa_unica is 1 when every order, outgoing invoice and
// received document behind the load belongs to the load's company: only then
// does whoever may see the load see every row behind it, so that the kept
// figures are the ones that reader would compute.
//
// The triggers that keep the rows live in the connection's temporary schema:
// the figures join tables of several schema files, and SQLite lets only a
// temporary trigger reach beyond its own file. Every connection the system
// opens on a folder gets them (openFolder, and whatever makes the table); a
// program writing the files by other means bypasses them, as it bypasses the
// engine's functions.

#include "embedded/Internal.h"

#include "db/embedded/SqliteConnection.h"

#include <QStringList>

namespace embedded {

namespace {

const char* const kTable = R"SQL(
create table if not exists velor_ven.resumo_romaneio (
  sequencial_romaneio integer primary key,
  codigo_empresa integer,
  empresa_unica integer not null,
  data_entrega date,
  uf_do_cliente varchar2(2),
  total_entrega integer,
  valor_carga real,
  peso_bruto real,
  cte_valor_total real
);
create index if not exists velor_mat.ix_nota_saida_cliente on nota_saida (codigo_cliente);
)SQL";

// The rows of the loads the sub-select `loads` gives (one column), made
// anew. Plain SQLite but for SUM, which is the engine's decimal sum on every
// connection of the system, as in the consultation itself.
QString figuresOf(const QString& loads)
{
    return QStringLiteral(R"SQL(
delete from resumo_romaneio where sequencial_romaneio in (%1);
insert into resumo_romaneio (sequencial_romaneio, codigo_empresa, empresa_unica, data_entrega, uf_do_cliente,
                             total_entrega, valor_carga, peso_bruto, cte_valor_total)
select r.sequencial_romaneio, r.codigo_empresa,
       case when exists (select 1 from velor_ven.pedido p where p.sequencial_romaneio = r.sequencial_romaneio
                            and (p.codigo_empresa is null or p.codigo_empresa <> r.codigo_empresa))
              or exists (select 1 from velor_ven.pedido p
                           join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
                          where p.sequencial_romaneio = r.sequencial_romaneio
                            and (ns.codigo_empresa is null or ns.codigo_empresa <> r.codigo_empresa))
              or exists (select 1 from velor_mat.nota_saida ns where ns.sequencial_romaneio = r.sequencial_romaneio
                            and (ns.codigo_empresa is null or ns.codigo_empresa <> r.codigo_empresa))
              or exists (select 1 from velor_mat.nota_saida ns
                           join velor_mat.nota_entrada_documentos ned
                             on ned.nota_saida_relacionada = ns.sequencial_nota_saida
                           join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = ned.sequencial_nota_entrada
                          where ns.sequencial_romaneio = r.sequencial_romaneio
                            and (ne.codigo_empresa is null or ne.codigo_empresa <> r.codigo_empresa))
            then 0 else 1 end,
       l.data_entrega, l.uf_do_cliente, l.total_entrega, l.valor_carga,
       (select sum(rp.peso_bruto)
          from velor_ven.pedido p
          join velor_ven.resumo_pedido rp on rp.sequencial_pedido = p.sequencial_pedido
         where p.sequencial_romaneio = r.sequencial_romaneio
           and (p.situacao is null or p.situacao <> 'C')),
       (select sum(case when coalesce(ne.situacao, 'A') = 'C' then 0 else ne.valor_total end)
          from (select distinct ned.sequencial_nota_entrada
                  from velor_mat.nota_saida ns
                  join velor_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente
                  join velor_mat.nota_entrada_documentos ned on ned.nota_saida_relacionada = ns.sequencial_nota_saida
                 where ns.sequencial_romaneio = r.sequencial_romaneio
                   and ned.np_numero_nota_fiscal_produtor is null
                   and (ned.tipo is null or ned.tipo <> 'C')) d
          join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = d.sequencial_nota_entrada
          join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd
         where m.codigo_modelo_documento = '57')
  from (select p.sequencial_romaneio,
               max(p.data_entrega) data_entrega,
               max(cl.uf) uf_do_cliente,
               sum(case when not exists (select 1 from velor_ven.pedido p2
                                          where p2.sequencial_romaneio = p.sequencial_romaneio
                                            and p2.codigo_cliente = p.codigo_cliente
                                            and p2.sequencial_pedido < p.sequencial_pedido)
                        then 1 else 0 end) total_entrega,
               sum(case when ns.situacao = 'C' then 0
                        when ns.valor_total > 0 then ns.valor_total
                        else coalesce((select rp.valor_pedido from velor_ven.resumo_pedido rp
                                        where rp.sequencial_pedido = p.sequencial_pedido), 0) end) valor_carga
          from velor_ven.pedido p
          join velor_fin.cliente cl on cl.codigo_cliente = p.codigo_cliente
          left join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
         where p.sequencial_romaneio in (%1)
         group by p.sequencial_romaneio) l
  join velor_ven.romaneio r on r.sequencial_romaneio = l.sequencial_romaneio;
)SQL")
        .arg(loads);
}

// What each change of a source table touches: the loads reached from the
// changed row (`row` stands for old or new). Each table has its triggers
// after insert, after delete, and after an update of the columns listed.
struct Source {
    const char* name;     // the trigger's name, after tg_
    const char* table;    // schema.table
    const char* columns;  // the update trigger's columns
    const char* loads;    // the loads of one row, with `row.` for its columns
};

const Source kSources[] = {
    {"romaneio", "velor_ven.romaneio", "sequencial_romaneio, codigo_empresa", "select row.sequencial_romaneio"},
    {"pedido", "velor_ven.pedido",
     "sequencial_pedido, sequencial_romaneio, codigo_cliente, codigo_empresa, data_entrega, situacao",
     "select row.sequencial_romaneio"},
    {"cliente", "velor_fin.cliente", "codigo_cliente, uf",
     "select p.sequencial_romaneio from velor_ven.pedido p where p.codigo_cliente = row.codigo_cliente "
     "union select ns.sequencial_romaneio from velor_mat.nota_saida ns where ns.codigo_cliente = row.codigo_cliente"},
    {"nota_saida", "velor_mat.nota_saida",
     "sequencial_nota_saida, sequencial_pedido, sequencial_romaneio, codigo_cliente, codigo_empresa, situacao, "
     "valor_total",
     "select row.sequencial_romaneio "
     "union select p.sequencial_romaneio from velor_ven.pedido p where p.sequencial_pedido = row.sequencial_pedido"},
    {"resumo_pedido", "velor_ven.resumo_pedido", "sequencial_pedido, peso_bruto, valor_pedido",
     "select p.sequencial_romaneio from velor_ven.pedido p where p.sequencial_pedido = row.sequencial_pedido"},
    {"nota_entrada_documentos", "velor_mat.nota_entrada_documentos",
     "nota_saida_relacionada, sequencial_nota_entrada, np_numero_nota_fiscal_produtor, tipo",
     "select ns.sequencial_romaneio from velor_mat.nota_saida ns "
     "where ns.sequencial_nota_saida = row.nota_saida_relacionada"},
    {"nota_entrada", "velor_mat.nota_entrada",
     "sequencial_nota_entrada, codigo_empresa, situacao, valor_total, id_modelo_documento_efd",
     "select ns.sequencial_romaneio from velor_mat.nota_entrada_documentos ned "
     "join velor_mat.nota_saida ns on ns.sequencial_nota_saida = ned.nota_saida_relacionada "
     "where ned.sequencial_nota_entrada = row.sequencial_nota_entrada"},
    {"modelo_documento_efd", "velor_fis.modelo_documento_efd", "id_modelo_documento_efd, codigo_modelo_documento",
     "select ns.sequencial_romaneio from velor_mat.nota_entrada ne "
     "join velor_mat.nota_entrada_documentos ned on ned.sequencial_nota_entrada = ne.sequencial_nota_entrada "
     "join velor_mat.nota_saida ns on ns.sequencial_nota_saida = ned.nota_saida_relacionada "
     "where ne.id_modelo_documento_efd = row.id_modelo_documento_efd"},
};

QString loadsOf(const Source& s, const char* row)
{
    return QString::fromUtf8(s.loads).replace(QStringLiteral("row."), QString::fromLatin1(row) + u'.');
}

QString triggerName(const Source& s, char kind)
{
    return QStringLiteral("tg_%1_resumo_romaneio_%2").arg(QLatin1String(s.name)).arg(QLatin1Char(kind));
}

}  // namespace

bool keepsLoadFigures(db::SqliteConnection& conn)
{
    // The per-order summary the figures read too: an older folder may lack
    // it until keepForSpeed makes it.
    RawStatement present(conn.raw(), "select count(*) from velor_ven.sqlite_master "
                                     "where type = 'table' and name in ('resumo_romaneio', 'resumo_pedido')");
    return present.step() && present.column(0).toLongLong() == 2;
}

void installLoadFigureTriggers(db::SqliteConnection& conn)
{
    if (!keepsLoadFigures(conn))
        return;
    // Each source's triggers name the loads a row reaches; the one trigger
    // on that list makes their rows. One copy of the figures' SQL to parse
    // when the connection opens, not one per trigger.
    QString script = QStringLiteral("create temp table if not exists velor_romaneio_alterado "
                                    "(sequencial_romaneio integer);\n"
                                    "create temp trigger if not exists tg_romaneio_alterado "
                                    "after insert on velor_romaneio_alterado\nbegin%1"
                                    "delete from velor_romaneio_alterado;\nend;\n")
                         .arg(figuresOf(QStringLiteral("select new.sequencial_romaneio")));
    const auto mark = [](const QString& loads) {
        return QStringLiteral("\nbegin\ninsert into velor_romaneio_alterado (sequencial_romaneio) %1;\nend;\n").arg(loads);
    };
    for (const Source& s : kSources) {
        const QString table = QString::fromLatin1(s.table);
        script += QStringLiteral("create temp trigger if not exists %1 after insert on %2")
                      .arg(triggerName(s, 'i'), table)
                  + mark(loadsOf(s, "new"));
        script += QStringLiteral("create temp trigger if not exists %1 after update of %2 on %3")
                      .arg(triggerName(s, 'u'), QLatin1String(s.columns), table)
                  + mark(loadsOf(s, "old") + QStringLiteral(" union ") + loadsOf(s, "new"));
        script += QStringLiteral("create temp trigger if not exists %1 after delete on %2")
                      .arg(triggerName(s, 'd'), table)
                  + mark(loadsOf(s, "old"));
    }
    conn.exec(script);
}

void dropLoadFigureTriggers(db::SqliteConnection& conn)
{
    QString script;
    for (const Source& s : kSources)
        for (const char kind : {'i', 'u', 'd'})
            script += QStringLiteral("drop trigger if exists temp.%1;\n").arg(triggerName(s, kind));
    conn.exec(script);
}

void fillLoadFigures(db::SqliteConnection& conn)
{
    conn.exec(QString::fromUtf8(kTable));
    conn.exec(figuresOf(QStringLiteral("select sequencial_romaneio from velor_ven.romaneio")));
    installLoadFigureTriggers(conn);
}

}  // namespace embedded
