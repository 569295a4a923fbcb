// The upgrade in place of a server database of an earlier layout: the kept
// database of layout 4 (dates as day counts, amounts as doubles), restored
// and upgraded, gives the same files as a database made new with the same
// seed and day, and has its catalog.
#include "../server/ServerScratch.h"
#include "ProgramRun.h"

#include "db/engine/DayCount.h"
#include "db/server/ServerConnection.h"
#include "server/ServerBackup.h"
#include "server/ServerDatabase.h"
#include "server/ServerUpgrade.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// How the kept database was made (tests/fixtures/README.md).
const char* const kFixture = VELOR_FIXTURES "/server_layout4.velorbkp";
constexpr int kFixtureLoads = 40;
constexpr unsigned kFixtureSeed = 25;
const QDate kFixtureDay(2026, 12, 16);

ProgramRun run(const QStringList& args)
{
    RunOptions options;
    options.waitMs = 300000;
    return runProgram(VELOR_CLI, args, options);
}

// The kept database's roles, named after the database it was taken from;
// a restored copy keeps its grants and policies to them. They stay on the
// test cluster (two roles without login), since other tests of the run may
// be using them at the same time.
void makeFixtureRoles()
{
    server::PgConnection(testServerUri(), {})
        .exec("do $$ declare r text; begin "
              "foreach r in array array['velor_fixture_l4_admin', 'velor_fixture_l4_mesas'] loop "
              "begin execute format('create role %I nologin', r); exception when duplicate_object then null; end; "
              "end loop; end $$");
}

// The kept database restored into `scratch`.
void restoreFixture(const ScratchDatabase& scratch)
{
    server::restoreDatabase(QString::fromUtf8(kFixture), scratch.uri(), {});
}

int layoutOf(const ScratchDatabase& scratch)
{
    return scratch.connect().exec("select velor_host.velor_layout_version()").text(0, 0).toInt();
}

// Every column of the system's tables and views with its declared type, and
// every index and view definition: what a database made new has.
QString catalog(const ScratchDatabase& scratch)
{
    auto pg = scratch.connect();
    const char* const parts[] = {
        "select string_agg(table_schema || '.' || table_name || '.' || column_name || ' ' || "
        "format_type(a.atttypid, a.atttypmod) || case when is_nullable = 'NO' then ' not null' else '' end || "
        "coalesce(' default ' || column_default, ''), E'\\n' order by table_schema, table_name, ordinal_position) "
        "from information_schema.columns c join pg_attribute a "
        "on a.attrelid = format('%I.%I', table_schema, table_name)::regclass and a.attname = column_name "
        "where table_schema like 'velor%' and table_schema <> 'velor_host'",
        "select string_agg(indexdef, E'\\n' order by indexdef) from pg_indexes "
        "where schemaname like 'velor%' and schemaname <> 'velor_host'",
        "select string_agg(schemaname || '.' || viewname || ' ' || definition, E'\\n' order by viewname) "
        "from pg_views where schemaname like 'velor%' and schemaname <> 'velor_host'",
        "select string_agg(event_object_table || '.' || trigger_name || ' ' || event_manipulation, E'\\n' "
        "order by event_object_table, trigger_name, event_manipulation) "
        "from information_schema.triggers where trigger_schema like 'velor%'",
        // The routines with the rights they run with and their bodies (but
        // those that name the database's roles).
        "select string_agg(f, E'\\n' order by f) from (select n.nspname || '.' || p.proname || '(' || "
        "pg_get_function_identity_arguments(p.oid) || ') ' || p.prosecdef || ' ' || "
        "coalesce(array_to_string(p.proconfig, ','), '') || ' ' || md5(p.prosrc) f "
        "from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
        "where n.nspname like 'velor%' and n.nspname <> 'velor_host' "
        "and p.proname not in ('papel_admin', 'papel_mesas')) r",
    };
    QString out;
    for (const char* sql : parts)
        out += pg.exec(sql).text(0, 0) + u'\n';
    return out;
}

