/*
 * Checks how LibraryConfig::load and librarySettingsFiles find and merge the settings file on
 * Linux. The first case rewrites one explicit file for each row of a table and checks which
 * password wins. The second builds user and system files under temporary XDG folders, then a file
 * beside the host executable, then an explicit file, and checks the read order, the merged values
 * and where the form alignment is written. Both cases steer everything through process environment
 * variables, so each clears those that could leak in and restores what it changed.
 */
#include "core/HostProcess.h"
#include "core/LibraryConfig.h"
#include "printkit/FormAlignment.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The settings file's password serves a database folder only: a server's
// comes from the environment or libpq's password files.
TEST(LibraryConfig, TheFilesPasswordIsNotUsedForAServer)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("velor_cargas.ini");
    // The variable names the only file to read, and each row of the table rewrites that same file.
    qputenv("VELOR_CARGAS_CONFIG", file.toUtf8());
    // Environment values would override the file's, so these are cleared before any row is loaded.
    for (const char* name : {"VELOR_DB_SERVER", "VELOR_DB_USER", "VELOR_DB_PASSWORD", "VELOR_ROLE_PASSWORD"})
        qunsetenv(name);
    const struct {
        const char* server;
        const char* envPassword;  // null: unset
        const char* expected;
    } cases[] = {
        {"/srv/velor/banco", nullptr, "DoArquivo"},
        {"postgresql://ana@servidor:5432/cargas", nullptr, ""},
        {"  POSTGRES://ana@servidor/cargas", nullptr, ""},
        {"postgresql://ana@servidor:5432/cargas", "DoAmbiente", "DoAmbiente"},
    };
    // A folder path as server keeps the file's password, while a postgres URL, in any letter case
    // and with leading spaces, gets none unless VELOR_DB_PASSWORD supplies one.
    for (const auto& c : cases) {
        QFile ini(file);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[Database]\nServer=") + c.server
                  + "\nUser=ana\nPassword=DoArquivo\nRolePassword=Papel\nTimeout=8\nStatementTimeout=-3\n");
        ini.close();
        if (c.envPassword)
            qputenv("VELOR_DB_PASSWORD", c.envPassword);
        else
            qunsetenv("VELOR_DB_PASSWORD");
        const core::LibraryConfig config = core::LibraryConfig::load();
        EXPECT_EQ(config.password, QString::fromUtf8(c.expected)) << c.server;
        EXPECT_EQ(config.rolePassword, "Papel") << c.server;
        EXPECT_EQ(config.timeoutSeconds, 8) << c.server;
        EXPECT_EQ(config.statementTimeoutSeconds, 0) << c.server;  // below zero: none
    }
    // Both variables are removed so the next case starts from the user and system files.
    qunsetenv("VELOR_DB_PASSWORD");
    qunsetenv("VELOR_CARGAS_CONFIG");
}

