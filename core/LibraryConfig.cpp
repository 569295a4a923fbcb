#include "LibraryConfig.h"

#include "HostProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace core {

QString libraryConfigFile()
{
    const QString file = qEnvironmentVariable("VELOR_CARGAS_CONFIG");
    return file.isEmpty() ? QDir(hostExecutableDir()).filePath(QStringLiteral("velor_cargas.ini")) : file;
}

LibraryConfig LibraryConfig::load()
{
    const QString file = libraryConfigFile();
    LibraryConfig c;
    c.hostFolder = hostExecutableDir();
    if (QFileInfo::exists(file)) {
        QSettings ini(file, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("Database"));
        c.serverName = ini.value(QStringLiteral("Server")).toString();
        c.userName = ini.value(QStringLiteral("User")).toString();
        c.password = ini.value(QStringLiteral("Password")).toString();
        c.rolePassword = ini.value(QStringLiteral("RolePassword")).toString();
        c.timeoutSeconds = std::max(0, ini.value(QStringLiteral("Timeout")).toInt());
        c.statementTimeoutSeconds = std::max(0, ini.value(QStringLiteral("StatementTimeout")).toInt());
    }
    auto env = [](const char* name, QString& target) {
        if (qEnvironmentVariableIsSet(name))
            target = qEnvironmentVariable(name);
    };
    env("VELOR_DB_SERVER", c.serverName);
    env("VELOR_DB_USER", c.userName);
    // A database server's login password is never kept in the settings
    // file: it comes from the environment or libpq's own password files.
    const QString server = c.serverName.trimmed();
    if (server.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || server.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))
        c.password.clear();
    env("VELOR_DB_PASSWORD", c.password);
    env("VELOR_ROLE_PASSWORD", c.rolePassword);
    return c;
}

} // namespace core
