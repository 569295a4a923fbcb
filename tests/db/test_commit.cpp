// A block that changes several schemas commits whole or not at all, even
// when the process is killed half-way through the commit. The kill is made
// by a file-system layer under SQLite that ends the process at a chosen file
// deletion, in a child process; the parent then opens the database again.
#include "db/embedded/SqliteConnection.h"
#include "db/engine/DatabaseError.h"

#include "../support/QtPrinters.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

enum class KillAt {
    BeforeSuperJournalDeleted,  // before the commit point
    AfterFirstJournalDeleted,   // between the schemas' own commits
};

KillAt g_killAt;
sqlite3_vfs g_killingVfs;
sqlite3_vfs* g_realVfs = nullptr;

int deleteThenMaybeDie(sqlite3_vfs*, const char* path, int syncDir)
{
    const QString file = QString::fromUtf8(path);
    if (g_killAt == KillAt::BeforeSuperJournalDeleted && file.contains(QLatin1String("-mj")))
        raise(SIGKILL);
    const int rc = g_realVfs->xDelete(g_realVfs, path, syncDir);
    if (g_killAt == KillAt::AfterFirstJournalDeleted && file.endsWith(QLatin1String("-journal")))
        raise(SIGKILL);
    return rc;
}

// Runs in the child: every file SQLite opens from here on goes through a
// copy of the default layer whose deletions may kill the process.
void commitTwoSchemasAndDie(const QString& folder, KillAt at)
{
    g_killAt = at;
    g_realVfs = sqlite3_vfs_find(nullptr);
    g_killingVfs = *g_realVfs;
    g_killingVfs.zName = "velor_killing";
    g_killingVfs.xDelete = deleteThenMaybeDie;
    sqlite3_vfs_register(&g_killingVfs, 1);
    auto conn = db::Connection::open(folder, {"velor", "velor_rh"});
    conn->execute("BEGIN insert into velor.sessao(name) values('ATOM'); "
                  "insert into velor_rh.funcionario(codigo_funcionario, nome) values(99999, 'ATOM'); END;");
    _exit(0);  // not killed: the commit took another path
}

class AtomicCommit : public ::testing::TestWithParam<KillAt> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        auto conn = db::Connection::open(m_dir.path(), {"velor", "velor_rh"}, true);
        conn->exec("CREATE TABLE velor.sessao(name TEXT);"
                   "CREATE TABLE velor_rh.funcionario(codigo_funcionario INTEGER, nome TEXT);");
    }

    static long long count(db::Connection& conn, const QString& sql)
    {
        auto st = conn.prepare(sql, {});
        st->step();
        return st->value(0).toLongLong();
    }

    QTemporaryDir m_dir;
};

TEST_P(AtomicCommit, AKilledCommitLeavesBothSchemasOrNeither)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(commitTwoSchemasAndDie(m_dir.path(), GetParam()), ::testing::KilledBySignal(SIGKILL), "");

    // Opening again rolls back or discards what the dead process left.
    auto conn = db::Connection::open(m_dir.path(), {"velor", "velor_rh"});
    const long long inVelor = count(*conn, "select count(*) from velor.sessao where name = 'ATOM'");
    const long long inRh = count(*conn, "select count(*) from velor_rh.funcionario where nome = 'ATOM'");
    EXPECT_EQ(inVelor, inRh) << "one schema kept the block's row and the other lost it";
    EXPECT_EQ(inVelor, GetParam() == KillAt::AfterFirstJournalDeleted ? 1 : 0);
    // Nothing is left for a later connection to recover.
    const QStringList left = QDir(m_dir.path()).entryList({"*-journal", "*-mj*"}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(KilledAt, AtomicCommit,
                         ::testing::Values(KillAt::BeforeSuperJournalDeleted, KillAt::AfterFirstJournalDeleted),
                         [](const ::testing::TestParamInfo<KillAt>& info) {
                             return info.param == KillAt::BeforeSuperJournalDeleted ? std::string("BeforeCommitPoint")
                                                                                    : std::string("BetweenSchemaCommits");
                         });

} // namespace
