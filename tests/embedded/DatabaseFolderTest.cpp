/*
 * Tests creating and opening an embedded database folder through embedded::createDatabase and
 * embedded::openDatabase, each case in its own temporary folder under VELOR_TEST_OUT or the system
 * temp path. The cases check that a folder already holding a database is refused and left
 * unchanged, and that other files in a folder survive creation. They also check that a folder
 * missing a schema file will not open, that opening brings an older order summary up to date, that
 * logins are checked once users exist, and that the registered driver opens the folder named by
 * SERVER NAME.
 */
#include "TestSupport.h"

#include "embedded/EmbeddedDatabase.h"
#include "server/Databases.h"

#include "db/engine/DatabaseError.h"
#include "db/dataset/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString outDir()
{
    const QString base = qEnvironmentVariable("VELOR_TEST_OUT", QDir::tempPath());
    // mkpath makes sure the base exists so QTemporaryDir can create its folder inside it.
    QDir().mkpath(base);
    return base;
}

TEST(DatabaseFolder, CreateRefusesAFolderThatHoldsADatabase)
{
    QTemporaryDir dir(outDir() + "/embedded-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("db");
    embedded::createDatabase(folder, 0);
    {
        auto conn = embedded::openDatabase(folder, "VELOR", "");
        // A marker row is written before the schema file's bytes are taken, so the comparison
        // after the refused create covers real data.
        conn->exec("insert into velor_fis.empresa (codigo_empresa, razao_social) values (9, 'Marcador')");
    }
    const QByteArray before = [&] {
        QFile f(folder + "/velor_fis.db");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    try {
        embedded::createDatabase(folder, 5);
        FAIL() << "an existing database must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("já contém um banco de dados")) << e.what();
    }
    QFile f(folder + "/velor_fis.db");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The refused create left the file byte for byte as it was.
    EXPECT_EQ(f.readAll(), before);
    auto conn = embedded::openDatabase(folder, "VELOR", "");
    EXPECT_EQ(queryValue(*conn, "select count(*) from velor_ven.romaneio").toInt(), 0);
}

TEST(DatabaseFolder, CreateJoinsAFolderOfOtherFilesAndOpenRefusesAHalfMadeOne)
{
    QTemporaryDir dir(outDir() + "/embedded-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("db");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile note(folder + "/leiame.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write("fica") == 4);
    note.close();
    // The note stays: the folder holds one file per schema plus leiame.txt, and no .velor-init-*
    // entry is left beside it.
    embedded::createDatabase(folder, 2);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), embedded::schemaNames().size() + 1);
    EXPECT_TRUE(QDir(dir.path()).entryList({".velor-init-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_GT(queryValue(*embedded::openDatabase(folder, "VELOR", ""), "select count(*) from velor_ven.romaneio").toInt(),
              0);

    // Removing one schema file makes the folder incomplete, and open names the missing file.
    ASSERT_TRUE(QFile::remove(folder + "/velor.db"));
    try {
        embedded::openDatabase(folder, "VELOR", "");
        FAIL() << "a folder without every schema must not open";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("incompleto") && e.message().contains("velor.db")) << e.message().toStdString();
    }
}

// A database made before the per-order summary existed, or before it held
// the order's value, gets the current one, filled from its items and kept
// from then on, when it is opened.
TEST(DatabaseFolder, OpenBringsTheOrderSummaryOfAnOlderDatabaseUpToDate)
{
    // Drops every summary trigger, the view and the table, so this older shape has no summary at
    // all.
    const char* const dropSummary =
        "drop trigger velor_ven.tg_item_pedido_resumo_i; drop trigger velor_ven.tg_item_pedido_resumo_u;"
        "drop trigger velor_ven.tg_item_pedido_resumo_d; drop trigger velor_ven.tg_produto_resumo_i;"
        "drop trigger velor_ven.tg_produto_resumo_u; drop trigger velor_ven.tg_produto_resumo_d;"
        "drop view velor_ven.peso_item_pedido; drop table velor_ven.resumo_pedido;";
    const struct {
        const char* name;
        // Script that turns a fresh database into an older one; the second case recreates the
        // summary with only peso_bruto, set to 1 for every order.
        QString olderShape;
    } cases[] = {
        {"no summary", dropSummary},
        {"weight only", QString(dropSummary) + "create table velor_ven.resumo_pedido (sequencial_pedido integer "
                                               "primary key, peso_bruto real); insert into velor_ven.resumo_pedido "
                                               "select sequencial_pedido, 1 from velor_ven.pedido;"},
    };
    // Counts orders whose summary weight differs from the sum of their items' weights by more than
    // 1e-9, with -1 standing for a missing value, or whose summary value differs from
    // valor_pedido. 0 means every summary matches.
    const QString differing =
        "select count(*) from velor_ven.pedido p "
        "left join velor_ven.resumo_pedido r on r.sequencial_pedido = p.sequencial_pedido "
        "where abs(nvl(r.peso_bruto, -1) - nvl((select sum(w.peso_bruto) from velor_ven.peso_item_pedido w "
        "                                       where w.sequencial_pedido = p.sequencial_pedido), -1)) > 1e-9 "
        "   or nvl(r.valor_pedido, 0) <> velor_ven.valor_pedido(p.sequencial_pedido)";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir(outDir() + "/embedded-XXXXXX");
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.filePath("db");
        embedded::createDatabase(folder, 20);
        {
            // A plain db::Connection writes the older shape as is; null item weights are set to 0
            // as well.
            auto conn = db::Connection::open(folder, embedded::schemaNames(), false);
            conn->exec(c.olderShape + "update velor_ven.item_pedido set quantidade_peso = 0 "
                                      "where quantidade_peso is null;");
        }
        auto conn = embedded::openDatabase(folder, "VELOR", "");
        EXPECT_GT(queryValue(*conn, "select count(*) from velor_ven.resumo_pedido where peso_bruto > 0").toInt(), 0);
        EXPECT_GT(queryValue(*conn, "select count(*) from velor_ven.resumo_pedido where valor_pedido > 0").toInt(), 0);
        EXPECT_EQ(queryValue(*conn, differing).toInt(), 0);
        // Weights and prices change after opening, and the summaries must still match, which shows
        // they are kept up from then on.
        conn->exec("update velor_ven.item_pedido set quantidade_peso = quantidade_peso + 1 where quantidade_peso > 0");
        conn->exec("update velor_ven.item_pedido set preco_unitario = preco_unitario + 0.015 "
                   "where sequencial_item_pedido % 3 = 0");
        EXPECT_EQ(queryValue(*conn, differing).toInt(), 0);
    }
}

