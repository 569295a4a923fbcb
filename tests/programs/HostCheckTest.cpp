// velor-host --verificar looks at a database as it is: it never creates one,
// never shows a dialog, and says on its error output what is wrong.
#include "embedded/EmbeddedDatabase.h"

#include "db/embedded/SqliteConnection.h"

#include "../support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct HostRun {
    bool finished = false;
    int code = -1;
    QString err;
};

// A check that waits on a dialog never finishes; it is given a minute.
HostRun check(const QStringList& args, const QString& workDir = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(VELOR_HOST, args + QStringList{"--biblioteca", VELOR_PLUGIN, "--verificar"});
    HostRun r;
    r.finished = p.waitForFinished(60000);
    if (!r.finished) {
        p.kill();
        p.waitForFinished();
    }
    r.code = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

class HostCheck : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(HostCheck, AGoodDatabasePasses)
{
    embedded::createDatabase(path("db"), 0);
    const HostRun r = check({"--db", path("db")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

TEST_F(HostCheck, AMissingOrEmptyFolderIsAnErrorAndNothingIsCreated)
{
    HostRun r = check({"--db", path("nao-existe")});
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("não encontrado")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("nao-existe")));

    ASSERT_TRUE(QDir().mkpath(path("vazia")));
    r = check({"--db", path("vazia")});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(QDir(path("vazia")).isEmpty());

    // An empty --db is not the current folder.
    ASSERT_TRUE(QDir().mkpath(path("atual")));
    r = check({"--db", ""}, path("atual"));
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("Informe a pasta")) << r.err.toStdString();
    EXPECT_TRUE(QDir(path("atual")).isEmpty());
}

TEST_F(HostCheck, AZeroByteSchemaFileIsAnErrorAtOpen)
{
    embedded::createDatabase(path("db"), 0);
    QFile f(path("db/velor.db"));
    ASSERT_TRUE(f.resize(0));
    const HostRun r = check({"--db", path("db")});
    ASSERT_TRUE(r.finished);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("está vazio")) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(path("db/velor.db")).size(), 0);
}

// A hand-off that fails is reported on the error output; no message box
// waits for a click that never comes.
TEST_F(HostCheck, AFailedSyncIsReportedWithoutADialog)
{
    embedded::createDatabase(path("db"), 0);
    {
        auto conn = db::Connection::open(path("db"), embedded::schemaNames());
        conn->exec("drop view velor.velor_session");
    }
    const HostRun r = check({"--db", path("db")});
    ASSERT_TRUE(r.finished) << "waiting on a dialog";
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("velor_session")) << r.err.toStdString();
}

} // namespace
