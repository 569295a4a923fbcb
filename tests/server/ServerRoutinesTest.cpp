// What the server database keeps per session, as the engine's driver calls
// its routines (schema.pkg__name), and the rules of many workstations on one
// server: private hand-off rows, a posting's queued reasons, committed rows
// seen by others, reads never blocked by another's writes. The routines'
// meaning on both engines is in the embedded tests' routine cases.

#include "ServerScratch.h"

#include "server/ServerDatabase.h"

#include <QElapsedTimer>

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Every case shares one scratch database, built once in SetUpTestSuite and dropped in
// TearDownTestSuite. Each case therefore clears the rows it wrote before it returns, so later
// cases start from the same contents.
class ServerRoutines : public ::testing::Test {
protected:
    // s_db is created even when no server is configured, so noServer() can always dereference it.
    // server::createDatabase runs only when ScratchDatabase found a URI.
    static void SetUpTestSuite()
    {
        s_db = new ScratchDatabase;
        if (s_db->available())
            server::createDatabase(s_db->uri(), 0);
    }
    // Deleting the ScratchDatabase drops the database and its roles in its destructor, so this
    // must run after every connection a case opened has gone out of scope.
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    // Without a test server the cases have nothing to run on.
    static bool noServer() { return !s_db->available(); }
    // Runs the statement and returns the first column of the first row as text. Every check below
    // compares against this one value.
    static QString value(server::PgConnection& pg, const char* sql, const QStringList& params = {})
    {
        return pg.exec(sql, params).text(0, 0);
    }
    // Shared by all cases of the suite. It is set between suite setup and teardown, and null
    // outside them.
    static ScratchDatabase* s_db;
};
ScratchDatabase* ServerRoutines::s_db = nullptr;

TEST_F(ServerRoutines, DateConventionsAndSessionKeyArePerConnection)
{
    if (noServer())
        return;
    // Each connect() opens its own connection, so a and b are two separate server sessions.
    auto a = s_db->connect();
    auto b = s_db->connect();
    // Only a calls set_nls_parameters. On b, current_setting with missing_ok true yields null,
    // which coalesce turns into the empty string, showing the setting stays on a's connection.
    a.exec("select velor.set_nls_parameters()");
    EXPECT_EQ(value(a, "select current_setting('velor.nls_date_format', true)"), "DD/MM/YYYY");
    EXPECT_EQ(value(b, "select coalesce(current_setting('velor.nls_date_format', true), '')"), "");
    // Two live connections must get different session keys, so the key is per connection.
    EXPECT_NE(value(a, "select velor.sessao_atual()"), value(b, "select velor.sessao_atual()"));
}

TEST_F(ServerRoutines, FailedPostingsReasonsOutliveTheFailureUntilCleared)
{
    if (noServer())
        return;
    auto pg = s_db->connect();
    auto other = s_db->connect();
    // The same count query is reused to check the table after each step.
    const char* count = "select count(*) from velor_fis.inconsistencia_contabilizacao";
    // The table is emptied first because the database is shared by the suite, so later counts
    // measure only this case's writes.
    pg.exec("delete from velor_fis.inconsistencia_contabilizacao");
    // The call for company 99 is expected to raise. The driver surfaces that as std::runtime_error
    // whose text carries the expected error code.
    try {
        pg.exec("select velor_fis.pkg_contabilizacao__contabilizar(99, 46000, 'NFE', '123', 5)");
        FAIL() << "posting should fail";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("ORA-20100: CTB_ONLINE")) << e.what();
    }
    // The failed posting queued its reasons but wrote none of them to the table.
    EXPECT_EQ(value(pg, count), "0");
    other.exec("select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, count), "0");  // the queue is the failing session's
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, count), "2");  // unknown company and missing account
    // Joins the sorted reasons, then the document, the date's day count and the key. With the
    // call's arguments ('123', 46000, 5) this yields the expected "123 46000 5" tail, so the
    // posting's arguments reached the stored rows.
    EXPECT_EQ(value(pg, "select string_agg(descricao_erro, ' | ' order by descricao_erro) || ' ' || max(documento) "
                        "|| ' ' || velor_host.day_count_of(max(data)) || ' ' || max(chave) "
                        "from velor_fis.inconsistencia_contabilizacao"),
              "Conta contábil não parametrizada para a espécie NFE na empresa 99. | Empresa 99 não cadastrada. "
              "123 46000 5");
    // zera clears this session's queue and the delete clears the table, so the next check sees
    // only the one reason added by hand.
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__zera_inconsistencia();"
            "delete from velor_fis.inconsistencia_contabilizacao");
    // The SQL literal doubles the quote, and the C++ string carries one backslash. The stored
    // document a'b\c shows both characters pass through the queue unchanged.
    pg.exec(
        "select velor_fis.pkg_inconsistencia_contabil__adiciona_inconsistencia(1, 0, 9, 'NS', 'a''b\\c', 'motivo')");
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, "select documento || '/' || descricao_erro from velor_fis.inconsistencia_contabilizacao"),
              "a'b\\c/motivo");
    // After a reset, grava has nothing queued to write, so the table stays empty.
    pg.exec("select velor_fis.pkg_inconsistencia_contabil__zera_inconsistencia();"
            "delete from velor_fis.inconsistencia_contabilizacao;"
            "select velor_fis.pkg_inconsistencia_contabil__grava_inconsistencia()");
    EXPECT_EQ(value(pg, count), "0");  // nothing pending after the reset
}

