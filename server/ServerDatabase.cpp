// Creating and opening the server database.

#include "server/ServerDatabase.h"
#include "server/Internal.h"
#include "server/PgConnection.h"
#include "server/SqlScripts.h"

#include "embedded/StopPoint.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"
#include "db/server/ServerConnection.h"
#include "db/server/ServerMessages.h"

#include <QDate>
#include <QElapsedTimer>

#include <libpq-fe.h>

#include <stdexcept>

namespace server {

namespace {

QString envValue(const char* name)
{
    return qEnvironmentVariable(name);
}

// The parsed options of a URI, freed when it goes; null when malformed.
class ConnInfo {
public:
    explicit ConnInfo(const QString& uri) : m_options(PQconninfoParse(uri.toUtf8().constData(), nullptr)) {}
    ~ConnInfo()
    {
        if (m_options)
            PQconninfoFree(m_options);
    }
    ConnInfo(const ConnInfo&) = delete;
    ConnInfo& operator=(const ConnInfo&) = delete;

    bool valid() const { return m_options != nullptr; }
    QString value(const char* keyword) const
    {
        for (PQconninfoOption* o = m_options; o && o->keyword; ++o)
            if (qstrcmp(o->keyword, keyword) == 0 && o->val)
                return QString::fromUtf8(o->val);
        return {};
    }

private:
    PQconninfoOption* m_options;
};

// Calls `progress` with the part of 0..100 between `from` and `to`.
std::function<void(int)> share(const std::function<void(int)>& progress, int from, int to)
{
    if (!progress)
        return {};
    return [progress, from, to](int pct) { progress(from + (to - from) * pct / 100); };
}

}  // namespace

bool isServerUri(const QString& name)
{
    const QString t = name.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

void checkUri(const QString& uri)
{
    if (!isServerUri(uri))
        throw std::runtime_error(
            QStringLiteral("Endereço de servidor inválido: use postgresql://usuario@servidor:porta/banco.")
                .toStdString());
    const ConnInfo info(uri);
    if (!info.valid())
        throw std::runtime_error(
            QStringLiteral("Endereço de servidor inválido: use postgresql://usuario@servidor:porta/banco.")
                .toStdString());
    if (!info.value("password").isEmpty())
        throw std::runtime_error(QStringLiteral("O endereço do servidor não pode conter a senha. Informe-a em "
                                                "VELOR_DB_PASSWORD ou no arquivo .pgpass.")
                                     .toStdString());
}

QString displayName(const QString& uri)
{
    const ConnInfo info(uri);
    if (!info.valid())
        return QStringLiteral("(endereço inválido)");
    QString host = info.value("host");
    if (host.isEmpty())
        host = info.value("hostaddr");
    const QString port = info.value("port");
    QString name = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (!port.isEmpty())
        name += u':' + port;
    const QString dbname = info.value("dbname");
    if (!dbname.isEmpty())
        name += u'/' + dbname;
    return name;
}

void createDatabase(const QString& uri, int demoLoads, const embedded::DemoOptions& options)
{
    PgConnection pg(uri, envValue("VELOR_DB_PASSWORD"));
    // Any of the schemas means a database made before (or someone else's
    // objects): nothing is touched.
    QString schemaList;
    for (const QString& s : embedded::schemaNames())
        schemaList += (schemaList.isEmpty() ? QString() : QStringLiteral(",")) + s;
    const PgResult found = pg.exec("select nspname from pg_catalog.pg_namespace "
                                   "where nspname = any(string_to_array($1, ',')) order by nspname",
                                   {schemaList});
    if (found.rows() > 0)
        throw std::runtime_error(QStringLiteral("O banco de dados %1 já contém o esquema %2. Nada foi alterado; "
                                                "escolha outro banco ou remova os esquemas existentes.")
                                     .arg(displayName(uri), found.text(0, 0))
                                     .toStdString());

    // The rows are made first, in memory by the embedded database (its
    // reference rows, and the generator's demo rows), so that the server's
    // transaction only loads them and both kinds of database start alike.
    embedded::DemoOptions o = options;
    o.loads = demoLoads;
    if (o.referenceDay <= 0)
        o.referenceDay = db::toDayCount(QDate::currentDate());
    if (o.user == embedded::DemoOptions().user)
        o.user = pg.sessionUser().toUpper();
    o.progress = share(options.progress, 0, 50);
    auto rows = embedded::openMemoryDatabase(o.user);
    if (demoLoads > 0)
        embedded::generateDemoData(*rows, o);

    pg.exec("begin");
    try {
        const RoleNames roles = roleNames(pg.exec("select current_database()").text(0, 0));
        prepareRoles(pg, roles, envValue("VELOR_ROLE_PASSWORD"));
        // Everything below is made as the administrator role, which then
        // owns it: its members administer the database, and row policies
        // hold for every other role.
        pg.exec("set local role " + pg.identifier(roles.admin));
        // The engine's built-ins first: the schemas' date domain and the
        // functions the translated statements call.
        pg.exec(db::serverBuiltinsSql().toUtf8());
        pg.exec(sql::kSchema);
        pg.exec(sql::kRoutines);
        copyTables(rows->raw(), pg, share(options.progress, 50, 95));
        rows.reset();
        // The weight summary and its triggers after the bulk copy, so that
        // the copy does not weigh each order again for every item it loads.
        pg.exec(sql::kKeptForSpeed);
        grantRights(pg, roles);
        // Each load's figures from the rows just copied, by the recompute
        // the triggers use; its functions are made after the rights, which
        // give the desks none of them.
        pg.exec(sql::kKeptFigures);
        analyzeSchemas(pg);
        // A process killed before the commit leaves nothing: the server
        // rolls the transaction back when the connection goes.
        embedded::stopPoint("init-servidor");
        pg.exec("commit");
    } catch (...) {
        // Leaves nothing: the failed transaction goes back as a whole.
        PQclear(PQexec(pg.raw(), "rollback"));
        throw;
    }
    if (options.progress)
        options.progress(100);
}

std::unique_ptr<db::Connection> openDatabase(const QString& uri, const QString& user, const QString& password)
{
    try {
        checkUri(uri);
    } catch (const std::runtime_error& e) {
        throw db::DatabaseError(QString::fromUtf8(e.what()));
    }
    // The URI's login (or its service's) is the one the server checks;
    // `user` only stands in for a URI that names neither, spelt as the
    // server folds a host user name written without quotes.
    const ConnInfo info(uri);
    const QString login = info.value("user").isEmpty() && info.value("service").isEmpty() ? user.trimmed().toLower()
                                                                                          : QString();
    auto conn = db::openServerConnection(uri, login, password, embedded::schemaNames());
    // A database without the library's schemas is no database of this
    // system: the statements would fail later and less clearly.
    if (!conn->hasRoutine(QStringLiteral("VELOR.PERMISSAO_EMPRESA")))
        throw db::DatabaseError(QStringLiteral("O banco de dados %1 não contém os esquemas do sistema. Crie-os com "
                                               "velor init --db %2.")
                                    .arg(displayName(uri), uri));
    // A database made by an older build lacks what this one's statements
    // use: said here, rather than by the first statement that fails.
    int layout = 0;
    try {
        auto st = conn->prepare(QStringLiteral("select velor_host.velor_layout_version() from dual"), {});
        if (st->step())
            layout = st->value(0).toInt();
    } catch (const db::DatabaseError& e) {
        // A login without rights on the built-ins is told so, not that the
        // database is of another layout.
        if (e.code() == 1031)
            throw;
        layout = 1;  // the first layout had no number
    }
    if (layout != db::kServerLayoutVersion)
        throw db::DatabaseError(db::layoutMismatchMessage(displayName(uri), uri, layout, db::kServerLayoutVersion));
    // The host's after-connect statement enables VELOR_USER: on a server
    // database that is the database's own desk role.
    auto desks = conn->prepare(QStringLiteral("select velor.papel_mesas() from dual"), {});
    if (desks->step())
        conn->state().roleNames.insert(QStringLiteral("VELOR_USER"), desks->value(0).toString());
    return conn;
}

}  // namespace server
