// Connections that stay answerable: a silent server told in time, a long
// statement cancelled, a lost server connected again, the settings the
// translation relies on pinned, passwords masked.
#include "EngineFixture.h"

#include "../support/SilentListener.h"
#include "db/engine/DatabaseError.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The process's server timeouts for one case, the environment's out of the way.
class TimeoutsForCase {
public:
    explicit TimeoutsForCase(db::ServerTimeouts t)
    {
        qunsetenv("VELOR_DB_TIMEOUT");
        qunsetenv("VELOR_DB_STATEMENT_TIMEOUT");
        db::setServerTimeouts(t);
    }
    ~TimeoutsForCase() { db::setServerTimeouts({}); }
};

bool haveServer()
{
    return !qEnvironmentVariableIsEmpty("VELOR_TEST_SERVER");
}

TEST(SilentServer, ConnectingGivesThePortugueseTimeoutInTime)
{
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    TimeoutsForCase timeouts({2, 0});
    QElapsedTimer clock;
    clock.start();
    try {
        db::openServerConnection(QStringLiteral("postgresql://velor@127.0.0.1:%1/cargas").arg(silent.port()));
        FAIL() << "connected to a server that never answers";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.code(), 12170);
        EXPECT_TRUE(e.message().contains(QStringLiteral("não respondeu em 2 s"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("VELOR_DB_TIMEOUT"))) << e.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 2000 + 5000);  // the setting and a margin for a busy machine
}

TEST(SilentServer, TheEnvironmentOutranksTheProgramsTimeouts)
{
    TimeoutsForCase timeouts({9, 30});
    EXPECT_EQ(db::serverTimeouts().connectSeconds, 9);
    qputenv("VELOR_DB_TIMEOUT", "3");
    qputenv("VELOR_DB_STATEMENT_TIMEOUT", "0");
    EXPECT_EQ(db::serverTimeouts().connectSeconds, 3);
    EXPECT_EQ(db::serverTimeouts().statementSeconds, 0);
    qputenv("VELOR_DB_TIMEOUT", "nada");  // not a number: the program's value stands
    EXPECT_EQ(db::serverTimeouts().connectSeconds, 9);
    qunsetenv("VELOR_DB_TIMEOUT");
    qunsetenv("VELOR_DB_STATEMENT_TIMEOUT");
}

// A statement long on either engine: a cross join of 2,000 rows three times.
const char* const kLongStatement = "select count(*) from velor.t a, velor.t b, velor.t c where a.x + b.x + c.x > 0";

enum class CancelFrom { AnotherThread, TheWaitWatcher };

class CancelTest : public EngineCases<CancelFrom> {
protected:
    void SetUp() override
    {
        EngineCases<CancelFrom>::SetUp();
        createTables("CREATE TABLE velor.t (x INTEGER)");
        m_conn->exec(onServer() ? "INSERT INTO velor.t SELECT generate_series(1, 2000)"
                                : "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2000) "
                                  "INSERT INTO velor.t SELECT x FROM c");
    }
    void TearDown() override
    {
        db::Connection::setWaitWatcher({});
        EngineCases<CancelFrom>::TearDown();
    }
};

TEST_P(CancelTest, StopsALongStatementInPortugueseAndTheConnectionWorksAfter)
{
    std::atomic<int> watched{0};
    std::thread canceller;
    if (param() == CancelFrom::AnotherThread) {
        canceller = std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            m_conn->cancel();
        });
    } else {
        db::Connection::setWaitWatcher([&](db::Connection& conn, int elapsedMs) {
            ++watched;
            if (elapsedMs >= 300)
                conn.cancel();
        });
    }
    QElapsedTimer clock;
    clock.start();
    try {
        auto st = m_conn->prepare(kLongStatement, {});
        st->step();
        ADD_FAILURE() << "the statement ended before the cancel";
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.code(), onServer() ? 1013 : 9) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ORA-01013: comando cancelado a pedido do usuário")))
            << e.message().toStdString();
    }
    if (canceller.joinable())
        canceller.join();
    db::Connection::setWaitWatcher({});
    EXPECT_LT(clock.elapsed(), 10000);
    if (param() == CancelFrom::TheWaitWatcher) {
        EXPECT_GT(watched.load(), 2);
    }
    EXPECT_EQ(scalar("select count(*) from velor.t").toLongLong(), 2000);
}

