#pragma once

#include "../support/QtPrinters.h"
#include "db/embedded/SqliteConnection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Query.h"
#include "db/server/ServerConnection.h"
#include "db/dataset/Session.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

// The engines a case runs on: the embedded one always, the server when the
// test run has one (VELOR_TEST_SERVER, a superuser URI). A build that runs
// the server cases lists them even without a server, as ctest lists the
// cases before it starts the server.
enum class TestEngine { Embedded, Server };

inline std::vector<TestEngine> testEngines()
{
    bool server = !qEnvironmentVariableIsEmpty("VELOR_TEST_SERVER");
#ifdef VELOR_SERVER_CASES
    server = server || GTEST_FLAG_GET(list_tests);
#endif
    if (!server)
        return {TestEngine::Embedded};
    return {TestEngine::Embedded, TestEngine::Server};
}

inline std::string engineName(TestEngine e)
{
    return e == TestEngine::Server ? "Server" : "Embedded";
}

// A database of its own on the test server for one case: created with the
// host built-ins and the case's schemas, dropped at the end.
class ScratchServerDatabase {
public:
    explicit ScratchServerDatabase(const QStringList& schemas)
    {
        static int serial = 0;
        m_name = QStringLiteral("velor_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        m_admin = db::openServerConnection(qEnvironmentVariable("VELOR_TEST_SERVER"));
        m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        m_admin->exec(QStringLiteral("CREATE DATABASE %1").arg(m_name));
        QUrl url(qEnvironmentVariable("VELOR_TEST_SERVER"));
        url.setPath(u'/' + m_name);
        m_uri = url.toString();
        auto setup = db::openServerConnection(m_uri);
        QString script = QStringLiteral("BEGIN;\n") + db::serverBuiltinsSql();
        for (const QString& s : schemas)
            script += QStringLiteral("\nCREATE SCHEMA %1;").arg(s);
        setup->exec(script + QStringLiteral("\nCOMMIT;"));
    }
    ~ScratchServerDatabase()
    {
        try {
            m_admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        } catch (...) {
        }
    }
    const QString& uri() const { return m_uri; }

private:
    QString m_name;
    QString m_uri;
    std::unique_ptr<db::Connection> m_admin;
};

// A connection with two schemas on the case's engine (embedded: in memory;
// server: a scratch database), adopted by a database component named
// "Data_Base" so that queries find it as the library's do.
class EngineFixture : public ::testing::Test {
protected:
    virtual TestEngine engine() const { return TestEngine::Embedded; }
    bool onServer() const { return engine() == TestEngine::Server; }

    void SetUp() override
    {
        const QStringList schemas = {"velor", "velor_ven"};
        std::unique_ptr<db::Connection> conn;
        if (onServer()) {
            m_scratch = std::make_unique<ScratchServerDatabase>(schemas);
            conn = db::openServerConnection(m_scratch->uri(), {}, {}, schemas);
        } else {
            conn = db::Connection::open({}, schemas);
        }
        m_conn = conn.get();
        m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
        m_db = std::make_unique<db::Database>();
        m_db->setDatabaseName("Data_Base");
        m_db->setHandle(m_handle);
    }
    void TearDown() override
    {
        m_db.reset();
        if (m_handle)
            db::Session::defaultSession().closeConnection(m_handle);
        m_scratch.reset();
    }

    // Tables and rows of a case, written for the embedded engine; on the
    // server its types are the server schema's (REAL double precision,
    // INTEGER bigint, VARCHAR2 varchar, DATE timestamp(0)). The rows give
    // dates as day counts: the DATE columns are made as day counts and then
    // turned into timestamp(0), as the server upgrade turns them.
    void createTables(QString sql)
    {
        if (onServer()) {
            static const std::pair<const char*, const char*> types[] = {
                {"\\bVARCHAR2\\b", "varchar"},
                {"\\bDATE\\b", "velor_host.data"},
                {"\\bREAL\\b", "double precision"},
                {"\\bINTEGER\\b", "bigint"}};
            for (const auto& [from, to] : types)
                sql.replace(QRegularExpression(QString::fromLatin1(from), QRegularExpression::CaseInsensitiveOption),
                            QString::fromLatin1(to));
        }
        m_conn->exec(sql);
        if (onServer())
            m_conn->exec(QStringLiteral(
                "DO $$ DECLARE c record; BEGIN "
                "FOR c IN SELECT n.nspname, t.relname, a.attname FROM pg_attribute a "
                "JOIN pg_class t ON t.oid = a.attrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
                "JOIN pg_type ty ON ty.oid = a.atttypid JOIN pg_namespace tn ON tn.oid = ty.typnamespace "
                "WHERE tn.nspname = 'velor_host' AND ty.typname = 'data' AND t.relkind = 'r' "
                "AND n.nspname <> 'velor_host' AND NOT a.attisdropped LOOP "
                "EXECUTE format('ALTER TABLE %I.%I ALTER COLUMN %I TYPE timestamp(0) USING "
                "velor_host.stored_date(%I)', c.nspname, c.relname, c.attname, c.attname); "
                "END LOOP; END $$"));
    }

    // The session's date format and date language, as SET_NLS_PARAMETERS sets them.
    void setDateSettings(const QString& format, const QString& language)
    {
        if (onServer()) {
            m_conn->exec(QStringLiteral("SELECT set_config('velor.nls_date_format', '%1', false), "
                                        "set_config('velor.nls_date_language', '%2', false)")
                             .arg(format, language));
        } else {
            m_conn->state().nlsDateFormat = format;
            m_conn->state().dateLanguage = language;
        }
    }

    // The embedded connection, for cases about the embedded engine alone.
    db::SqliteConnection& embedded() { return *static_cast<db::SqliteConnection*>(m_conn); }

    // First column of the first row of a statement, read as a variant.
    QVariant scalar(const QString& sql)
    {
        db::Query q;
        q.sql().add(sql);
        q.open();
        return q.field(0).value();
    }

    db::Connection* m_conn = nullptr;
    db::ConnectionHandle m_handle = nullptr;
    std::unique_ptr<db::Database> m_db;
    std::unique_ptr<ScratchServerDatabase> m_scratch;
};

// A fixture whose cases run on each engine.
class EngineTest : public EngineFixture, public ::testing::WithParamInterface<TestEngine> {
protected:
    TestEngine engine() const override { return GetParam(); }
};

// A fixture whose table of cases runs on each engine.
template <typename Case>
class EngineCases : public EngineFixture, public ::testing::WithParamInterface<std::tuple<TestEngine, Case>> {
protected:
    TestEngine engine() const override { return std::get<0>(this->GetParam()); }
    const Case& param() const { return std::get<1>(this->GetParam()); }
};

#define VELOR_ON_EACH_ENGINE(Suite)                                                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::ValuesIn(testEngines()),                                \
                             [](const ::testing::TestParamInfo<TestEngine>& i) { return engineName(i.param); })

#define VELOR_CASES_ON_EACH_ENGINE(Prefix, Suite, ...)                                                          \
    INSTANTIATE_TEST_SUITE_P(Prefix, Suite, ::testing::Combine(::testing::ValuesIn(testEngines()), __VA_ARGS__), \
                             [](const auto& i) {                                                                \
                                 return engineName(std::get<0>(i.param)) + "_" + std::to_string(i.index);       \
                             })
