/*
 * Locates the library's settings files and reads the database connection settings from them and
 * from the environment. librarySettingsFiles builds the read order and the writable file;
 * libraryConfigFile and LibraryConfig::load both start from it. load reads the [Database] keys
 * through fileio::readSetting, then lets environment variables override the server, the user and
 * both passwords.
 */
#include "LibraryConfig.h"

#include "HostProcess.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace core {

namespace {

const QString fileName = QStringLiteral("velor_cargas.ini");

// An XDG base folder: the variable's value when it is an absolute path,
// else the default.
QStringList xdgFolders(const char* variable, const QString& fallback)
{
    QStringList folders;
    for (const QString& f : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(f))
            folders << f;
    return folders.isEmpty() ? QStringList{fallback} : folders;
}

}  // namespace

fileio::SettingsFiles librarySettingsFiles()
{
    const QString named = qEnvironmentVariable("VELOR_CARGAS_CONFIG");
    // A named file is both the only file read and the writable one.
    if (!named.isEmpty())
        return {{named}, named};
    fileio::SettingsFiles files;
    const QString beside = QDir(hostExecutableDir()).filePath(fileName);
    if (QFileInfo::exists(beside))
        files.readOrder << beside;
    // The user's file goes under the first XDG_CONFIG_HOME folder, which is also where changes are
    // written.
    const QString user = QDir(xdgFolders("XDG_CONFIG_HOME", QDir::home().filePath(QStringLiteral(".config"))).first())
                             .filePath(QStringLiteral("velor/") + fileName);
    files.readOrder << user;
    for (const QString& folder : xdgFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        files.readOrder << QDir(folder).filePath(QStringLiteral("velor/") + fileName);
    files.writable = user;
    return files;
}

QString libraryConfigFile()
{
    return librarySettingsFiles().writable;
}

LibraryConfig LibraryConfig::load()
{
    const fileio::SettingsFiles files = librarySettingsFiles();
    LibraryConfig c;
    c.hostFolder = hostExecutableDir();
    auto setting = [&](const char* key) {
        return fileio::readSetting(files, QStringLiteral("Database/") + QLatin1String(key)).toString();
    };
    c.serverName = setting("Server");
    c.userName = setting("User");
    c.password = setting("Password");
    c.rolePassword = setting("RolePassword");
    // Timeouts that are negative or not numeric (toInt gives 0) become 0.
    c.timeoutSeconds = std::max(0, setting("Timeout").toInt());
    c.statementTimeoutSeconds = std::max(0, setting("StatementTimeout").toInt());
    auto env = [](const char* name, QString& target) {
        if (qEnvironmentVariableIsSet(name))
            target = qEnvironmentVariable(name);
    };
    env("VELOR_DB_SERVER", c.serverName);
    env("VELOR_DB_USER", c.userName);
    // A database server's login password is never kept in the settings
    // file: it comes from the environment or libpq's own password files.
    const QString server = c.serverName.trimmed();
    // For a URI server the file's password is cleared before the environment is applied, so
    // VELOR_DB_PASSWORD still sets it.
    if (server.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || server.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        c.password.clear();
    env("VELOR_DB_PASSWORD", c.password);
    env("VELOR_ROLE_PASSWORD", c.rolePassword);
    return c;
}

} // namespace core
