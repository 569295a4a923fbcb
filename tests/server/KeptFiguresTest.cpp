// What the server database keeps per load and per order, against the same
// figures computed afresh: after every kind of change to the rows behind a
// load, and when two transactions change rows of one load (or one order)
// one after the other.

#include "ServerScratch.h"

#include "CargasExpedidasSql.h"

#include "db/engine/Connection.h"
#include "embedded/EmbeddedDatabase.h"
#include "server/ServerDatabase.h"

#include <QElapsedTimer>
#include <QMap>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Every load's figures as the shipped-loads consultation groups them, over
// all rows: the lines of the load's orders of existing customers, the
// weight of its orders that are not cancelled, the freight of its received
// transport documents of model "57" (each once), and whether every row
// behind the load is of the load's company. Numbers keep the text the
// server gives them (their scale shows), the weight at 6 decimals.
const char* const kFromScratch = R"SQL(
with linhas as (
  select p.sequencial_romaneio,
         max(p.data_entrega) data_entrega,
         max(cl.uf) uf_do_cliente,
         sum(case when p.sequencial_pedido = (select min(p2.sequencial_pedido) from velor_ven.pedido p2
                                               where p2.sequencial_romaneio = p.sequencial_romaneio
                                                 and p2.codigo_cliente = p.codigo_cliente)
                  then 1 else 0 end) total_entrega,
         sum(case when ns.situacao = 'C' then 0
                  when ns.valor_total > 0 then ns.valor_total
                  else coalesce(rp.valor_pedido, 0) end) valor_carga
    from velor_ven.pedido p
    join velor_fin.cliente cl on cl.codigo_cliente = p.codigo_cliente
    left join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
    left join velor_ven.resumo_pedido rp on rp.sequencial_pedido = p.sequencial_pedido
   group by p.sequencial_romaneio
),
pesos as (
  select p.sequencial_romaneio, sum(rp.peso_bruto) peso_bruto
    from velor_ven.pedido p
    join velor_ven.resumo_pedido rp on rp.sequencial_pedido = p.sequencial_pedido
   where coalesce(p.situacao, 'A') <> 'C'
   group by p.sequencial_romaneio
),
nota_cte as (
  select d.sequencial_romaneio, sum(case when coalesce(ne.situacao, 'A') = 'C' then 0 else ne.valor_total end) cte
    from (select distinct ns.sequencial_romaneio, ned.sequencial_nota_entrada
            from velor_mat.nota_saida ns
            join velor_fin.cliente cl on cl.codigo_cliente = ns.codigo_cliente
            join velor_mat.nota_entrada_documentos ned on ned.nota_saida_relacionada = ns.sequencial_nota_saida
           where ned.np_numero_nota_fiscal_produtor is null
             and coalesce(ned.tipo, 'X') <> 'C') d
    join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = d.sequencial_nota_entrada
    join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd
   where m.codigo_modelo_documento = '57'
   group by d.sequencial_romaneio
),
empresas as (
  select p.sequencial_romaneio, p.codigo_empresa from velor_ven.pedido p
  union all
  select p.sequencial_romaneio, ns.codigo_empresa
    from velor_ven.pedido p join velor_mat.nota_saida ns on ns.sequencial_pedido = p.sequencial_pedido
  union all
  select ns.sequencial_romaneio, ns.codigo_empresa from velor_mat.nota_saida ns
  union all
  select ns.sequencial_romaneio, ne.codigo_empresa
    from velor_mat.nota_saida ns
    join velor_mat.nota_entrada_documentos ned on ned.nota_saida_relacionada = ns.sequencial_nota_saida
    join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = ned.sequencial_nota_entrada
)
select r.sequencial_romaneio, r.codigo_empresa,
       (select coalesce(min(case when e.codigo_empresa = r.codigo_empresa then 1 else 0 end), 1)
          from empresas e where e.sequencial_romaneio = r.sequencial_romaneio),
       l.data_entrega, l.uf_do_cliente, l.total_entrega, l.valor_carga, round(w.peso_bruto::numeric, 6), n.cte
  from linhas l
  join velor_ven.romaneio r on r.sequencial_romaneio = l.sequencial_romaneio
  left join pesos w on w.sequencial_romaneio = l.sequencial_romaneio
  left join nota_cte n on n.sequencial_romaneio = l.sequencial_romaneio
 order by 1
)SQL";