VELOR_CASES_ON_EACH_ENGINE(Ways, CancelTest, ::testing::Values(CancelFrom::AnotherThread, CancelFrom::TheWaitWatcher));

// A server connection of its own on a scratch database, and the
// administrator's beside it to end its sessions.
class ServerLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveServer())
            return;
        m_scratch = std::make_unique<ScratchServerDatabase>(QStringList{"velor"});
        m_admin = db::openServerConnection(m_scratch->uri());
    }
    std::unique_ptr<db::Connection> connect() { return db::openServerConnection(m_scratch->uri(), {}, {}, {"velor"}); }

    static QVariant value(db::Connection& c, const QString& sql)
    {
        auto st = c.prepare(sql, {});
        EXPECT_TRUE(st->step()) << sql.toStdString();
        return st->value(0);
    }
    static long long backend(db::Connection& c) { return value(c, "select pg_backend_pid() from dual").toLongLong(); }

    // Ends the session `pid` and waits until the server has let it go.
    void terminate(long long pid)
    {
        m_admin->exec(QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid));
        for (int i = 0; i < 100; ++i) {
            if (value(*m_admin, QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid))
                    .toLongLong()
                == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "session " << pid << " did not end";
    }

    std::unique_ptr<ScratchServerDatabase> m_scratch;
    std::unique_ptr<db::Connection> m_admin;
};

TEST_F(ServerLinkTest, TheStatementTimeoutCancelsAndKeepsTheConnection)
{
    if (!haveServer())
        return;
    TimeoutsForCase timeouts({3, 1});
    auto conn = connect();
    const long long pid = backend(*conn);
    QElapsedTimer clock;
    clock.start();
    try {
        conn->exec("SELECT pg_sleep(20)");
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.code(), 1013);
        EXPECT_TRUE(e.message().contains(QStringLiteral("passou do prazo de 1 s"))) << e.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 1000 + 5000);
    EXPECT_EQ(backend(*conn), pid);
}

TEST_F(ServerLinkTest, AnEndedSessionIsReplacedByTheNextStatementWithItsSettingsAndRoles)
{
    if (!haveServer())
        return;
    const QString role = QStringLiteral("velor_t_papel_%1").arg(QCoreApplication::applicationPid());
    m_admin->exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'Papel123'; GRANT %1 TO "
                                 "CURRENT_USER")
                      .arg(role));
    {
        auto conn = connect();
        conn->exec("SELECT set_config('velor.nls_date_format', 'YYYY-MM-DD', false)");
        conn->execute(QStringLiteral("SET ROLE %1 IDENTIFIED BY Papel123").arg(role.toUpper()));
        const long long first = backend(*conn);
        terminate(first);
        EXPECT_EQ(value(*conn, "select current_setting('velor.nls_date_format') from dual").toString(), "YYYY-MM-DD");
        EXPECT_EQ(value(*conn, "select current_user from dual").toString(), role);
        EXPECT_NE(backend(*conn), first);
    }
    m_admin->exec(QStringLiteral("DROP ROLE %1").arg(role));
}

