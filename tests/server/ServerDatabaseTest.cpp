// The server database against the embedded one it mirrors: the same tables,
// columns, keys and indexes, the same demo rows for the same seed, creation
// that refuses a database already made, and the session rules of many
// workstations on one server.

#include "ServerScratch.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "embedded/EmbeddedDatabase.h"
#include "server/ServerDatabase.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Runs a plain query on an embedded connection's handle, row by row.
template <typename Fn>
void eachRow(sqlite3* db, const QString& sql, Fn fn)
{
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW)
        fn(st);
    sqlite3_finalize(st);
}

QString text(sqlite3_stmt* st, int col)
{
    const auto* t = sqlite3_column_text(st, col);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

struct Column {
    QString name;
    QString type;  // as the server declares it
    bool notNull = false;
    bool key = false;
};

// The server type an embedded declared type maps to: the host's own, a
// NUMBER(p,s) numeric of some precision and scale.
QString serverType(const QString& embeddedType)
{
    const QString t = embeddedType.toLower();
    if (t == "integer")
        return "bigint";
    if (t == "real")
        return "numeric";
    if (t == "date")
        return "timestamp(0)";
    if (t.startsWith("varchar2("))
        return "character varying(" + t.mid(9);
    return "?" + t;
}

// Whether the server's declared type is the one `expected` (serverType())
// stands for. The hand-off value and the summaries' weights (sums of
// quotients) are doubles on both engines; a load's kept amounts are sums of
// the scale the sum gives, as the consultation computes them.
bool sameType(const QString& table, const QString& column, const QString& expected, const QString& actual)
{
    if (expected == "numeric") {
        if ((table == "velor.velor_session_linha" && column == "n_value")
            || ((table == "velor_ven.resumo_pedido" || table == "velor_ven.resumo_romaneio") && column == "peso_bruto"))
            return actual == "double precision";
        if (table == "velor_ven.resumo_romaneio")
            return actual == "numeric";
        static const QRegularExpression decimal("^numeric\\(\\d+,\\d+\\)$");
        return decimal.match(actual).hasMatch();
    }
    return actual == expected;
}

// "schema.table" -> its columns, of every table of the embedded schema.
QMap<QString, QList<Column>> embeddedTables(sqlite3* conn)
{
    QMap<QString, QList<Column>> tables;
    for (const QString& schema : embedded::schemaNames()) {
        QStringList names;
        eachRow(
            conn,
            QString("select name from %1.sqlite_master where type = 'table' and name not like 'sqlite%'").arg(schema),
            [&](sqlite3_stmt* st) { names << text(st, 0); });
        for (const QString& t : names)
            eachRow(conn, QString("pragma %1.table_info(%2)").arg(schema, t), [&](sqlite3_stmt* st) {
                tables[schema + "." + t] << Column{text(st, 1), serverType(text(st, 2)), sqlite3_column_int(st, 3) != 0,
                                                   sqlite3_column_int(st, 5) != 0};
            });
    }
    return tables;
}

QMap<QString, QList<Column>> serverTables(server::PgConnection& pg)
{
    QMap<QString, QList<Column>> tables;
    const auto r = pg.exec(
        "select c.table_schema || '.' || c.table_name, c.column_name,"
        "       case when c.domain_name is not null then c.domain_schema || '.' || c.domain_name"
        "            when c.character_maximum_length is not null"
        "            then c.data_type || '(' || c.character_maximum_length || ')'"
        "            when c.data_type = 'timestamp without time zone' then 'timestamp(' || c.datetime_precision || ')'"
        "            when c.data_type = 'numeric' and c.numeric_precision is not null"
        "            then 'numeric(' || c.numeric_precision || ',' || c.numeric_scale || ')' else c.data_type end,"
        "       c.is_nullable = 'NO',"
        "       exists (select 1 from information_schema.key_column_usage k"
        "                 join information_schema.table_constraints tc using (constraint_schema, constraint_name)"
        "                where tc.constraint_type = 'PRIMARY KEY' and k.table_schema = c.table_schema"
        "                  and k.table_name = c.table_name and k.column_name = c.column_name)"
        "  from information_schema.columns c join information_schema.tables t using (table_schema, table_name)"
        " where c.table_schema like 'velor%' and c.table_schema <> 'velor_host' and t.table_type = 'BASE TABLE'"
        " order by 1, c.ordinal_position");
    for (int i = 0; i < r.rows(); ++i)
        tables[r.text(i, 0)] << Column{r.text(i, 1), r.text(i, 2), r.text(i, 3) == "t", r.text(i, 4) == "t"};
    return tables;
}

// "schema.index" -> "table(columns)", unique ones marked.
QMap<QString, QString> embeddedIndexes(sqlite3* conn)
{
    QMap<QString, QString> out;
    for (const QString& schema : embedded::schemaNames()) {
        QList<QPair<QString, QString>> indexes;
        eachRow(
            conn,
            QString("select name, tbl_name from %1.sqlite_master where type = 'index' and sql is not null").arg(schema),
            [&](sqlite3_stmt* st) { indexes << qMakePair(text(st, 0), text(st, 1)); });
        for (const auto& [index, table] : indexes) {
            QStringList cols;
            eachRow(conn, QString("pragma %1.index_info(%2)").arg(schema, index),
                    [&](sqlite3_stmt* st) { cols << text(st, 2); });
            bool unique = false;
            eachRow(conn, QString("pragma %1.index_list(%2)").arg(schema, table), [&](sqlite3_stmt* st) {
                if (text(st, 1) == index)
                    unique = sqlite3_column_int(st, 2) != 0;
            });
            out[schema + "." + index] = QString("%1%2(%3)").arg(unique ? "unique " : "", table, cols.join(","));
        }
    }
    return out;
}

QMap<QString, QString> serverIndexes(server::PgConnection& pg)
{
    QMap<QString, QString> out;
    const auto r = pg.exec(
        "select n.nspname || '.' || i.relname, case when x.indisunique then 'unique ' else '' end || t.relname || '(' "
        "||"
        "       (select string_agg(a.attname, ',' order by k.n) from unnest(x.indkey) with ordinality k(att, n)"
        "          join pg_attribute a on a.attrelid = t.oid and a.attnum = k.att) || ')'"
        "  from pg_index x join pg_class i on i.oid = x.indexrelid join pg_class t on t.oid = x.indrelid"
        "  join pg_namespace n on n.oid = t.relnamespace"
        " where n.nspname like 'velor%' and n.nspname <> 'velor_host' and not x.indisprimary");
    for (int i = 0; i < r.rows(); ++i)
        out[r.text(i, 0)] = r.text(i, 1);
    return out;
}

TEST(ServerDatabase, HoldsTheEmbeddedTablesColumnsKeysAndIndexes)
{
    ScratchDatabase scratch;
    if (!scratch.available())
        return;
    server::createDatabase(scratch.uri(), 0);
    auto pg = scratch.connect();
    auto conn = embedded::openMemoryDatabase();

    const auto expected = embeddedTables(conn->raw());
    const auto actual = serverTables(pg);
    EXPECT_EQ(expected.keys(), actual.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QList<Column> got = actual.value(it.key());
        ASSERT_EQ(got.size(), it->size()) << it.key().toStdString();
        for (int i = 0; i < got.size(); ++i) {
            const Column& e = it->at(i);
            const Column& a = got.at(i);
            EXPECT_EQ(a.name, e.name) << it.key().toStdString();
            EXPECT_TRUE(sameType(it.key(), e.name, e.type, a.type))
                << it.key().toStdString() << "." << e.name.toStdString() << ": " << a.type.toStdString();
            // A key column is never null on the server, as the host has it.
            EXPECT_EQ(a.notNull, e.notNull || e.key) << it.key().toStdString() << "." << e.name.toStdString();
            EXPECT_EQ(a.key, e.key) << it.key().toStdString() << "." << e.name.toStdString();
        }
    }
    EXPECT_EQ(serverIndexes(pg), embeddedIndexes(conn->raw()));

    const auto views = pg.exec("select table_schema || '.' || table_name from information_schema.views "
                               "where table_schema like 'velor%' and table_schema <> 'velor_host' order by 1");
    QStringList viewNames;
    for (int i = 0; i < views.rows(); ++i)
        viewNames << views.text(i, 0);
    EXPECT_EQ(viewNames, QStringList({"velor.velor_session", "velor_ven.peso_item_pedido", "velor_ven.v_entidade"}));
}

TEST(ServerDatabase, InitRefusesADatabaseHoldingAnySchemaAndTouchesNothing)
{
    ScratchDatabase scratch;
    if (!scratch.available())
        return;
    {
        auto pg = scratch.connect();
        pg.exec("create schema velor_fin; create table velor_fin.cliente (codigo_cliente bigint);"
                "insert into velor_fin.cliente values (1)");
    }
    try {
        server::createDatabase(scratch.uri(), 20);
        FAIL() << "a database with one of the schemas was accepted";
    } catch (const std::runtime_error& e) {
        const QString message = QString::fromUtf8(e.what());
        EXPECT_TRUE(message.contains("velor_fin") && message.contains("Nada foi alterado")) << e.what();
    }
    auto pg = scratch.connect();
    const auto schemas = pg.exec("select string_agg(nspname, ',' order by nspname) from pg_namespace "
                                 "where nspname like 'velor%'");
    EXPECT_EQ(schemas.text(0, 0), "velor_fin");
    EXPECT_EQ(pg.exec("select count(*) from velor_fin.cliente").text(0, 0), "1");
    EXPECT_EQ(pg.exec("select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace "
                      "where n.nspname = 'velor_fin'")
                  .text(0, 0),
              "1");
}

TEST(ServerDatabase, OpensAsTheUrisLoginElseTheGivenUserAndOnlyADatabaseOfTheSystem)
{
    ScratchDatabase scratch;
    if (!scratch.available())
        return;
    try {
        server::openDatabase(scratch.uri(), {}, {});
        ADD_FAILURE() << "a database without the schemas was opened";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("velor init")) << e.message().toStdString();
    }
    server::createDatabase(scratch.uri(), 0);
    QUrl withoutUser(scratch.uri());
    const QString admin = withoutUser.userName().toUpper();
    withoutUser.setUserName({});
    const struct {
        QString uri;
        QString user;
    } cases[] = {
        {scratch.uri(), "OUTRO"},         // the URI's login wins
        {withoutUser.toString(), admin},  // a host user name, folded as the server does
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::openDatabase(c.uri, c.user, {})->state().user, admin) << c.uri.toStdString();

    // A database of another build's layout (the first had no number) is
    // refused with what to do, before any statement fails on it.
    auto pg = scratch.connect();
    for (const char* older : {"create or replace function velor_host.velor_layout_version() returns integer "
                              "language sql as $$ select 1 $$",
                              "drop function velor_host.velor_layout_version()"}) {
        pg.exec(older);
        try {
            server::openDatabase(scratch.uri(), {}, {});
            ADD_FAILURE() << "a database of another layout was opened: " << older;
        } catch (const db::DatabaseError& e) {
            EXPECT_TRUE(e.message().contains("estrutura 1;") && e.message().contains("velor atualizar --db"))
                << e.message().toStdString();
        }
    }
}