TEST(DatabaseFolder, LoginIsCheckedOnceUsersAreDefined)
{
    QTemporaryDir dir(outDir() + "/embedded-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("db");
    // The login and passwords come from the environment only while createDatabase runs and are
    // unset before any open.
    qputenv("VELOR_DB_USER", "operador");
    qputenv("VELOR_DB_PASSWORD", "Segredo1");
    qputenv("VELOR_ROLE_PASSWORD", "Papel1");
    embedded::createDatabase(folder, 3);
    qunsetenv("VELOR_DB_USER");
    qunsetenv("VELOR_DB_PASSWORD");
    qunsetenv("VELOR_ROLE_PASSWORD");

    // A wrong password or an unknown user is refused; the user name matches without case, and
    // state reports it upper case.
    EXPECT_THROW(embedded::openDatabase(folder, "OPERADOR", "errada"), db::DatabaseError);
    EXPECT_THROW(embedded::openDatabase(folder, "OUTRO", "Segredo1"), db::DatabaseError);
    auto conn = embedded::openDatabase(folder, "operador", "Segredo1");
    EXPECT_EQ(conn->state().user, "OPERADOR");
    conn->execute("SET ROLE VELOR_USER IDENTIFIED BY Papel1");
    // The demo user of a database created with a login is that login.
    EXPECT_EQ(queryValue(*conn, "select VELOR.PERMISSAO_EMPRESA(1) from dual").toInt(), 1);
    EXPECT_GT(queryValue(*conn, "select count(*) from velor_ven.romaneio").toInt(), 0);
}

TEST(DatabaseFolder, DriverOpensTheFolderNamedByServerName)
{
    QTemporaryDir dir(outDir() + "/embedded-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("db");
    embedded::createDatabase(folder, 0);
    // registerDriver adds an ORACLE driver to the default session, whose SERVER NAME line carries
    // the folder path; the user comes back upper case.
    server::registerDriver();
    auto& session = db::Session::defaultSession();
    ASSERT_TRUE(session.hasDriver("ORACLE"));
    auto handle = session.openConnection("ORACLE", {"SERVER NAME=" + folder, "USER NAME=velor", "PASSWORD="});
    db::Connection& conn = session.connection(handle);
    EXPECT_EQ(conn.state().user, "VELOR");
    EXPECT_EQ(queryValue(conn, "select count(*) from velor_fis.modelo_documento_efd where codigo_modelo_documento = '57'").toInt(), 1);
    session.closeConnection(handle);
}

} // namespace
