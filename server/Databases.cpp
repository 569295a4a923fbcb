// Either kind of database by its name: a folder or a server URI.

#include "server/Databases.h"
#include "server/ServerDatabase.h"

#include "db/Connection.h"
#include "db/DatabaseError.h"
#include "db/Session.h"

namespace server {

namespace {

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

void registerDriver()
{
    db::Session& session = db::Session::defaultSession();
    if (session.hasDriver(QStringLiteral("ORACLE")))
        return;
    session.registerDriver(QStringLiteral("ORACLE"), [](const QStringList& params) {
        return openAnyDatabase(paramValue(params, QStringLiteral("SERVER NAME")),
                               paramValue(params, QStringLiteral("USER NAME")),
                               paramValue(params, QStringLiteral("PASSWORD")));
    });
}

}  // namespace server