TEST(ServerDatabase, AUriWithAPasswordIsRefusedWithoutEchoingIt)
{
    const struct {
        const char* uri;
        bool accepted;
    } cases[] = {
        {"postgresql://ana@servidor:5432/cargas", true},
        {"postgres://ana@servidor/cargas", true},
        {"postgresql://ana:Segredo9@servidor:5432/cargas", false},
        {"postgresql://ana@servidor/cargas?password=Segredo9", false},
        {"postgresql://ana@[::1/cargas", false},
        {"/var/lib/velor/banco", false},
    };
    for (const auto& c : cases) {
        try {
            server::checkUri(c.uri);
            EXPECT_TRUE(c.accepted) << c.uri;
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(c.accepted) << c.uri << ": " << e.what();
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains("Segredo9")) << e.what();
        }
        EXPECT_FALSE(server::displayName(QString::fromUtf8(c.uri)).contains("Segredo9")) << c.uri;
    }
}

// Per-table digests of every row, whatever the row order: numbers as their
// exact value, texts as they are, null apart from both.
using Digests = QMap<QString, QString>;

QString digestRows(QList<QByteArray> rows)
{
    std::sort(rows.begin(), rows.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QByteArray& r : rows)
        hash.addData(r + '\n');
    return QString::fromLatin1(hash.result().toHex());
}

