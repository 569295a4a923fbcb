/*
 * Tests the library's data module in several ways. It connects on its own from a config, passes
 * the configured server waits to the driver, stays closed when the role password is wrong, adopts
 * an existing connection without preparing its session, and loads a translation file from the host
 * folder. The DataModule suite builds one embedded database per run, created while
 * VELOR_ROLE_PASSWORD holds the password that the cases later pass in the config. Each
 * TranslationFile case gets its own host folder and clears the dialog answerer afterwards.
 */
#include "../support/QtPrinters.h"

#include "core/HostProcess.h"
#include "core/U_Datamodule_Library.h"

#include "db/engine/DatabaseError.h"
#include "db/dataset/Query.h"
#include "db/server/ServerConnection.h"
#include "embedded/EmbeddedDatabase.h"
#include "server/Databases.h"
#include "gui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Settings of a connection of the module's own to the database in `folder`;
// the host's files are looked for there too, so no translation file.
core::LibraryConfig configFor(const QString& folder, const QString& rolePassword)
{
    // The database folder doubles as the host folder, and nothing writes a translation file there.
    return {folder, "VELOR", "", rolePassword, folder};
}

QVariant sessionScalar(const QString& sql)
{
    db::Query q;
    q.sql().setText(sql);
    q.open();
    // Assumes the query returns at least one row; it runs on whichever connection the default
    // session currently uses.
    return q.field(0).value();
}

class DataModule : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server::registerDriver();
        s_dir = new QTemporaryDir;
        // The role password exists in the environment only while the database is created, so later
        // cases must supply it through the config; it contains a double quote.
        qputenv("VELOR_ROLE_PASSWORD", "p\"apel");
        embedded::createDatabase(s_dir->filePath("db"), 0);
        qunsetenv("VELOR_ROLE_PASSWORD");
    }
    static void TearDownTestSuite() { delete s_dir; }
    static QString folder() { return s_dir->filePath("db"); }
    static QTemporaryDir* s_dir;
};
QTemporaryDir* DataModule::s_dir = nullptr;

struct CompanyCase {
    const char* line;  // the DEFAULT COMPANY line, or nullptr for none
    long long company;
};

class DefaultCompany : public DataModule, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(DefaultCompany, ConnectingByItselfPreparesTheSession)
{
    TDataModule_Library module(nullptr, configFor(folder(), "p\"apel"));
    QStringList params = TDataModule_Library::designTimeParams(configFor(folder(), ""));
    // Any DEFAULT COMPANY line is dropped, so each case supplies its own line or none at all.
    params.removeIf([](const QString& l) { return l.startsWith("DEFAULT COMPANY"); });
    if (GetParam().line)
        params << QString::fromUtf8(GetParam().line);
    // After the params are set, the default session's queries see the module's prepared session:
    // the company chosen and month names in Portuguese, so February formats as 'fev'.
    module.Database1.setParams(params);
    EXPECT_EQ(sessionScalar("select VELOR.PKG_VELOR.Get_Empresa from dual").toLongLong(), GetParam().company);
    EXPECT_EQ(sessionScalar("select to_char(to_date('01/02/2026','DD/MM/YYYY'), 'mon') from dual").toString(), "fev");
}

// An unparsable value such as 'abc' falls back to company 1, just as a missing line does.
INSTANTIATE_TEST_SUITE_P(Values, DefaultCompany,
                         ::testing::Values(CompanyCase{"DEFAULT COMPANY=7", 7}, CompanyCase{"DEFAULT COMPANY=abc", 1},
                                           CompanyCase{nullptr, 1}));

// The settings file's server waits reach the server driver; the
// environment's still win there (see the engine's tests).
TEST_F(DataModule, TheSettingsFilesServerWaitsReachTheServerDriver)
{
    // The environment's values would win over the config's, so both are cleared first.
    qunsetenv("VELOR_DB_TIMEOUT");
    qunsetenv("VELOR_DB_STATEMENT_TIMEOUT");
    core::LibraryConfig config = configFor(folder(), "p\"apel");
    config.timeoutSeconds = 7;
    config.statementTimeoutSeconds = 40;
    {
        TDataModule_Library module(nullptr, config);
        EXPECT_EQ(db::serverTimeouts().connectSeconds, 7);
        EXPECT_EQ(db::serverTimeouts().statementSeconds, 40);
    }
    // The waits are global to the server driver, so they are reset for the cases that follow.
    db::setServerTimeouts({});
}