TEST_F(ServerRoutines, HandOffRowsArePrivateToTheirSession)
{
    if (noServer())
        return;
    auto a = s_db->connect();
    auto b = s_db->connect();
    // a writes two rows, one with a null n_value, and b writes one row under the same name
    // EMPRESA. Each session must then see only its own rows.
    a.exec("insert into velor.velor_session (name, c_value, n_value) values ('EMPRESA', 'A', 1), ('USUARIO', 'ANA', "
           "null)");
    b.exec("insert into velor.velor_session (name, c_value) values ('EMPRESA', 'B')");
    EXPECT_EQ(value(a, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=A,USUARIO=ANA");
    EXPECT_EQ(value(b, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=B");
    // b's update touches no row of a, and its delete by name finds no USUARIO row of its own. So
    // a's two rows come back unchanged.
    b.exec("update velor.velor_session set c_value = 'X'; delete from velor.velor_session where name = 'USUARIO'");
    EXPECT_EQ(value(a, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=A,USUARIO=ANA");
    // a's unfiltered delete removes only a's rows. b still sees its own row with the value X from
    // its update.
    a.exec("delete from velor.velor_session");
    EXPECT_EQ(value(b, "select string_agg(name || '=' || c_value, ',' order by name) from velor.velor_session"),
              "EMPRESA=X");
    // Leaves the hand-off table empty for later cases.
    b.exec("delete from velor.velor_session");
}

TEST_F(ServerRoutines, CommittedRowsAreSeenAndReadsAreNeverBlockedByAnothersWrite)
{
    if (noServer())
        return;
    auto writer = s_db->connect();
    auto reader = s_db->connect();
    // A read that waits for the writer would fail here instead of hanging.
    reader.exec("set lock_timeout = '2s'; set statement_timeout = '5s'");
    // The writer opens a transaction and keeps it open. It holds an uncommitted insert and an
    // update of the config row. If the reader waited on that row lock, the lock timeout set above
    // would raise.
    writer.exec("begin; insert into velor_ven.setor_entrega values (901, 'Norte');"
                "update velor.config_velor set nome_sistema = 'Em alteração'");
    const char* sectors = "select count(*) from velor_ven.setor_entrega where sequencial_setor_entrega = 901";
    // The uncommitted sector 901 is invisible to the reader: 0.
    EXPECT_EQ(value(reader, sectors), "0");
    // The reader still sees the value as it was before the writer's update.
    EXPECT_EQ(value(reader, "select nome_sistema from velor.config_velor"), "Velor - Sistemas Corporativos");
    // After the commit, both the insert and the update become visible to the other session.
    writer.exec("commit");
    EXPECT_EQ(value(reader, sectors), "1");
    EXPECT_EQ(value(reader, "select nome_sistema from velor.config_velor"), "Em alteração");
    // Puts the system name back and empties setor_entrega, so other cases on the shared database
    // see the original contents.
    writer.exec("update velor.config_velor set nome_sistema = 'Velor - Sistemas Corporativos';"
                "delete from velor_ven.setor_entrega");
}

}  // namespace