bool isNumber(const QString& type)
{
    return type == "bigint" || type == "numeric" || type == "timestamp(0)";
}

QByteArray canonical(const QString& value, bool isNull, const QString& type)
{
    if (isNull)
        return "\\N";
    return isNumber(type) ? QByteArray::number(value.toDouble(), 'g', 17) : value.toUtf8();
}

// Tables whose rows the server keeps as its own (logins, role passwords,
// sessions, and the order and load summaries, whose values the server
// computes again with its own decimal arithmetic) are left out.
bool comparable(const QString& table)
{
    return table != "velor.usuario" && table != "velor.papel" && table != "velor.velor_session_linha"
           && table != "velor_ven.resumo_pedido" && table != "velor_ven.resumo_romaneio";
}

Digests embeddedDigests(sqlite3* conn, const QMap<QString, QList<Column>>& tables)
{
    Digests out;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (!comparable(it.key()))
            continue;
        QStringList names;
        for (const Column& c : *it)
            names << c.name;
        QList<QByteArray> rows;
        eachRow(conn, QString("select %1 from %2").arg(names.join(","), it.key()), [&](sqlite3_stmt* st) {
            QByteArray row;
            for (int i = 0; i < it->size(); ++i) {
                if (sqlite3_column_type(st, i) != SQLITE_NULL && isNumber(it->at(i).type))
                    row += QByteArray::number(sqlite3_column_double(st, i), 'g', 17) + '|';
                else
                    row += canonical(text(st, i), sqlite3_column_type(st, i) == SQLITE_NULL, it->at(i).type) + '|';
            }
            rows << row;
        });
        out[it.key()] = digestRows(rows);
    }
    return out;
}