// Reads the same nine columns as kFromScratch's final select, in the same order and with the
// weight rounded the same way, so a kept row and a fresh row compare as equal text.
const char* const kKept = "select sequencial_romaneio, codigo_empresa, empresa_unica, data_entrega, uf_do_cliente, "
                          "total_entrega, valor_carga, round(peso_bruto::numeric, 6), cte_valor_total "
                          "from velor_ven.resumo_romaneio order by 1";

// Takes exactly nine columns, the count both kKept and kFromScratch select. A null cell reads as
// "null", so it differs from an empty text; cells are joined with '|'.
QStringList rowsOf(server::PgConnection& pg, const char* sql)
{
    const auto r = pg.exec(sql);
    QStringList rows;
    for (int i = 0; i < r.rows(); ++i) {
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << (r.isNull(i, c) ? QStringLiteral("null") : r.text(i, c));
        rows << cells.join(u'|');
    }
    return rows;
}

// The kept rows that differ from the figures computed afresh ("kept: ...")
// and the figures no kept row gives ("fresh: ..."); empty when they agree.
QString differences(server::PgConnection& pg)
{
    // Each row is looked up in the whole other list, so the comparison does not depend on row
    // order. A row counts as matched if any equal row exists on the other side.
    const QStringList kept = rowsOf(pg, kKept), fresh = rowsOf(pg, kFromScratch);
    QStringList out;
    for (const QString& k : kept)
        if (!fresh.contains(k))
            out << "kept:  " + k;
    for (const QString& f : fresh)
        if (!kept.contains(f))
            out << "fresh: " + f;
    return out.join(u'\n');
}

// Only the first cell of the first row is read; callers treat an empty result as "nothing found".
QString value(server::PgConnection& pg, const QString& sql)
{
    return pg.exec(sql.toUtf8()).text(0, 0);
}

// The shipped-loads consultation of every load of every company, each
// field with its declared and value types.
QStringList consultation(db::Connection& conn)
{
    // Every filter is passed as a Float. The zero filters and the date bounds from 0 to 100000
    // take in every load of every company.
    db::ParamValues p;
    p.set("sequencial_transportadora", {db::DataType::Float, 0.0});
    p.set("data_inicial", {db::DataType::Float, 0.0});
    p.set("data_final", {db::DataType::Float, 100000.0});
    p.set("codigo_empresa", {db::DataType::Float, 0.0});
    p.set("codigo_veiculo", {db::DataType::Float, 0.0});
    auto st = conn.prepare(cargas::romaneioStatement().join(u'\n'), p);
    QStringList rows;
    while (st->step()) {
        QStringList cells;
        // Each cell is written as name=declaredType/valueType:value, so a change of type shows up
        // as a difference even when the text agrees. sameField splits this at the first ':'.
        for (int i = 0; i < st->columnCount(); ++i)
            cells << QString("%1=%2/%3:%4")
                         .arg(st->columnName(i))
                         .arg(int(st->declaredType(i)))
                         .arg(int(st->valueType(i)))
                         .arg(st->value(i).toString());
        rows << cells.join(u'\t');
    }
    return rows;
}

// Whether two fields of the consultation agree: the same text, or for the
// weight (a sum of doubles, whose last digit follows the order the rows are
// added in) the same types and value to 1e-12.
bool sameField(const QString& kept, const QString& computed)
{
    if (kept == computed)
        return true;
    // section(':', 0, 0) is "PESO_BRUTO=declared/value", so both type numbers must match before
    // the values are compared.
    if (!kept.startsWith("PESO_BRUTO=") || kept.section(u':', 0, 0) != computed.section(u':', 0, 0))
        return false;
    const double a = kept.section(u':', 1).toDouble(), b = computed.section(u':', 1).toDouble();
    // The tolerance is relative, with a floor of 1: for a = 5000 the allowed gap is 5e-9, for a =
    // 0.3 it is 1e-12.
    return std::abs(a - b) <= 1e-12 * std::max(1.0, std::abs(a));
}

