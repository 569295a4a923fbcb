// Either kind of database by its name: a folder or a server URI.

#include "server/Databases.h"
#include "server/ServerBackup.h"
#include "server/ServerDatabase.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "db/dataset/Session.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace server {

namespace {

// Finds a "name=value" line, matching the name without regard to case and trimming both parts: "
// User Name = x " gives "x" for "USER NAME". The first match wins, a line starting with '=' is
// skipped, and a missing name gives an empty string.
QString paramValue(const QStringList& params, const QString& name)
{
    for (const QString& line : params) {
        const int eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

}  // namespace

void createAnyDatabase(const QString& name, int demoLoads, const embedded::DemoOptions& options)
{
    // A server URI is passed on trimmed, while a folder name goes on exactly as given.
    if (isServerUri(name))
        server::createDatabase(name.trimmed(), demoLoads, options);
    else
        embedded::createDatabase(name, demoLoads, options);
}

std::unique_ptr<db::Connection> openAnyDatabase(const QString& name, const QString& user, const QString& password)
{
    if (!isServerUri(name))
        return embedded::openDatabase(name, user, password);
    return server::openDatabase(name.trimmed(), user, password);
}

void backupAnyDatabase(const QString& name, const QString& user, const QString& password, const QString& file,
                       const embedded::BackupProgress& progress)
{
    // The server backup takes only the password, not the user name.
    if (isServerUri(name))
        server::backupDatabase(name.trimmed(), password, file, progress);
    else
        embedded::backupDatabase(name, user, password, file, progress);
}

void restoreAnyDatabase(const QString& file, const QString& name, const QString& password,
                        const embedded::BackupProgress& progress)
{
    // The backup file must exist before its kind is checked.
    if (!QFileInfo(file).isFile())
        throw std::runtime_error(QStringLiteral("A cópia de segurança %1 não foi encontrada.")
                                     .arg(QDir::toNativeSeparators(file))
                                     .toStdString());
    const bool server = isServerUri(name);
    if (server && embedded::isFolderArchive(file))
        throw std::runtime_error(QStringLiteral("%1 é a cópia de um banco em pasta: restaure-a em uma pasta.")
                                     .arg(QDir::toNativeSeparators(file))
                                     .toStdString());
    if (!server && isServerArchive(file))
        throw std::runtime_error(QStringLiteral("%1 é a cópia de um banco de servidor: restaure-a em um banco "
                                                "postgresql://.")
                                     .arg(QDir::toNativeSeparators(file))
                                     .toStdString());
    if (server)
        server::restoreDatabase(file, name.trimmed(), password, progress);
    else
        embedded::restoreDatabase(file, name, progress);
}

void registerDriver()
{
    db::Session& session = db::Session::defaultSession();
    // Registration happens once; any later call finds the ORACLE driver already there and returns.
    if (session.hasDriver(QStringLiteral("ORACLE")))
        return;
    // The driver registered as ORACLE opens either kind of database, taking its name, user and
    // password from the connection's parameter lines.
    session.registerDriver(QStringLiteral("ORACLE"), [](const QStringList& params) {
        return openAnyDatabase(paramValue(params, QStringLiteral("SERVER NAME")),
                               paramValue(params, QStringLiteral("USER NAME")),
                               paramValue(params, QStringLiteral("PASSWORD")));
    });
}

}  // namespace server
