// The roles of a server database and what each may do.

#include "server/Internal.h"
#include "server/PgConnection.h"
#include "server/SqlScripts.h"

#include "embedded/EmbeddedDatabase.h"

#include <QCryptographicHash>

#include <stdexcept>

namespace server {

namespace {

// Roles made by velor init carry this comment; a role of the same name
// made by anyone else is never taken over.
const char* const kMarker = "Velor:";

[[noreturn]] void refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

}  // namespace

RoleNames roleNames(const QString& database)
{
    // The server keeps the first 63 bytes of a name: a long database name
    // keeps its start and a digest of the whole, so that two databases never
    // share a role.
    QString base = database;
    if (base.toUtf8().size() > 56) {
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(database.toUtf8(), QCryptographicHash::Md5).toHex().left(8));
        while (base.toUtf8().size() > 47)
            base.chop(1);
        base += u'_' + digest;
    }
    return {base + QStringLiteral("_admin"), base + QStringLiteral("_mesas")};
}

void prepareRoles(PgConnection& pg, const RoleNames& roles, const QString& rolePassword)
{
    const PgResult who = pg.exec("select session_user, current_database(), r.rolsuper, r.rolcreaterole,"
                                 "       pg_catalog.pg_has_role(session_user, d.datdba, 'MEMBER')"
                                 "  from pg_catalog.pg_roles r, pg_catalog.pg_database d"
                                 " where r.rolname = session_user and d.datname = current_database()");
    const QString login = who.text(0, 0), database = who.text(0, 1);
    const bool super = who.text(0, 2) == QLatin1String("t");
    const bool createRole = super || who.text(0, 3) == QLatin1String("t");
    if (!super && who.text(0, 4) != QLatin1String("t"))
        refuse(QStringLiteral("O usuário %1 não é o dono do banco %2: só o dono dá os acessos ao banco. Crie o banco "
                              "com createdb -O %1 ou use o usuário dono.")
                   .arg(login, database));

    for (const QString& role : {roles.admin, roles.desks}) {
        const PgResult found = pg.exec(
            "select coalesce(pg_catalog.shobj_description(oid, 'pg_authid'), '') from pg_catalog.pg_roles "
            "where rolname = $1",
            {role});
        if (found.rows() > 0) {
            if (!found.text(0, 0).startsWith(QLatin1String(kMarker)))
                refuse(QStringLiteral("O papel %1 já existe no servidor e não foi criado pelo velor init. Nada foi "
                                      "alterado; escolha outro nome de banco ou remova o papel.")
                           .arg(role));
            continue;
        }
        if (!createRole)
            refuse(QStringLiteral("O usuário %1 não pode criar os papéis %2 e %3 do banco. Nada foi alterado; use um "
                                  "usuário com o atributo CREATEROLE.")
                       .arg(login, roles.admin, roles.desks));
        const QByteArray name = pg.identifier(role);
        const QString what = role == roles.admin ? QStringLiteral("%1 administração do banco %2")
                                                 : QStringLiteral("%1 mesas do banco %2");
        pg.exec("create role " + name + " nologin");
        pg.exec("comment on role " + name + " is " + pg.literal(what.arg(QString::fromLatin1(kMarker), database)));
    }
    const QByteArray admin = pg.identifier(roles.admin), desks = pg.identifier(roles.desks),
                     db = pg.identifier(database);

    // A role left by a dropped database of the same name keeps its members:
    // a new database starts with no desks.
    const PgResult members = pg.exec("select m.rolname from pg_catalog.pg_auth_members a "
                                     "join pg_catalog.pg_roles m on m.oid = a.member "
                                     "join pg_catalog.pg_roles r on r.oid = a.roleid where r.rolname = $1",
                                     {roles.desks});
    for (int i = 0; i < members.rows(); ++i)
        pg.exec("revoke " + desks + " from " + pg.identifier(members.text(i, 0)));

    // The role password the host's after-connect statement gives: the
    // server checks it when the desk role logs in, and keeps only its
    // verifier. Without one the role cannot log in.
    if (rolePassword.isEmpty())
        pg.exec("alter role " + desks + " nologin password null");
    else
        pg.exec("alter role " + desks + " login password "
                + pg.literal(QString::fromLatin1(pg.passwordVerifier(roles.desks, rolePassword))));

    pg.exec("grant " + admin + " to " + pg.identifier(login));
    // Only this database's roles reach it: a desk of another database of
    // the server does not connect here, nor does one of these elsewhere.
    pg.exec("revoke connect, temporary on database " + db + " from public");
    pg.exec("grant connect on database " + db + " to " + desks);
    pg.exec("grant connect, create, temporary on database " + db + " to " + admin);
}

void grantRights(PgConnection& pg, const RoleNames& roles)
{
    const auto nameFunction = [&](const char* function, const QString& role) {
        pg.exec(QByteArray("create function ") + function + "() returns text language sql immutable as "
                + pg.literal(QStringLiteral("select %1::text").arg(QString::fromUtf8(pg.literal(role)))));
    };
    nameFunction("velor.papel_admin", roles.admin);
    nameFunction("velor.papel_mesas", roles.desks);
    pg.exec(sql::kRights);
}

void analyzeSchemas(PgConnection& pg)
{
    // Only the tables of the system's schemas: a database-wide ANALYZE also
    // visits the catalog's tables, which only a superuser may analyze.
    QStringList schemas = embedded::schemaNames();
    schemas << QStringLiteral("velor_host");
    const PgResult tables = pg.exec(
        "select format('%I.%I', n.nspname, c.relname) from pg_catalog.pg_class c "
        "join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
        "where c.relkind in ('r', 'p') and n.nspname = any(string_to_array($1, ',')) order by 1",
        {schemas.join(u',')});
    QStringList names;
    for (int i = 0; i < tables.rows(); ++i)
        names << tables.text(i, 0);
    if (!names.isEmpty())
        pg.exec(("analyze " + names.join(QStringLiteral(", "))).toUtf8());
}

}  // namespace server