// The consultation reading the kept figures, and with every load computed
// by the statement itself (as for a load of mixed companies); empty when
// they agree, else the fields of the first row that differs.
QString consultationDifference(db::Connection& conn)
{
    // Reads the kept figures first, before the update below hides them.
    const QStringList kept = consultation(conn);
    conn.exec("begin");
    // Inside a transaction that is rolled back, every kept row is marked as of mixed companies, so
    // the statement computes each load itself. The rollback restores the rows for the next check.
    conn.exec("update velor_ven.resumo_romaneio set empresa_unica = 0");
    const QStringList computed = consultation(conn);
    conn.exec("rollback");
    if (kept.size() != computed.size())
        return QString("%1 rows read kept, %2 computed").arg(kept.size()).arg(computed.size());
    // Rows are compared by position, so both runs must return the loads in the same order.
    for (int i = 0; i < kept.size(); ++i) {
        const QStringList k = kept.at(i).split(u'\t'), c = computed.at(i).split(u'\t');
        QStringList out;
        for (int f = 0; f < std::min(k.size(), c.size()); ++f)
            if (!sameField(k.at(f), c.at(f)))
                out << "kept " + k.at(f) + ", computed " + c.at(f);
        // A row whose field counts differ is reported even when the shared fields agree.
        if (!out.isEmpty() || k.size() != c.size())
            return k.value(0) + ": " + out.join(QStringLiteral("; "));
    }
    return {};
}

// One scratch database for the whole suite, made once with 30 demo loads from seed 19. Both tests
// work on it, so the first test's changes are still there when the second runs; the second picks
// its rows afresh. s_db is created even with no server, so noServer can ask it, and each test
// returns at once when there is none.
class KeptFigures : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new ScratchDatabase;
        if (!s_db->available())
            return;
        embedded::DemoOptions demo;
        demo.seed = 19;
        demo.referenceDay = embedded::kDefaultReferenceDay;
        server::createDatabase(s_db->uri(), 30, demo);
    }
    static void TearDownTestSuite() { delete s_db; }
    static bool noServer() { return !s_db->available(); }

    static ScratchDatabase* s_db;
};
ScratchDatabase* KeptFigures::s_db = nullptr;