Digests serverDigests(server::PgConnection& pg, const QMap<QString, QList<Column>>& tables)
{
    Digests out;
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        if (!comparable(it.key()))
            continue;
        // Dates as their day counts and decimals as doubles, as the engine
        // reads them.
        QStringList names;
        for (const Column& c : *it)
            names << (c.type == "timestamp(0)" ? "velor_host.day_count_of(" + c.name + ")"
                      : c.type == "numeric"    ? c.name + "::double precision"
                                               : c.name);
        const auto r = pg.exec(QString("select %1 from %2").arg(names.join(","), it.key()).toUtf8());
        QList<QByteArray> rows;
        for (int row = 0; row < r.rows(); ++row) {
            QByteArray line;
            for (int i = 0; i < it->size(); ++i)
                line += canonical(r.text(row, i), r.isNull(row, i), it->at(i).type) + '|';
            rows << line;
        }
        out[it.key()] = digestRows(rows);
    }
    return out;
}

TEST(ServerDatabase, DemoHoldsTheEmbeddedGeneratorsRowsForTheSameSeed)
{
    ScratchDatabase scratch;
    if (!scratch.available())
        return;
    embedded::DemoOptions options;
    options.loads = 200;
    options.seed = 424242;
    options.user = "DEMO";
    options.referenceDay = embedded::kDefaultReferenceDay;
    int lastProgress = -1;
    options.progress = [&](int pct) {
        EXPECT_GE(pct, lastProgress);
        lastProgress = pct;
    };
    server::createDatabase(scratch.uri(), options.loads, options);
    EXPECT_EQ(lastProgress, 100);

    auto conn = embedded::openMemoryDatabase("DEMO");
    options.progress = {};
    embedded::generateDemoData(*conn, options);
    const auto tables = embeddedTables(conn->raw());
    auto pg = scratch.connect();
    const Digests expected = embeddedDigests(conn->raw(), tables);
    const Digests actual = serverDigests(pg, tables);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(actual.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(pg.exec("select count(*) from velor_ven.romaneio").text(0, 0).toInt(), 200);
}

// The order summary after each change equals the weights summed afresh from
// the items and the orders' values: the triggers follow inserts, updates and
// deletes of items and products.
TEST(ServerDatabase, OrderSummaryFollowsItemsAndProducts)
{
    ScratchDatabase scratch;
    if (!scratch.available())
        return;
    embedded::DemoOptions options;
    options.seed = 31;
    options.referenceDay = embedded::kDefaultReferenceDay;
    server::createDatabase(scratch.uri(), 30, options);
    auto pg = scratch.connect();
    const char* mismatches =
        "select count(*) from (select sequencial_pedido, sum(peso_bruto) peso from velor_ven.peso_item_pedido "
        "group by sequencial_pedido) w full join velor_ven.resumo_pedido r using (sequencial_pedido) "
        "where abs(coalesce(r.peso_bruto, -1) - coalesce(w.peso, -1)) > 1e-9 "
        "or r.valor_pedido is distinct from velor_ven.valor_pedido(r.sequencial_pedido)";
    const char* firstItem = "(select min(sequencial_item_pedido) from velor_ven.item_pedido)";
    const char* lastItem = "(select max(sequencial_item_pedido) from velor_ven.item_pedido)";
    const struct {
        const char* name;
        QString change;
    } changes[] = {
        {"an item's quantity", QString("update velor_ven.item_pedido set quantidade_faturar = quantidade_faturar + 7, "
                                       "quantidade = quantidade + 7 where sequencial_item_pedido = %1").arg(firstItem)},
        {"an item moved to another order",
         QString("update velor_ven.item_pedido set sequencial_pedido = (select max(sequencial_pedido) from "
                 "velor_ven.pedido) where sequencial_item_pedido = %1").arg(firstItem)},
        {"a new item", QString("insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, "
                               "codigo_produto, quantidade, quantidade_faturar, quantidade_peso, tipo_unidade_medida, "
                               "preco_unitario, expedido, modo_embarque) select sequencial_item_pedido + 1000000, "
                               "sequencial_pedido, codigo_produto, quantidade, quantidade_faturar, quantidade_peso, "
                               "tipo_unidade_medida, preco_unitario, expedido, modo_embarque from velor_ven.item_pedido "
                               "where sequencial_item_pedido = %1").arg(lastItem)},
        {"an item deleted", QString("delete from velor_ven.item_pedido where sequencial_item_pedido = %1").arg(lastItem)},
        {"an item's price", QString("update velor_ven.item_pedido set preco_unitario = preco_unitario + 0.015 "
                                    "where sequencial_item_pedido = %1").arg(lastItem)},
        {"a unit product's weight", "update velor_ven.produto set peso_bruto = peso_bruto * 2, "
                                    "peso_liquido = peso_liquido * 2 where quantidade_caixa = 1"},
        {"a box product's size", "update velor_ven.produto set quantidade_caixa = quantidade_caixa + 1 "
                                 "where quantidade_caixa > 1"},
        {"a unit product deleted", "delete from velor_ven.produto where codigo_produto = (select min(codigo_produto) "
                                   "from velor_ven.produto where quantidade_caixa = 1)"},
    };
    ASSERT_GT(pg.exec("select count(*) from velor_ven.resumo_pedido").text(0, 0).toInt(), 0);
    ASSERT_EQ(pg.exec(mismatches).text(0, 0), "0");
    for (const auto& c : changes) {
        pg.exec(c.change.toUtf8());
        EXPECT_EQ(pg.exec(mismatches).text(0, 0), "0") << c.name;
    }
}

}  // namespace
