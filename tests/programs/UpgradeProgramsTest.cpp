// velor atualizar on a database folder, and velor init and velor atualizar
// stopped half-way (killed at a named point) and then run again.
#include "embedded/EmbeddedDatabase.h"
#include "embedded/Layout.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include "ProgramRun.h"
#include "SameFiles.h"

#include <gtest/gtest.h>

namespace {

ProgramRun run(const QStringList& args, const QMap<QString, QString>& env = {})
{
    return runProgram(VELOR_CLI, args, {env});
}

ProgramRun killedAt(const char* point, const QStringList& args)
{
    return run(args, {{"VELOR_TEST_STOP_AT", point}});
}

// The layout number the folder's velor schema records (0: none).
int recorded(const QString& folder)
{
    sqlite3* db = nullptr;
    int version = -1;
    if (sqlite3_open_v2(QFile::encodeName(folder + "/velor.db").constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "pragma user_version", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return version;
}

// Runs plain SQL on one schema file of the folder, as an older build left it.
void execIn(const QString& folder, const char* file, const QByteArray& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(folder + "/" + file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

void record(const QString& folder, int version)
{
    execIn(folder, "velor.db", QByteArray("pragma user_version = ") + QByteArray::number(version));
}

QStringList leftovers(const QString& parent, const QString& pattern = ".velor-init-*")
{
    return QDir(parent).entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A folder of the layout before the number was recorded (every build
// until then made exactly this: the same files, no number) is upgraded in
// place, after a backup of it beside it; a run killed inside its step
// leaves the folder as it was, and the next run finishes. The upgraded
// folder then gives the very files of a folder made new from the same rows.
TEST(FolderUpgrade, AnOlderFolderIsUpgradedInPlaceAndAKilledRunIsFinishedByTheNext)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString older = dir.filePath("antigo"), fresh = dir.filePath("novo");
    for (const QString& folder : {older, fresh}) {
        const ProgramRun made = run({"init", "--db", folder, "--demo", "120", "--semente", "31"});
        ASSERT_EQ(made.code, 0) << made.err.toStdString();
        EXPECT_EQ(recorded(folder), embedded::kEmbeddedLayoutVersion);
    }
    // What layout 1 lacked besides the number: the figures kept per load.
    record(older, 0);
    execIn(older, "velor_ven.db", "drop table resumo_romaneio");
    execIn(older, "velor_mat.db", "drop index ix_nota_saida_cliente");

    const ProgramRun refused = run({"sql", "--db", older, "select 1 from dual"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("versão anterior do sistema (estrutura 1;")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("velor atualizar --db " + older)) << refused.err.toStdString();

    const ProgramRun killed = killedAt("atualizar-passo", {"atualizar", "--db", older});
    EXPECT_TRUE(killed.killed) << killed.err.toStdString();
    EXPECT_EQ(recorded(older), 0);
    EXPECT_EQ(run({"sql", "--db", older, "select 1 from dual"}).code, 1);
    const QString archive = older + ".estrutura-1.velorbkp";
    EXPECT_TRUE(QFile::exists(archive));

    const ProgramRun upgraded = run({"atualizar", "--db", older});
    ASSERT_EQ(upgraded.code, 0) << upgraded.err.toStdString();
    EXPECT_TRUE(upgraded.err.contains("estrutura 1 → 2")) << upgraded.err.toStdString();
    EXPECT_TRUE(upgraded.err.contains("estrutura 2 → 3: figuras de cada romaneio")) << upgraded.err.toStdString();
    EXPECT_TRUE(upgraded.err.contains(QDir::toNativeSeparators(archive))) << upgraded.err.toStdString();
    EXPECT_EQ(recorded(older), embedded::kEmbeddedLayoutVersion);
    expectSameFiles(older, fresh, dir.path(), [](const QStringList& args) { return run(args); });

    const ProgramRun again = run({"atualizar", "--db", older});
    EXPECT_EQ(again.code, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(QString("já está na estrutura %1").arg(embedded::kEmbeddedLayoutVersion)))
        << again.err.toStdString();

    // The backup holds the folder as it was before: it restores the older
    // layout, which the same command upgrades.
    const QString restored = dir.filePath("restaurado");
    ASSERT_EQ(run({"restaurar", "--db", restored, archive}).code, 0);
    EXPECT_EQ(recorded(restored), 0);
    EXPECT_EQ(run({"atualizar", "--db", restored}).code, 0);
    expectSameFiles(restored, fresh, dir.path(), [](const QStringList& args) { return run(args); });
}

TEST(FolderUpgrade, ANewerFolderIsRefusedByOpeningAndByTheUpgrade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("banco");
    ASSERT_EQ(run({"init", "--db", folder}).code, 0);
    record(folder, embedded::kEmbeddedLayoutVersion + 1);
    for (const QStringList& args :
         {QStringList{"sql", "--db", folder, "select 1 from dual"}, QStringList{"atualizar", "--db", folder}}) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.code, 1) << args.front().toStdString();
        EXPECT_TRUE(r.err.contains("versão mais nova do sistema")) << r.err.toStdString();
    }
    EXPECT_EQ(recorded(folder), embedded::kEmbeddedLayoutVersion + 1);
    EXPECT_FALSE(QFile::exists(folder + ".estrutura-3.velorbkp"));
}

// init into a folder that holds other files moves its schema files in one
// by one: killed after the first, the folder says what to do, and the next
// init finishes the database it had built; a half-built folder of another
// stopped init beside it goes.
TEST(FolderInit, AnInitKilledWhileMovingItsFilesInIsFinishedByTheNext)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("banco");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile note(folder + "/leiame.txt");
    ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write("fica") == 4);
    note.close();

    const ProgramRun killed = killedAt("init-movendo", {"init", "--db", folder, "--demo", "30"});
    ASSERT_TRUE(killed.killed) << killed.err.toStdString();
    EXPECT_EQ(leftovers(dir.path()).size(), 1);
    const ProgramRun half = run({"sql", "--db", folder, "select 1 from dual"});
    EXPECT_EQ(half.code, 1);
    EXPECT_TRUE(half.err.contains("foi interrompida") && half.err.contains("velor init --db " + folder))
        << half.err.toStdString();

    // Stopped before its database was complete: no note, nothing to finish.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(".velor-init-aB3dEf")));
    QFile partial(dir.filePath(".velor-init-aB3dEf/velor_ven.db"));
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.close();

    const ProgramRun finished = run({"init", "--db", folder});
    ASSERT_EQ(finished.code, 0) << finished.err.toStdString();
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(' ').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), embedded::schemaNames().size() + 1);
    EXPECT_EQ(fileBytes(folder + "/leiame.txt"), "fica");
    // The rows of the run that was stopped, its demo loads among them.
    const ProgramRun loads = run({"sql", "--db", folder, "select count(*) n from velor_ven.romaneio"});
    ASSERT_EQ(loads.code, 0) << loads.err.toStdString();
    EXPECT_GT(loads.out.split('\n').value(1).toInt(), 0) << loads.out.toStdString();

    const ProgramRun twice = run({"init", "--db", folder});
    EXPECT_EQ(twice.code, 1);
    EXPECT_TRUE(twice.err.contains("já contém um banco de dados")) << twice.err.toStdString();
}

// A restore builds its folder beside the target and moves it in whole:
// killed while copying, it leaves no target and a half-restored folder,
// which the next restore beside it removes before it restores.
TEST(FolderRestore, ARestoreKilledWhileCopyingLeavesNoTargetAndTheNextClearsItsRemains)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath("origem"), archive = dir.filePath("copia.velorbkp");
    ASSERT_EQ(run({"init", "--db", source, "--demo", "30"}).code, 0);
    ASSERT_EQ(run({"backup", "--db", source, archive}).code, 0);

    const QString target = dir.filePath("restaurado");
    const ProgramRun killed = killedAt("restaurar-copiando", {"restaurar", "--db", target, archive});
    ASSERT_TRUE(killed.killed) << killed.err.toStdString();
    EXPECT_FALSE(QFile::exists(target + "/velor.db"));
    EXPECT_EQ(leftovers(dir.path(), ".velor-restore-*").size(), 1);

    const ProgramRun restored = run({"restaurar", "--db", target, archive});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    EXPECT_TRUE(leftovers(dir.path(), ".velor-restore-*").isEmpty());
    const ProgramRun loads = run({"sql", "--db", target, "select count(*) n from velor_ven.romaneio"});
    ASSERT_EQ(loads.code, 0) << loads.err.toStdString();
    EXPECT_EQ(loads.out.split('\n').value(1).toInt(), 30) << loads.out.toStdString();
}

}  // namespace