TEST(ServerUpgrade, TheKeptLayout4DatabaseUpgradedGivesTheFilesOfADatabaseMadeNew)
{
    ScratchDatabase kept, made;
    if (!kept.available())
        return;
    makeFixtureRoles();
    restoreFixture(kept);
    ASSERT_EQ(layoutOf(kept), 4);
    QStringList said;
    server::upgradeServerDatabase(kept.uri(), [&](const QString& line) { said << line; });
    EXPECT_EQ(layoutOf(kept), db::kServerLayoutVersion);
    EXPECT_TRUE(said.join(u'\n').contains("estrutura 4 para 5")) << said.join(u'\n').toStdString();

    embedded::DemoOptions options;
    options.seed = kFixtureSeed;
    options.referenceDay = db::toDayCount(kFixtureDay);
    server::createDatabase(made.uri(), kFixtureLoads, options);
    EXPECT_EQ(catalog(kept).toStdString(), catalog(made).toStdString());

    // The engine opens the upgraded database; the files are the same bytes.
    EXPECT_NO_THROW(server::openDatabase(kept.uri(), {}, {}));
    QTemporaryDir dir;
    const QString from = kFixtureDay.addYears(-1).toString("dd/MM/yyyy"), to = kFixtureDay.toString("dd/MM/yyyy");
    const struct {
        const char* name;
        QStringList args;
    } cases[] = {
        {"a year of loads", {"consulta", "--empresa", "0", "--de", from, "--ate", to, "--csv"}},
        {"a company's freight panel", {"painel", "--empresa", "1", "--de", from, "--ate", to, "--csv"}},
        {"varzelo text", {"imprimir", "--layout", "varzelo", "--ctrc", "345,1003", "--empresa", "1", "--texto"}},
        {"tombelha ESC/P", {"imprimir", "--layout", "tombelha", "--ctrc", "345,1003", "--empresa", "1", "--escp"}},
    };
    for (const auto& c : cases) {
        QByteArray outputs[2];
        const QString dbs[2] = {made.uri(), kept.uri()};
        for (int i = 0; i < 2; ++i) {
            const QString file = QDir(dir.path()).filePath(QString("saida%1").arg(i));
            const ProgramRun r = run(QStringList{c.args.front(), "--db", dbs[i]} + c.args.mid(1) + QStringList{file});
            ASSERT_EQ(r.code, 0) << c.name << ": " << r.err.toStdString();
            outputs[i] = fileBytes(file);
        }
        EXPECT_GT(outputs[0].count('\n'), 1) << c.name;
        EXPECT_EQ(outputs[1], outputs[0]) << c.name;
    }
}

// A current database is left as it is; a failed step leaves the old layout
// whole; a database of a newer layout, or without the schemas, is refused.
TEST(ServerUpgrade, ChangesNothingUnlessItCompletes)
{
    ScratchDatabase current, broken, newer, empty;
    if (!current.available())
        return;
    makeFixtureRoles();
    server::createDatabase(current.uri(), 0);
    const QString before = catalog(current);
    QStringList said;
    server::upgradeServerDatabase(current.uri(), [&](const QString& line) { said << line; });
    EXPECT_EQ(catalog(current).toStdString(), before.toStdString());
    EXPECT_TRUE(said.join(u'\n').contains("já está na estrutura")) << said.join(u'\n').toStdString();

    // A row the new type cannot hold stops the upgrade midway: nothing of
    // it stays.
    restoreFixture(broken);
    broken.connect().exec("update velor_ven.romaneio set valor_frete = 1e20 where sequencial_romaneio = 1001");
    const QString old = catalog(broken);
    const auto rowsOf = [](const ScratchDatabase& s) {
        return s.connect().exec("select count(*), sum(data) from velor_ven.romaneio").text(0, 1);
    };
    const QString oldRows = rowsOf(broken);
    EXPECT_THROW(server::upgradeServerDatabase(broken.uri(), {}), std::runtime_error);
    EXPECT_EQ(layoutOf(broken), 4);
    EXPECT_EQ(catalog(broken).toStdString(), old.toStdString());
    EXPECT_EQ(rowsOf(broken).toStdString(), oldRows.toStdString());

    server::createDatabase(newer.uri(), 0);
    newer.connect().exec(QStringLiteral("create or replace function velor_host.velor_layout_version() returns integer "
                                        "language sql as $$ select %1 $$")
                             .arg(db::kServerLayoutVersion + 1)
                             .toUtf8());
    const struct {
        const char* name;
        QString uri;
        const char* says;
    } refused[] = {
        {"a newer layout", newer.uri(), "versão mais nova"},
        {"no schemas", empty.uri(), "não contém os esquemas"},
    };
    for (const auto& c : refused) {
        try {
            server::upgradeServerDatabase(c.uri, {});
            ADD_FAILURE() << c.name << " was upgraded";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.says)) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