// A change of each kind, one after the other on the same rows, to each
// table the figures come from: the kept rows equal the figures computed
// afresh after every one, and the consultation reading them gives what it
// gives computing every load itself, field types included.
TEST_F(KeptFigures, EveryLoadsFiguresFollowEachChangeOfTheRowsBehindIt)
{
    if (noServer())
        return;
    // pg runs raw SQL and the from-scratch queries; engine is the program's own connection to the
    // same database, used for the consultation.
    auto pg = s_db->connect();
    auto engine = server::openDatabase(s_db->uri(), {}, {});
    ASSERT_EQ(differences(pg), "") << "as made by velor init";
    ASSERT_EQ(consultationDifference(*engine).toStdString(), "");
    // More than 20 rows guards against an empty consultation making both comparisons agree
    // trivially.
    ASSERT_GT(consultation(*engine).size(), 20);

    // The rows the changes work on: a load with freight documents and
    // several orders (A), another company's load (B), and their rows.
    QMap<QString, QString> ids;
    // A is the lowest-numbered load with kept freight and at least three orders, so the changes
    // below can cancel, move and renumber orders and documents and it still has rows left.
    ids["A"] = value(pg, "select r.sequencial_romaneio from velor_ven.resumo_romaneio r where r.cte_valor_total > 0 "
                         "and (select count(*) from velor_ven.pedido p where p.sequencial_romaneio = "
                         "r.sequencial_romaneio) >= 3 order by 1 limit 1");
    ASSERT_FALSE(ids["A"].isEmpty()) << "the demo has a load with freight documents and three orders";
    // B is the first load of another company than A's, the target of moves between loads and
    // companies.
    ids["B"] = value(pg, QString("select sequencial_romaneio from velor_ven.resumo_romaneio where codigo_empresa <> "
                                 "(select codigo_empresa from velor_ven.romaneio where sequencial_romaneio = %1) "
                                 "order by 1 limit 1")
                             .arg(ids["A"]));
    ASSERT_FALSE(ids["B"].isEmpty());
    // Each query may name ids picked before it in braces, so the order of picks matters: A1 needs
    // A, CA needs A1, DA needs NA, EN needs DA.
    const auto pick = [&](const char* name, const char* sql) {
        QString q = QString::fromUtf8(sql);
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            q.replace("{" + it.key() + "}", it.value());
        ids[name] = value(pg, q);
        ASSERT_FALSE(ids[name].isEmpty()) << name;
    };
    pick("A1", "select min(sequencial_pedido) from velor_ven.pedido where sequencial_romaneio = {A}");
    pick("A2", "select max(sequencial_pedido) from velor_ven.pedido where sequencial_romaneio = {A}");
    pick("B1", "select min(sequencial_pedido) from velor_ven.pedido where sequencial_romaneio = {B}");
    pick("EA", "select codigo_empresa from velor_ven.romaneio where sequencial_romaneio = {A}");
    pick("EB", "select codigo_empresa from velor_ven.romaneio where sequencial_romaneio = {B}");
    pick("CA", "select codigo_cliente from velor_ven.pedido where sequencial_pedido = {A1}");
    pick("CB", "select codigo_cliente from velor_ven.pedido where sequencial_pedido = {B1}");
    pick("NA", "select min(ns.sequencial_nota_saida) from velor_mat.nota_saida ns where ns.sequencial_romaneio = {A} "
               "and exists (select 1 from velor_mat.nota_entrada_documentos d "
               "where d.nota_saida_relacionada = ns.sequencial_nota_saida)");
    pick("NA2", "select max(sequencial_nota_saida) from velor_mat.nota_saida where sequencial_romaneio = {A}");
    pick("NB", "select min(sequencial_nota_saida) from velor_mat.nota_saida where sequencial_romaneio = {B}");
    pick("DA", "select min(sequencial_documento) from velor_mat.nota_entrada_documentos "
               "where nota_saida_relacionada = {NA}");
    pick("EN",
         "select sequencial_nota_entrada from velor_mat.nota_entrada_documentos where sequencial_documento = {DA}");
    pick("IT", "select min(i.sequencial_item_pedido) from velor_ven.item_pedido i join velor_ven.pedido p "
               "using (sequencial_pedido) where p.sequencial_romaneio = {B} and i.quantidade_faturar > 0");
    pick("CAT", "select min(sequencial_categoria_pedido) from velor_ven.categoria_pedido");
    pick("MOD",
         "select id_modelo_documento_efd from velor_fis.modelo_documento_efd where codigo_modelo_documento = '57'");
    pick("MOD2", "select min(id_modelo_documento_efd) from velor_fis.modelo_documento_efd "
                 "where codigo_modelo_documento <> '57'");
    // NEW is 1000 above the largest key of every table the changes insert into, so NEW, NEW + 1,
    // NEW + 5 and NEW + 7 clash with no existing row.
    pick("NEW", "select greatest((select max(sequencial_romaneio) from velor_ven.romaneio), "
                "(select max(sequencial_pedido) from velor_ven.pedido), "
                "(select max(sequencial_nota_saida) from velor_mat.nota_saida), "
                "(select max(sequencial_nota_entrada) from velor_mat.nota_entrada), "
                "(select max(codigo_cliente) from velor_fin.cliente), "
                "(select max(sequencial_documento) from velor_mat.nota_entrada_documentos)) + 1000");

    // The changes run in this order, and many rely on the ones before. The order of customer NEW
    // comes before that customer exists, and the customer is then renamed, renumbered to NEW + 1
    // and deleted. A1 is renumbered to NEW + 5 before a summary is made for NEW + 5, which uses on
    // conflict because a row may already be there. EN is renumbered, deleted and made again with
    // its old number. The transport model goes through the same renumber, delete and remake, and
    // load B is deleted and then made again under orders that still name it.
    const struct {
        const char* name;
        const char* sql;
    } changes[] = {
        {"a new load without orders",
         "insert into velor_ven.romaneio (sequencial_romaneio, codigo_empresa, data) values ({NEW}, {EA}, "
         "timestamp '2026-12-01 08:00:00')"},
        {"an order on the new load", "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, "
                                     "sequencial_romaneio, data_entrega) values ({NEW}, {EA}, {CA}, {NEW}, "
                                     "timestamp '2026-12-03 00:00:00')"},
        {"an order of a customer not made yet",
         "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, "
         "data_entrega) values ({NEW} + 1, {EA}, {NEW}, {NEW}, timestamp '2026-12-09 00:00:00')"},
        {"the customer made after its order",
         "insert into velor_fin.cliente (codigo_cliente, razao_social, uf) values ({NEW}, 'Cliente Novo', 'ZZ')"},
        {"a customer's state", "update velor_fin.cliente set uf = 'AA' where codigo_cliente = {NEW}"},
        {"a customer renumbered",
         "update velor_fin.cliente set codigo_cliente = {NEW} + 1 where codigo_cliente = {NEW}"},
        {"a customer deleted", "delete from velor_fin.cliente where codigo_cliente = {NEW} + 1"},
        {"a customer of invoices deleted", "delete from velor_fin.cliente where codigo_cliente = "
                                           "(select codigo_cliente from velor_mat.nota_saida where "
                                           "sequencial_nota_saida = {NA})"},
        {"an order's delivery date", "update velor_ven.pedido set data_entrega = data_entrega + interval '40 days' "
                                     "where sequencial_pedido = {A1}"},
        {"an order cancelled", "update velor_ven.pedido set situacao = 'C' where sequencial_pedido = {A2}"},
        {"an order of another company",
         "update velor_ven.pedido set codigo_empresa = {EB} where sequencial_pedido = {A1}"},
        {"an order moved to another load",
         "update velor_ven.pedido set sequencial_romaneio = {B} where sequencial_pedido = {A2}"},
        {"an order's customer", "update velor_ven.pedido set codigo_cliente = {CB} where sequencial_pedido = {A1}"},
        {"an order renumbered",
         "update velor_ven.pedido set sequencial_pedido = {NEW} + 5 where sequencial_pedido = {A1}"},
        {"an order deleted", "delete from velor_ven.pedido where sequencial_pedido = {NEW}"},
        {"an invoice cancelled", "update velor_mat.nota_saida set situacao = 'C' where sequencial_nota_saida = {NA2}"},
        {"an invoice's value", "update velor_mat.nota_saida set valor_total = valor_total + 10.25 "
                               "where sequencial_nota_saida = {NB}"},
        {"an invoice without value",
         "update velor_mat.nota_saida set valor_total = 0 where sequencial_nota_saida = {NB}"},
        {"an invoice of another company",
         "update velor_mat.nota_saida set codigo_empresa = {EB} where sequencial_nota_saida = {NA2}"},
        {"an invoice moved to another load",
         "update velor_mat.nota_saida set sequencial_romaneio = {B} where sequencial_nota_saida = {NA}"},
        {"an invoice's customer",
         "update velor_mat.nota_saida set codigo_cliente = {CB} where sequencial_nota_saida = {NA}"},
        {"an invoice moved to another order",
         "update velor_mat.nota_saida set sequencial_pedido = {B1} where sequencial_nota_saida = {NA2}"},
        {"an invoice renumbered",
         "update velor_mat.nota_saida set sequencial_nota_saida = {NEW} where sequencial_nota_saida = {NA}"},
        {"a new invoice", "insert into velor_mat.nota_saida (sequencial_nota_saida, codigo_empresa, codigo_cliente, "
                          "sequencial_romaneio, sequencial_pedido, sequencial_categoria_pedido, valor_total) "
                          "values ({NEW} + 1, {EA}, {CA}, {A}, {A2}, {CAT}, 1234.56)"},
        {"an invoice deleted", "delete from velor_mat.nota_saida where sequencial_nota_saida = {NB}"},
        {"an order's summary", "update velor_ven.resumo_pedido set peso_bruto = peso_bruto + 1.5, valor_pedido = "
                               "valor_pedido + 3 where sequencial_pedido = {B1}"},
        {"an order's summary made", "insert into velor_ven.resumo_pedido (sequencial_pedido, peso_bruto, valor_pedido) "
                                    "values ({NEW} + 5, 777.25, 99.99) on conflict (sequencial_pedido) do update "
                                    "set peso_bruto = 777.25, valor_pedido = 99.99"},
        {"an order's summary deleted", "delete from velor_ven.resumo_pedido where sequencial_pedido = {B1}"},
        {"an item of an order", "update velor_ven.item_pedido set quantidade_faturar = quantidade_faturar + 5, "
                                "quantidade = quantidade + 5 where sequencial_item_pedido = {IT}"},
        {"a document of the cancelled kind",
         "update velor_mat.nota_entrada_documentos set tipo = 'C' where sequencial_documento = {DA}"},
        {"a document back to its kind",
         "update velor_mat.nota_entrada_documentos set tipo = null where sequencial_documento = {DA}"},
        {"a document with a producer's invoice",
         "update velor_mat.nota_entrada_documentos set np_numero_nota_fiscal_produtor = 1 where nota_saida_relacionada "
         "in (select sequencial_nota_saida from velor_mat.nota_saida where sequencial_romaneio = {B})"},
        {"a document related to another invoice", "update velor_mat.nota_entrada_documentos set nota_saida_relacionada "
                                                  "= {NA2} where sequencial_documento = {DA}"},
        {"a document of another received invoice",
         "update velor_mat.nota_entrada_documentos set sequencial_nota_entrada = (select max(sequencial_nota_entrada) "
         "from velor_mat.nota_entrada) where sequencial_documento = {DA}"},
        {"a new document",
         "insert into velor_mat.nota_entrada_documentos (sequencial_documento, sequencial_nota_entrada, "
         "nota_saida_relacionada) values ({NEW}, {EN}, {NA2})"},
        {"a received invoice cancelled", "update velor_mat.nota_entrada set situacao = 'C' "
                                         "where sequencial_nota_entrada = {EN}"},
        {"a received invoice's value",
         "update velor_mat.nota_entrada set situacao = 'A', valor_total = valor_total + 7.5 "
         "where sequencial_nota_entrada = {EN}"},
        {"a received invoice of another company",
         "update velor_mat.nota_entrada set codigo_empresa = {EB} where sequencial_nota_entrada = {EN}"},
        {"a received document of another model",
         "update velor_mat.nota_entrada set id_modelo_documento_efd = {MOD2} where sequencial_nota_entrada = {EN}"},
        {"a received document back to the transport model",
         "update velor_mat.nota_entrada set id_modelo_documento_efd = {MOD} where sequencial_nota_entrada = {EN}"},
        {"a received invoice renumbered",
         "update velor_mat.nota_entrada set sequencial_nota_entrada = {NEW} where sequencial_nota_entrada = {EN}"},
        {"a received invoice deleted", "delete from velor_mat.nota_entrada where sequencial_nota_entrada = {NEW}"},
        {"a received invoice its documents name",
         "insert into velor_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, id_modelo_documento_efd, "
         "valor_total) values ({EN}, {EA}, {MOD}, 480.10)"},
        {"a document deleted", "delete from velor_mat.nota_entrada_documentos where sequencial_documento = {NEW}"},
        {"the transport model's code", "update velor_fis.modelo_documento_efd set codigo_modelo_documento = '99' where "
                                       "id_modelo_documento_efd = {MOD}"},
        {"the transport model's code back", "update velor_fis.modelo_documento_efd set codigo_modelo_documento = '57' "
                                            "where id_modelo_documento_efd = {MOD}"},
        {"the transport model renumbered", "update velor_fis.modelo_documento_efd set id_modelo_documento_efd = {NEW} "
                                           "where id_modelo_documento_efd = {MOD}"},
        {"the transport model deleted",
         "delete from velor_fis.modelo_documento_efd where id_modelo_documento_efd = {NEW}"},
        {"the transport model made again", "insert into velor_fis.modelo_documento_efd (id_modelo_documento_efd, "
                                           "codigo_modelo_documento, descricao) values ({MOD}, '57', 'CT-e')"},
        {"a load changing company",
         "update velor_ven.romaneio set codigo_empresa = {EA} where sequencial_romaneio = {B}"},
        {"a load renumbered",
         "update velor_ven.romaneio set sequencial_romaneio = {NEW} + 7 where sequencial_romaneio = {A}"},
        {"a load deleted", "delete from velor_ven.romaneio where sequencial_romaneio = {B}"},
        {"a load made for orders already there",
         "insert into velor_ven.romaneio (sequencial_romaneio, codigo_empresa, data) values ({B}, {EB}, "
         "timestamp '2026-11-20 10:00:00')"},
    };
    // Ids are substituted in each statement, which runs on its own on pg. Both checks follow every
    // change, so a kept figure that misses one kind of change is caught at that change, under its
    // name.
    for (const auto& c : changes) {
        QString sql = QString::fromUtf8(c.sql);
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            sql.replace("{" + it.key() + "}", it.value());
        try {
            pg.exec(sql.toUtf8());
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
            // A failed change is reported and its checks skipped; the later changes still run,
            // though some expect its effect.
            continue;
        }
        EXPECT_EQ(differences(pg).toStdString(), "") << c.name;
        EXPECT_EQ(consultationDifference(*engine).toStdString(), "") << c.name;
    }
    // The changes reached figures of every kind, a load of mixed companies
    // among them.
    EXPECT_NE(value(pg, "select count(*) from velor_ven.resumo_romaneio where empresa_unica = 0").toStdString(), "0");
    EXPECT_NE(value(pg, "select count(*) from velor_ven.resumo_romaneio where cte_valor_total > 0").toStdString(), "0");
}