TEST_F(DataModule, AWrongRolePasswordStopsTheSetUpAndLeavesTheComponentClosed)
{
    TDataModule_Library module(nullptr, configFor(folder(), "errada"));
    try {
        sessionScalar("select 1 from dual");
        FAIL();
    } catch (const db::DatabaseError& e) {
        // The error carries the failing statement's text, which must not include the role
        // password.
        EXPECT_FALSE(e.sql().contains("errada"));
    }
    EXPECT_FALSE(module.Database1.connected());
}

TEST_F(DataModule, AdoptingRunsNoneOfTheSessionStatements)
{
    TDataModule_Library module(nullptr, configFor(folder(), "nenhuma"));
    auto& session = db::Session::defaultSession();
    db::ConnectionHandle h = session.adoptConnection(embedded::openDatabase(folder(), "VELOR", ""));
    module.Database1.setHandle(h);
    // The config's role password is never tried on an adopted connection: no company is set and
    // the connection has no roles.
    EXPECT_EQ(sessionScalar("select nvl(VELOR.PKG_VELOR.Get_Empresa, 0) from dual").toLongLong(), 0);
    EXPECT_TRUE(session.connection(h).state().roles.isEmpty());
    module.Database1.setHandle(nullptr);
    EXPECT_TRUE(session.owns(h));  // detaching never closes
    // The session still owns the handle after detaching, so the test closes it itself.
    session.closeConnection(h);
}

// Each case has a host folder of its own: cases run in parallel, and the
// module reads the translation file when it is created.
class TranslationFile : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.isValid()); }
    void TearDown() override { gui::setDialogAnswerer({}); }
    core::LibraryConfig config() const
    {
        core::LibraryConfig c;
        c.hostFolder = m_host.path();
        return c;
    }
    QString file() const { return QDir(m_host.path()).filePath("traducaodevexpress.ini"); }
    void write(const QByteArray& content)
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(content), content.size());
    }

    QTemporaryDir m_host;
};

TEST_F(TranslationFile, AbsentKeepsTheBuiltInTexts)
{
    TDataModule_Library module(nullptr, config());
    EXPECT_EQ(module.translationFile(), file());
    EXPECT_FALSE(module.cxLocalizer.active());
    EXPECT_EQ(module.cxLocalizer.text("cxSDateToday", "Today"), "Today");
}

TEST_F(TranslationFile, SelectsTheSecondLanguageOrTheOnlyOne)
{
    // With two sections the second one is used, and the quotes around its value are stripped.
    write("[English]\ncxSDateToday=Today\n[Portugues (Brasil)]\ncxSDateToday=\"Hoje\"\n");
    {
        TDataModule_Library module(nullptr, config());
        EXPECT_TRUE(module.cxLocalizer.active());
        EXPECT_EQ(module.cxLocalizer.text("cxSDateToday", "Today"), "Hoje");
    }
    // A single section is used even though it is the first one.
    write("[Portugues (Brasil)]\ncxSDateToday=Hoje\n");
    TDataModule_Library module(nullptr, config());
    EXPECT_TRUE(module.cxLocalizer.active());
    EXPECT_EQ(module.cxLocalizer.text("cxSDateToday", "Today"), "Hoje");
}

TEST_F(TranslationFile, UnreadableIsReportedAndStartGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(file()));  // exists, cannot be read
    QStringList shown;
    // Every message is recorded and gets the default answer, so the constructor can go on past the
    // report.
    gui::setDialogAnswerer([&](const gui::DialogRequest& r) -> std::optional<gui::DialogAnswer> {
        shown << r.text;
        return gui::DialogAnswer{};
    });
    TDataModule_Library module(nullptr, config());
    EXPECT_FALSE(module.cxLocalizer.active());
    // Exactly one message is shown, and it names the file that could not be read.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("traducaodevexpress.ini"));
}

} // namespace
