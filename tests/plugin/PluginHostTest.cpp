// Loads the built plug-in as a host does and drives its entry points.
#include "../support/QtPrinters.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Query.h"
#include "db/engine/DatabaseError.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QStringList>

#include <dlfcn.h>
#include <memory>
#include <gtest/gtest.h>

namespace {

using DBSyncFn = void (*)(void*, void*, void*);
using ConsultaFn = void (*)(void*, unsigned char);
using PrintFn = void (*)(void*);
using ExitFn = void (*)();

QStringList exportedNames()
{
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only", "--format=posix", VELOR_PLUGIN_PATH});
    nm.waitForFinished(30000);
    QStringList names;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        names << line.section(' ', 0, 0);
    names.sort();
    return names;
}

TEST(Plugin, ExportsExactlyItsEntryPoints)
{
    EXPECT_EQ(exportedNames(), QStringList({"DBSync", "Ex_F_ConsultaCargasExpedidas", "Ex_F_PainelFretes", "LibExit",
                                            "ex_Impressao_Frete_CTRC_Tombelha", "ex_impressao_frete_ctrc_varzelo"}));
}

class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_lib = dlopen(VELOR_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_lib, nullptr) << dlerror();
        m_dbSync = reinterpret_cast<DBSyncFn>(dlsym(m_lib, "DBSync"));
        m_consulta = reinterpret_cast<ConsultaFn>(dlsym(m_lib, "Ex_F_ConsultaCargasExpedidas"));
        m_exit = reinterpret_cast<ExitFn>(dlsym(m_lib, "LibExit"));
        ASSERT_TRUE(m_dbSync && m_consulta && m_exit);
        auto conn = embedded::openMemoryDatabase();
        m_conn = conn.get();
        m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
    }
    void TearDown() override
    {
        db::Session::defaultSession().closeConnection(m_handle);
    }

    long long count(const QString& where)
    {
        auto st = m_conn->prepare("select count(*) from velor.velor_session where " + where, {});
        st->step();
        return st->value(0).toLongLong();
    }

    void* m_lib = nullptr;
    DBSyncFn m_dbSync = nullptr;
    ConsultaFn m_consulta = nullptr;
    ExitFn m_exit = nullptr;
    db::Connection* m_conn = nullptr;
    db::ConnectionHandle m_handle = nullptr;
};

TEST_F(LoadedPlugin, HostSessionFromDBSyncToLibExit)
{
    m_conn->execute("insert into velor.velor_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)");
    m_conn->execute("insert into velor.velor_session (name, c_value, n_value) values ('*BDE*USER NAME', 'VELOR', 2)");
    m_conn->execute("insert into velor.velor_session (name, c_value, n_value) values ('HOST*BDE*', 'x', 3)");
    m_dbSync(nullptr, m_handle, nullptr);
    EXPECT_EQ(count("name like '*BDE*%'"), 0);  // consumed
    EXPECT_EQ(count("name = 'HOST*BDE*'"), 1);  // not the library's

    // Errors of an export's own steps reach the host as C++ exceptions.
    auto foreign = embedded::openMemoryDatabase();
    try {
        m_dbSync(nullptr, foreign.get(), nullptr);
        FAIL();
    } catch (const db::DatabaseError& e) {
        EXPECT_EQ(e.message(), "Database handle owned by a different session");
    }
    m_dbSync(nullptr, m_handle, nullptr);
    // Not modal: the screen opens and the call returns at once; two calls,
    // two screens, both left to the library's application object.
    m_consulta(nullptr, 0);
    m_consulta(nullptr, 0);
    int screens = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        screens += w->objectName() == "F_ConsultaCargasExpedidas" && w->isVisible();
    EXPECT_EQ(screens, 2);

    m_exit();
    // The host's connection stays open and usable.
    EXPECT_TRUE(db::Session::defaultSession().owns(m_handle));
    EXPECT_EQ(count("1 = 1"), 1);
    EXPECT_EQ(dlclose(m_lib), 0);
}

// A host that registers its own "Data_Base" component, on another connection,
// before it loads the library (as velor-host does).
class PluginBesideAHostComponent : public LoadedPlugin {
protected:
    void SetUp() override
    {
        auto other = embedded::openMemoryDatabase();
        m_otherConn = other.get();
        m_otherHandle = db::Session::defaultSession().adoptConnection(std::move(other));
        m_hostDatabase = std::make_unique<db::Database>();
        m_hostDatabase->setDatabaseName("Data_Base");
        m_hostDatabase->setHandle(m_otherHandle);
        LoadedPlugin::SetUp();
    }
    void TearDown() override
    {
        m_hostDatabase.reset();
        db::Session::defaultSession().closeConnection(m_otherHandle);
        LoadedPlugin::TearDown();
    }

    std::unique_ptr<db::Database> m_hostDatabase;
    db::Connection* m_otherConn = nullptr;
    db::ConnectionHandle m_otherHandle = nullptr;
};

TEST_F(PluginBesideAHostComponent, TheLibraryRunsOnItsOwnComponent)
{
    for (db::Connection* conn : {m_conn, m_otherConn})
        conn->execute("insert into velor.velor_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '2', 1)");
    db::Query hostQuery;  // the host's, open on its own component
    hostQuery.sql().setText("select count(*) from velor.velor_session");
    hostQuery.open();

    m_dbSync(nullptr, m_handle, nullptr);
    // The hand-off rows are read and consumed on the connection handed over,
    // not on the one behind the host's component.
    EXPECT_EQ(count("name like '*BDE*%'"), 0);
    auto st = m_otherConn->prepare("select count(*) from velor.velor_session", {});
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->value(0).toLongLong(), 1);
    // Taking over the handle closes the library's data sets, never the host's.
    EXPECT_TRUE(hostQuery.active());
    hostQuery.close();

    m_exit();
    EXPECT_TRUE(m_hostDatabase->connected());
    EXPECT_EQ(dlclose(m_lib), 0);
}

TEST(PluginUnload, WithoutLibExitTheGridSuiteComplains)
{
    QProcess probe;
    probe.start(VELOR_UNLOAD_PROBE, {VELOR_PLUGIN_PATH, "sem-libexit"});
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(probe.readAllStandardError().contains("Need call dxFinalize before free library!"));

    QProcess clean;
    clean.start(VELOR_UNLOAD_PROBE, {VELOR_PLUGIN_PATH, "com-libexit"});
    ASSERT_TRUE(clean.waitForFinished(60000));
    EXPECT_EQ(clean.exitCode(), 0);
    EXPECT_FALSE(clean.readAllStandardError().contains("dxFinalize"));
}

} // namespace
