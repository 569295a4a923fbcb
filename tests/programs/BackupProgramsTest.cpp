// Backup and restore of a database folder: through the command line as a
// user runs it, and under a writer that keeps writing.
#include "db/embedded/SqliteConnection.h"
#include "embedded/Backup.h"
#include "embedded/EmbeddedDatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ProgramRun.h"
#include "SameFiles.h"

#include <gtest/gtest.h>

namespace {

// Runs the command-line program built as VELOR_CLI with the given arguments and returns its exit
// code and outputs.
ProgramRun run(const QStringList& args)
{
    return runProgram(VELOR_CLI, args);
}

// The whole suite shares this fixture: one database folder and one archive of it are made once.
// Each test only reads them, or works under other names in the same temporary folder.
class FolderBackup : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const ProgramRun made = run({"init", "--db", original(), "--demo", "200", "--semente", "77"});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        const ProgramRun saved = run({"backup", "--db", original(), archive()});
        ASSERT_EQ(saved.code, 0) << saved.err.toStdString();
        EXPECT_TRUE(saved.out.contains("cópia de segurança gravada")) << saved.out.toStdString();
        EXPECT_TRUE(saved.err.contains("copiando o esquema velor_ven")) << saved.err.toStdString();
        // The archive may hold the whole database, so it must be readable by neither group nor
        // others.
        EXPECT_FALSE(QFile::permissions(archive()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
    static void TearDownTestSuite() { delete s_dir; }
    static QString original() { return s_dir->filePath("banco"); }
    static QString archive() { return s_dir->filePath("banco.velorbkp"); }
    static QString path(const QString& name) { return s_dir->filePath(name); }
    static QTemporaryDir* s_dir;
};
// The pointer is set in SetUpTestSuite and deleted in TearDownTestSuite, which removes the
// temporary folder with it.
QTemporaryDir* FolderBackup::s_dir = nullptr;

TEST_F(FolderBackup, ARestoredFolderGivesByteIdenticalConsultationAndPrints)
{
    const ProgramRun restored = run({"restaurar", "--db", path("copia"), archive()});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    // expectSameFiles gets both folders, a work folder and a way to run the program, so it can
    // drive the command line on each folder.
    expectSameFiles(original(), path("copia"), path(""), [](const QStringList& args) { return run(args); });
}

TEST_F(FolderBackup, RestoreRefusesATargetThatHoldsAnythingAndADamagedArchive)
{
    QDir().mkpath(path("ocupada"));
    QFile other(path("ocupada/notas.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly) && other.write("minhas notas") > 0);
    other.close();
    const QByteArray whole = fileBytes(archive());
    const auto writeFile = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(writeFile(path("cortada.velorbkp"), whole.left(whole.size() / 2)));
    QByteArray flipped = whole;
    // XOR with 0x5a changes one byte near the end and keeps the length, so only a check of the
    // content can find it.
    flipped[flipped.size() - 100] = char(flipped[flipped.size() - 100] ^ 0x5a);
    ASSERT_TRUE(writeFile(path("alterada.velorbkp"), flipped));
    ASSERT_TRUE(writeFile(path("outra.dump"), "PGDMP\x01\x0f"));

    const struct {
        const char* name;
        QString target, file, said;
    } cases[] = {
        {"the database itself", original(), archive(), "não está vazia"},
        {"a folder holding another file", path("ocupada"), archive(), "não está vazia"},
        {"a truncated archive", path("nova1"), path("cortada.velorbkp"), "danificada"},
        {"a changed byte", path("nova2"), path("alterada.velorbkp"), "danificada"},
        {"a server's archive", path("nova3"), path("outra.dump"), "banco de servidor"},
        {"no archive", path("nova4"), path("nenhum.velorbkp"), "não foi encontrada"},
    };
    const QByteArray before = fileBytes(original() + "/velor_ven.db");
    for (const auto& c : cases) {
        // Every refusal must exit with code 1 and name its reason in the error output.
        const ProgramRun r = run({"restaurar", "--db", c.target, c.file});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(c.said)) << c.name << ": " << r.err.toStdString();
    }
    // A refused restore must leave everything as it was: the live database file, the occupied
    // folder's single note, and no new folders at all.
    EXPECT_EQ(fileBytes(original() + "/velor_ven.db"), before);
    EXPECT_EQ(QDir(path("ocupada")).entryList(QDir::Files), QStringList{"notas.txt"});
    for (const char* absent : {"nova1", "nova2", "nova3", "nova4"})
        EXPECT_FALSE(QFileInfo::exists(path(absent))) << absent;
    // Nothing half-made is left beside the targets either.
    EXPECT_TRUE(QDir(s_dir->path()).entryList({".velor-*"}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// A writer commits a row to two schemas in each transaction while backups
// run: every archive holds both rows of each transaction or neither.
TEST(FolderBackupUnderWrites, EachArchiveIsOneMomentOfEverySchema)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("banco");
    embedded::createDatabase(folder, 0);
    {
        auto setup = db::Connection::open(folder, embedded::schemaNames(), false);
        setup->exec("create table velor.marca_a (n integer); create table velor_fin.marca_b (n integer)");
    }
    std::atomic<bool> stop{false};
    std::atomic<int> written{0}, failed{0};
    // The writer uses its own connection and commits one number to both tables in each
    // transaction. written is updated only after a commit, so it never counts rows that could be
    // missing.
    std::thread writer([&] {
        auto conn = db::Connection::open(folder, embedded::schemaNames(), false);
        for (int i = 1; !stop; ++i) {
            try {
                conn->exec(QString("begin; insert into velor.marca_a values (%1); "
                                   "insert into velor_fin.marca_b values (%1); commit")
                               .arg(i));
                written = i;
                // A desk's pace rather than a tight loop, which would keep
                // every reader out of a rollback-journal database.
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            } catch (const std::exception&) {
                // A failed statement can leave the transaction open, so it is rolled back through
                // the raw handle before the next attempt, and the failure is counted.
                sqlite3_exec(conn->raw(), "rollback", nullptr, nullptr, nullptr);
                ++failed;
            }
        }
    });
    // Stops and joins the writer on every way out of the test, including an ASSERT that returns
    // early. A std::thread destroyed while still joinable calls std::terminate.
    struct Join {
        std::atomic<bool>& stop;
        std::thread& thread;
        ~Join()
        {
            stop = true;
            thread.join();
        }
    } join{stop, writer};
    int checked = 0;
    for (int round = 0; round < 6; ++round) {
        // Rows committed before the backup starts must all be in the archive, so the restored
        // count may not fall below this value.
        const int before = written;
        const QString file = dir.filePath(QString("copia%1.velorbkp").arg(round));
        const QString copy = dir.filePath(QString("copia%1").arg(round));
        ASSERT_NO_THROW(embedded::backupDatabase(folder, "VELOR", {}, file));
        ASSERT_NO_THROW(embedded::restoreDatabase(file, copy));
        auto restored = db::Connection::open(copy, embedded::schemaNames(), false);
        // Returns -1 when the query cannot be prepared or gives no row, which fails the
        // lower-bound check. Finalizing a null statement does nothing.
        auto count = [&](const char* table) {
            sqlite3_stmt* st = nullptr;
            const QByteArray sql = QByteArray("select count(*) from ") + table;
            int n = -1;
            if (sqlite3_prepare_v2(restored->raw(), sql.constData(), -1, &st, nullptr) == SQLITE_OK
                && sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            return n;
        };
        const int a = count("velor.marca_a"), b = count("velor_fin.marca_b");
        EXPECT_EQ(a, b) << "round " << round;
        EXPECT_GE(a, before) << "round " << round;
        // Counts the rounds whose archive caught at least one row, so the test cannot pass on
        // archives taken before the writer began.
        checked += a > 0;
    }
    EXPECT_GT(checked, 0);
    EXPECT_GT(written.load(), 0);
    // No writer transaction may fail while the backups run.
    EXPECT_EQ(failed.load(), 0);
}

}  // namespace