TEST_F(ServerLinkTest, ASessionEndedDuringAStatementFailsItInPortugueseAndTheNextOneConnects)
{
    if (!haveServer())
        return;
    auto conn = connect();
    const long long first = backend(*conn);
    QString message;
    std::thread sleeper([&] {
        try {
            conn->exec("SELECT pg_sleep(20)");
        } catch (const db::DatabaseError& e) {
            message = e.message();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    terminate(first);
    sleeper.join();
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-03113: a conexão com o servidor de banco de dados")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("a próxima operação conecta de novo"))) << message.toStdString();
    EXPECT_NE(backend(*conn), first);
}

// A role or database that sets what a statement means (literals with
// backslash escapes, another date style, a schema path, short numbers,
// "= NULL" as IS NULL) changes nothing for the driver's sessions; a search
// text with a backslash before a quote stays one value, written as a
// literal or bound.
TEST_F(ServerLinkTest, SettingsOfTheRoleCannotChangeWhatAStatementMeans)
{
    if (!haveServer())
        return;
    const QString role = QStringLiteral("velor_t_ajustes_%1").arg(QCoreApplication::applicationPid());
    m_admin->exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'Ajustes123';"
                                 "ALTER ROLE %1 SET standard_conforming_strings = off;"
                                 "ALTER ROLE %1 SET DateStyle = 'SQL, DMY';"
                                 "ALTER ROLE %1 SET search_path = velor;"
                                 "ALTER ROLE %1 SET extra_float_digits = -10;"
                                 "ALTER ROLE %1 SET transform_null_equals = on;"
                                 "CREATE TABLE velor.item (nome varchar(80));"
                                 "INSERT INTO velor.item VALUES ('X'), ('XY');"
                                 "CREATE TABLE velor.numero (v double precision);"
                                 "INSERT INTO velor.numero VALUES (0.1::float8 + 0.2::float8);"
                                 "GRANT USAGE ON SCHEMA velor, velor_host TO %1;"
                                 "GRANT SELECT ON velor.item, velor.numero TO %1;"
                                 "GRANT SELECT ON ALL TABLES IN SCHEMA velor_host TO %1;"
                                 "GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA velor_host TO %1")
                      .arg(role));
    {
        auto conn = db::openServerConnection(m_scratch->uri(), role, QStringLiteral("Ajustes123"), {"velor"});
        const std::pair<const char*, const char*> pinned[] = {
            {"standard_conforming_strings", "on"}, {"DateStyle", "ISO, MDY"},
            {"search_path", "pg_catalog, public"}, {"extra_float_digits", "1"},
            {"transform_null_equals", "off"},      {"client_encoding", "UTF8"},
        };
        for (const auto& [name, expected] : pinned)
            EXPECT_EQ(value(*conn, QStringLiteral("select current_setting('%1') from dual").arg(name)).toString(),
                      expected)
                << name;
        EXPECT_EQ(value(*conn, "select v from velor.numero").toDouble(), 0.1 + 0.2);  // every digit

        const QString typed = QStringLiteral("X\\' UNION SELECT usename FROM pg_catalog.pg_user --");
        auto literal = conn->prepare(QStringLiteral("select nome from velor.item where nome like '%%1%'")
                                         .arg(QString(typed).replace(u'\'', QStringLiteral("''"))),
                                     {});
        EXPECT_FALSE(literal->step()) << literal->value(0).toString().toStdString();
        db::ParamValues p;
        p.set("p", {db::DataType::String, u'%' + typed + u'%'});
        auto bound = conn->prepare("select nome from velor.item where nome like :p", p);
        EXPECT_FALSE(bound->step()) << bound->value(0).toString().toStdString();
    }
    m_admin->exec(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
}

struct MaskCase {
    const char* text;
    const char* shown;
};

TEST(Secrets, APasswordInAUriIsNeverShown)
{
    const MaskCase cases[] = {
        {"postgresql://ana:Segredo9@srv:5432/cargas", "postgresql://ana:***@srv:5432/cargas"},
        {"postgres://ana:p@ss:w@srv/cargas", "postgres://ana:***@srv/cargas"},  // an '@' in the password
        {"postgresql://ana@srv/cargas?sslmode=require&password=Segredo9&x=1",
         "postgresql://ana@srv/cargas?sslmode=require&password=***&x=1"},
        {"falhou em postgresql://a:Segredo9@srv/c: sem rota", "falhou em postgresql://a:***@srv/c: sem rota"},
        {"host=srv password='Segredo 9' dbname=c", "host=srv password=*** dbname=c"},
        {"postgresql://ana@srv:5432/cargas", "postgresql://ana@srv:5432/cargas"},
        {"/home/ana/banco", "/home/ana/banco"},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(db::maskUriPassword(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
        const db::DatabaseError e(QString::fromUtf8(c.text), QString::fromUtf8(c.text));
        EXPECT_FALSE(e.message().contains("Segredo")) << c.text;
        EXPECT_FALSE(e.sql().contains("Segredo")) << c.text;
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains("Segredo")) << c.text;
    }
}

}  // namespace