// Waits until `pg`'s backend waits for a lock (true), for at most 10 s.
bool waitsForALock(server::PgConnection& watcher, int pid)
{
    // Polls pg_stat_activity through a third connection every 20 ms. A count of "1" means that
    // backend is in a lock wait. It gives false after 10 s.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
        if (value(watcher,
                  QString("select count(*) from pg_stat_activity where pid = %1 and wait_event_type = 'Lock'").arg(pid))
            == "1")
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Two transactions change rows of one load (or items of one order), the
// second while the first is open, or the second changes a row the first is
// linking to a load: the second waits, and once both commit the kept
// figures hold both changes.
TEST_F(KeptFigures, TwoTransactionsChangingOneLoadOrOrderLeaveBothChangesKept)
{
    if (noServer())
        return;
    auto watcher = s_db->connect();
    // The highest-numbered load with a kept row and at least two orders, so two transactions can
    // change two different orders of it.
    const QString load = value(watcher, "select sequencial_romaneio from velor_ven.pedido "
                                        "where sequencial_romaneio in (select sequencial_romaneio from "
                                        "velor_ven.resumo_romaneio) group by sequencial_romaneio "
                                        "having count(*) >= 2 order by 1 desc limit 1");
    // The highest-numbered order with at least two items to bill, for two transactions on two of
    // its items.
    const QString order = value(watcher, "select sequencial_pedido from velor_ven.item_pedido "
                                         "where quantidade_faturar > 0 group by sequencial_pedido "
                                         "having count(*) >= 2 order by 1 desc limit 1");
    ASSERT_FALSE(load.isEmpty());
    ASSERT_FALSE(order.isEmpty());
    // A customer without orders on the load, and an invoice of another
    // load whose received transport document is the one document of its kind.
    const QString customer = value(watcher, QString("select min(c.codigo_cliente) from velor_fin.cliente c where not "
                                                    "exists (select 1 from velor_ven.pedido p where p.codigo_cliente = "
                                                    "c.codigo_cliente and p.sequencial_romaneio = %1)")
                                                .arg(load));
    // One above the largest order number, for the order inserted in the third case.
    const QString newOrder = value(watcher, "select max(sequencial_pedido) + 1 from velor_ven.pedido");
    const QString company = value(
        watcher, QString("select codigo_empresa from velor_ven.romaneio where sequencial_romaneio = %1").arg(load));
    // The invoice's transport document is of model "57", not cancelled, without a producer's
    // invoice and of an existing customer, so its freight counts in nota_cte. It lies on another
    // load, so moving it changes two loads' figures.
    const QString invoice = value(
        watcher,
        QString("select min(ns.sequencial_nota_saida) from velor_mat.nota_saida ns "
                "join velor_mat.nota_entrada_documentos d on d.nota_saida_relacionada = ns.sequencial_nota_saida "
                "join velor_mat.nota_entrada ne on ne.sequencial_nota_entrada = d.sequencial_nota_entrada "
                "join velor_fis.modelo_documento_efd m on m.id_modelo_documento_efd = ne.id_modelo_documento_efd "
                "where m.codigo_modelo_documento = '57' and ne.situacao = 'A' and d.tipo is distinct from 'C' "
                "and d.np_numero_nota_fiscal_produtor is null and ns.sequencial_romaneio <> %1 "
                "and ns.codigo_cliente in (select codigo_cliente from velor_fin.cliente)")
            .arg(load));
    ASSERT_FALSE(customer.isEmpty());
    ASSERT_FALSE(invoice.isEmpty());
    // These subqueries are kept as text and run inside each statement, so they see the rows as
    // they are when that case runs, after the cases before it.
    const QString received = QString("(select min(sequencial_nota_entrada) from velor_mat.nota_entrada_documentos "
                                     "where nota_saida_relacionada = %1)")
                                 .arg(invoice);
    const QString first =
        QString("(select min(sequencial_pedido) from velor_ven.pedido where sequencial_romaneio = %1)").arg(load);
    const QString last = QString("(select max(sequencial_pedido) from velor_ven.pedido where sequencial_romaneio = %1)")
                             .arg(load);
    const QString firstItem = QString("(select min(sequencial_item_pedido) from velor_ven.item_pedido "
                                      "where sequencial_pedido = %1 and quantidade_faturar > 0)")
                                  .arg(order);
    const QString lastItem = QString("(select max(sequencial_item_pedido) from velor_ven.item_pedido "
                                     "where sequencial_pedido = %1 and quantidade_faturar > 0)")
                                 .arg(order);
    // The order's kept row against its items afresh.
    const QString orderDifference =
        QString(
            "select count(*) from velor_ven.resumo_pedido r where r.sequencial_pedido = %1 and "
            "(abs(coalesce(r.peso_bruto, -1) - coalesce((select sum(w.peso_bruto) from velor_ven.peso_item_pedido w "
            "where w.sequencial_pedido = %1), -1)) > 1e-9 "
            "or r.valor_pedido is distinct from velor_ven.valor_pedido(%1))")
            .arg(order);
    // Each case pairs a first change `one` with a second change `two` that must wait for it, and
    // an optional check that must give 0.
    const struct {
        const char* name;
        QString one, two;
        QString check;  // empty, or a count of kept rows that disagree
    } cases[] = {
        {"two orders of one load",
         QString(
             "update velor_ven.pedido set data_entrega = timestamp '2027-03-01 00:00:00' where sequencial_pedido = %1")
             .arg(first),
         QString("update velor_ven.pedido set situacao = 'C' where sequencial_pedido = %1").arg(last),
         {}},
        {"two items of one order",
         QString("update velor_ven.item_pedido set quantidade_faturar = quantidade_faturar + 11, "
                 "quantidade = quantidade + 11, preco_unitario = preco_unitario + 1 where sequencial_item_pedido = %1")
             .arg(firstItem),
         QString("update velor_ven.item_pedido set quantidade_faturar = quantidade_faturar + 13, "
                 "quantidade = quantidade + 13, preco_unitario = preco_unitario + 2 where sequencial_item_pedido = %1")
             .arg(lastItem),
         orderDifference},
        // The second finds its loads through rows the first is linking.
        {"a customer's state while an order of the customer joins a load",
         QString(
             "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente, sequencial_romaneio, "
             "data_entrega) values (%1, %2, %3, %4, timestamp '2027-03-02 00:00:00')")
             .arg(newOrder, company, customer, load),
         QString("update velor_fin.cliente set uf = 'ZY' where codigo_cliente = %1").arg(customer),
         {}},
        {"a received invoice's value while the invoice it pays moves to another load",
         QString("update velor_mat.nota_saida set sequencial_romaneio = %1 where sequencial_nota_saida = %2")
             .arg(load, invoice),
         QString(
             "update velor_mat.nota_entrada set valor_total = valor_total + 1000 where sequencial_nota_entrada = %1")
             .arg(received),
         {}},
    };
    // Fresh connections for each case; `one` begins and makes its change in one call and keeps its
    // transaction open.
    for (const auto& c : cases) {
        auto one = s_db->connect();
        auto two = s_db->connect();
        // The server process id of `two`, the one to find in pg_stat_activity.
        const int twoPid = PQbackendPID(two.raw());
        one.exec(("begin; " + c.one).toUtf8());
        two.exec("begin");
        // Sent without waiting for its result, so this thread can watch the statement block; 1
        // means the query was dispatched.
        ASSERT_EQ(PQsendQuery(two.raw(), c.two.toUtf8().constData()), 1) << c.name;
        EXPECT_TRUE(waitsForALock(watcher, twoPid)) << c.name << ": the second transaction did not wait";
        // The commit comes only after `two` was seen waiting, so the second statement really ran
        // against the first's uncommitted change.
        one.exec("commit");
        // The second statement ends once the first transaction is gone.
        bool failed = false;
        // Reads results until libpq gives null. Any result other than command OK marks the case
        // failed, and its commit and checks are skipped.
        while (PGresult* r = PQgetResult(two.raw())) {
            failed = failed || PQresultStatus(r) != PGRES_COMMAND_OK;
            if (failed)
                ADD_FAILURE() << c.name << ": " << PQresultErrorMessage(r);
            PQclear(r);
        }
        if (failed)
            continue;
        two.exec("commit");
        // With both transactions committed, every load's kept figures must match the fresh ones,
        // not just the load of this case.
        EXPECT_EQ(differences(watcher).toStdString(), "") << c.name;
        if (!c.check.isEmpty()) {
            EXPECT_EQ(value(watcher, c.check).toStdString(), "0") << c.name;
        }
    }
}

}  // namespace