// Where Linux keeps settings: the host's own file first when it has one,
// then the user's under XDG_CONFIG_HOME, then the system's under
// XDG_CONFIG_DIRS; changes (the form alignment) go to the user's file only.
TEST(LibraryConfig, SettingsAreReadBesideTheHostThenPerUserThenSystemWideAndWrittenPerUser)
{
    QTemporaryDir dir;
    const QString home = dir.filePath("config");
    const QString system = dir.filePath("xdg");
    const QString userFile = home + "/velor/velor_cargas.ini";
    const QString systemFile = system + "/velor/velor_cargas.ini";
    // The file beside the executable sits outside the temporary folder, so one left over by a
    // failed run would break every layering check below.
    const QString besideFile = QDir(core::hostExecutableDir()).filePath("velor_cargas.ini");
    ASSERT_FALSE(QFileInfo::exists(besideFile)) << "left by an earlier run";
    qunsetenv("VELOR_CARGAS_CONFIG");
    for (const char* name : {"VELOR_DB_SERVER", "VELOR_DB_USER", "VELOR_DB_PASSWORD", "VELOR_ROLE_PASSWORD"})
        qunsetenv(name);
    qputenv("XDG_CONFIG_HOME", home.toUtf8());
    qputenv("XDG_CONFIG_DIRS", system.toUtf8());
    auto write = [](const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    };

    // With no file beside the host, the user's file is read before the system's, and only the
    // user's file is written.
    fileio::SettingsFiles files = core::librarySettingsFiles();
    EXPECT_EQ(files.readOrder, (QStringList{userFile, systemFile}));
    EXPECT_EQ(files.writable, userFile);

    ASSERT_TRUE(write(systemFile, "[Database]\nServer=/srv/sistema\nUser=SISTEMA\n"
                                  "[Alinhamento]\nepson\\Varzelo\\Linhas=4\n"));
    // Only the system file exists at this point, so its server is the one used.
    EXPECT_EQ(core::LibraryConfig::load().serverName, "/srv/sistema");
    ASSERT_TRUE(write(userFile, "; minhas filas\n[Database]\nServer=/srv/usuario\n"));
    // The user's file names a server but no user, so the result merges the two: the server from
    // the user's file and the user from the system's.
    core::LibraryConfig config = core::LibraryConfig::load();
    EXPECT_EQ(config.serverName, "/srv/usuario");
    EXPECT_EQ(config.userName, "SISTEMA") << "what the user's file leaves out comes from the system's";

    // The form alignment: read through the layers, written to the user's file.
    printkit::AlignmentStore store(core::librarySettingsFiles());
    EXPECT_EQ(store.alignment("epson", "Varzelo").lines, 4);
    QString error;
    // The first field of the alignment is stored as Linhas, so this write puts Linhas=2 into the
    // user's file while the system file keeps its 4.
    ASSERT_TRUE(store.setAlignment("epson", "Varzelo", {2, 1, 0}, &error)) << error.toStdString();
    EXPECT_EQ(printkit::AlignmentStore(core::librarySettingsFiles()).alignment("epson", "Varzelo"),
              (printkit::FormAlignment{2, 1, 0}));
    QFile user(userFile);
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    const QString userText = QString::fromUtf8(user.readAll());
    // The user's comment and Database section must stay unchanged at the top after the write.
    EXPECT_TRUE(userText.startsWith("; minhas filas\n[Database]\nServer=/srv/usuario\n")) << userText.toStdString();
    EXPECT_TRUE(userText.contains("epson\\Varzelo\\Linhas=2")) << userText.toStdString();
    EXPECT_EQ(QSettings(systemFile, QSettings::IniFormat).value("Alinhamento/epson/Varzelo/Linhas").toInt(), 4);

    // The host's convention: a file beside its executable is read first.
    ASSERT_TRUE(write(besideFile, "[Database]\nServer=/srv/hospedeiro\n"));
    // The file is removed right after the lookup, before any expectation can fail, so it never
    // survives into a later run.
    files = core::librarySettingsFiles();
    QFile::remove(besideFile);
    EXPECT_EQ(files.readOrder, (QStringList{besideFile, userFile, systemFile}));
    EXPECT_EQ(files.writable, userFile);
    ASSERT_TRUE(write(besideFile, "[Database]\nServer=/srv/hospedeiro\n"));
    config = core::LibraryConfig::load();
    QFile::remove(besideFile);
    EXPECT_EQ(config.serverName, "/srv/hospedeiro");

    // An explicit file is the only one, read and written.
    qputenv("VELOR_CARGAS_CONFIG", dir.filePath("explicito.ini").toUtf8());
    files = core::librarySettingsFiles();
    EXPECT_EQ(files.readOrder, QStringList{dir.filePath("explicito.ini")});
    EXPECT_EQ(files.writable, dir.filePath("explicito.ini"));
    qunsetenv("VELOR_CARGAS_CONFIG");

    // Unset, the XDG folders are ~/.config and /etc/xdg.
    const QByteArray testHome = qgetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CONFIG_DIRS");
    files = core::librarySettingsFiles();
    // The test's home is put back at once, so the removed variables do not affect anything that
    // runs later in the process.
    qputenv("XDG_CONFIG_HOME", testHome);
    EXPECT_EQ(files.writable, QDir::homePath() + "/.config/velor/velor_cargas.ini");
    EXPECT_EQ(files.readOrder.last(), "/etc/xdg/velor/velor_cargas.ini");
}

}  // namespace
