// Administration of the logins of either kind of database.

#include "server/Logins.h"
#include "server/PgConnection.h"
#include "server/ServerDatabase.h"

#include "db/embedded/SqliteConnection.h"

#include <QRegularExpression>
#include <QStringList>

#include <stdexcept>

namespace server {

namespace {

// Throws the message as std::runtime_error. It is marked noreturn, so callers need no return after
// it.
[[noreturn]] void refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// "{1,3}": a bigint[] parameter.
QString arrayText(const QList<long long>& values)
{
    // An empty list gives "{}", an empty array, so the queries below then find or insert nothing.
    QStringList parts;
    for (long long v : values)
        parts << QString::number(v);
    return u'{' + parts.join(u',') + u'}';
}

// A session on a server database as one of its administrators, with the
// names of its roles. Throws when the login does not administer it.
class AdminSession {
public:
    // The password comes only from VELOR_DB_PASSWORD. When that is unset, the connection falls
    // back to libpq's password files.
    explicit AdminSession(const QString& uri) : m_pg(uri, qEnvironmentVariable("VELOR_DB_PASSWORD"))
    {
        // Checks that velor.papel_mesas() exists before calling it, so a database made some other
        // way gets this message rather than the server's undefined-function error.
        const PgResult made = m_pg.exec("select to_regprocedure('velor.papel_mesas()') is not null");
        if (made.text(0, 0) != QLatin1String("t"))
            refuse(QStringLiteral("O banco de dados %1 não tem os papéis de acesso do sistema: foi criado por outra "
                                  "versão ou não é um banco do sistema. Crie-o com velor init em um banco vazio.")
                       .arg(displayName(uri)));
        // Returns one row for the session's own role: the two role names recorded in the database,
        // the login, whether it is a member of the administrator role, and whether it may create
        // roles.
        const PgResult r = m_pg.exec("select velor.papel_admin(), velor.papel_mesas(), session_user,"
                                     "       pg_catalog.pg_has_role(session_user, velor.papel_admin(), 'MEMBER'),"
                                     "       rolsuper or rolcreaterole"
                                     "  from pg_catalog.pg_roles where rolname = session_user");
        m_admin = r.text(0, 0);
        m_desks = r.text(0, 1);
        m_login = r.text(0, 2);
        m_mayCreate = r.text(0, 4) == QLatin1String("t");
        // Membership in the administrator role, direct or inherited, is the only test here. The
        // right to create roles is checked separately, by createLogin.
        if (r.text(0, 3) != QLatin1String("t"))
            refuse(QStringLiteral("O usuário %1 não administra o banco de dados %2 (não é membro do papel %3).")
                       .arg(m_login.toUpper(), displayName(uri), m_admin));
    }

    PgConnection& pg() { return m_pg; }
    // Quoted anew on each call, ready to splice into GRANT and REVOKE.
    QByteArray desks() { return m_pg.identifier(m_desks); }
    bool mayCreateRoles() const { return m_mayCreate; }
    const QString& login() const { return m_login; }

    bool roleExists(const QString& role)
    {
        return m_pg.exec("select 1 from pg_catalog.pg_roles where rolname = $1", {role}).rows() > 0;
    }
    // Only direct membership in the desk role counts, as recorded in pg_auth_members.
    bool isDesk(const QString& role)
    {
        return m_pg.exec("select 1 from pg_catalog.pg_auth_members a join pg_catalog.pg_roles m on m.oid = a.member "
                         "join pg_catalog.pg_roles r on r.oid = a.roleid where m.rolname = $1 and r.rolname = $2",
                         {role, m_desks})
                   .rows()
               > 0;
    }
    // The missing codes come sorted, so the message names the smallest one, and nothing is changed
    // when any code is missing.
    void requireCompanies(const QList<long long>& companies)
    {
        const PgResult missing = m_pg.exec("select c from unnest($1::bigint[]) c where not exists "
                                           "(select 1 from velor_fis.empresa e where e.codigo_empresa = c) order by c",
                                           {arrayText(companies)});
        if (missing.rows() > 0)
            refuse(QStringLiteral("A empresa %1 não existe neste banco. Nada foi alterado.").arg(missing.text(0, 0)));
    }
    // Logins are stored in upper case. Codes the login already holds are skipped by on conflict,
    // so granting twice adds no rows.
    void insertCompanies(const QString& login, const QList<long long>& companies)
    {
        m_pg.exec("insert into velor.usuario_empresa (usuario, codigo_empresa) select $1, unnest($2::bigint[]) "
                  "on conflict do nothing",
                  {login.toUpper(), arrayText(companies)});
    }

    // Runs `work` in one transaction.
    template <typename Fn>
    void transaction(Fn work)
    {
        m_pg.exec("begin");
        try {
            work();
            m_pg.exec("commit");
        } catch (...) {
            // A failed rollback is swallowed, so the caller sees the exception from `work` or from
            // commit, not the rollback's.
            try {
                m_pg.exec("rollback");
            } catch (...) {
            }
            throw;
        }
    }

private:
    PgConnection m_pg;
    QString m_admin, m_desks, m_login;
    bool m_mayCreate = false;
};

// A folder opened as every command opens it.
std::unique_ptr<db::SqliteConnection> openFolder(const QString& folder)
{
    // The login is VELOR when VELOR_DB_USER is unset.
    return embedded::openDatabase(folder, qEnvironmentVariable("VELOR_DB_USER", QStringLiteral("VELOR")),
                                  qEnvironmentVariable("VELOR_DB_PASSWORD"));
}

}  // namespace

void checkLoginName(const QString& login)
{
    // Accepts 1 to 30 characters starting with a letter: "A1_b" passes, while "1ab" and "a-b" do
    // not.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,29}$"));
    if (!valid.match(login).hasMatch())
        refuse(QStringLiteral("Nome de login inválido: use uma letra seguida de até 29 letras, dígitos ou \"_\"."));
}

void checkPassword(const QString& password)
{
    // QString::size counts UTF-16 units, so the minimum of 8 is measured in those units, not in
    // bytes.
    if (password.size() < 8)
        refuse(QStringLiteral("A senha deve ter ao menos 8 caracteres."));
}

QList<LoginEntry> listLogins(const QString& database)
{
    // Anything that is not a server URI is taken as a database folder.
    if (!isServerUri(database))
        return embedded::logins(*openFolder(database));
    AdminSession s(database.trimmed());
    // The desks (members of the desk role) and everyone holding a company
    // permission; the administrators are members of the administrator role.
    const PgResult r = s.pg().exec(
        "with mesas as (select upper(m.rolname) login from pg_catalog.pg_auth_members a"
        "                 join pg_catalog.pg_roles m on m.oid = a.member"
        "                 join pg_catalog.pg_roles r on r.oid = a.roleid where r.rolname = velor.papel_mesas()),"
        "     logins as (select login from mesas union select usuario from velor.usuario_empresa)"
        "select l.login,"
        "       case when r.oid is null then 'sem login'"
        "            when not r.rolcanlogin then 'inativo'"
        "            when r.rolsuper or pg_catalog.pg_has_role(r.oid, velor.papel_admin(), 'MEMBER') then "
        "'administrador'"
        "            when l.login in (select login from mesas) then 'ativo'"
        "            else 'inativo' end,"
        "       (select string_agg(e.codigo_empresa::text, ',' order by e.codigo_empresa)"
        "          from velor.usuario_empresa e where e.usuario = l.login)"
        "  from logins l left join pg_catalog.pg_roles r on upper(r.rolname) = l.login"
        " order by l.login");
    QList<LoginEntry> out;
    // Each login's status is picked in this order: no role gives 'sem login'; a role that cannot
    // log in gives 'inativo'; a superuser or administrator member gives 'administrador'; a desk
    // gives 'ativo'; anyone else gives 'inativo'.
    for (int i = 0; i < r.rows(); ++i) {
        LoginEntry e{r.text(i, 0), r.text(i, 1), {}};
        // A null company list reads as an empty string, and SkipEmptyParts turns it into no
        // companies.
        for (const QString& c : r.text(i, 2).split(u',', Qt::SkipEmptyParts))
            e.companies << c.toLongLong();
        out << e;
    }
    return out;
}

void createLogin(const QString& database, const QString& login, const QString& password,
                 const QList<long long>& companies)
{
    checkLoginName(login);
    checkPassword(password);
    // Both checks run before the kind of database is decided, so a bad name or password fails the
    // same way for folders and servers.
    if (!isServerUri(database))
        return embedded::createLogin(*openFolder(database), login.toUpper(), password, companies);
    AdminSession s(database.trimmed());
    // CREATEROLE is checked before any change, using the attributes the session read when it
    // connected.
    if (!s.mayCreateRoles())
        refuse(QStringLiteral("O usuário %1 não pode criar logins no servidor (falta-lhe o atributo CREATEROLE).")
                   .arg(s.login().toUpper()));
    // The server role is the lower-case login, while the permissions use the upper-case form.
    const QString role = login.toLower();
    s.transaction([&] {
        // The existence test runs inside the same transaction as the changes. An existing role is
        // refused, never reused.
        if (s.roleExists(role))
            refuse(QStringLiteral("O login %1 já existe no servidor. Nada foi alterado; para dar-lhe empresas deste "
                                  "banco use --conceder.")
                       .arg(role));
        s.requireCompanies(companies);
        PgConnection& pg = s.pg();
        // Only the verifier goes to the server, never the password.
        const QByteArray name = pg.identifier(role);
        // CREATE ROLE is transactional on the server, so a failure in the grant or the inserts
        // after it leaves no role behind.
        pg.exec("create role " + name + " login password "
                + pg.literal(QString::fromLatin1(pg.passwordVerifier(role, password))));
        // Desk membership is what lets the login connect, since only the database's two roles may
        // connect to it.
        pg.exec("grant " + s.desks() + " to " + name);
        s.insertCompanies(login, companies);
    });
}

void grantCompanies(const QString& database, const QString& login, const QList<long long>& companies)
{
    checkLoginName(login);
    if (!isServerUri(database))
        return embedded::grantCompanies(*openFolder(database), login.toUpper(), companies);
    AdminSession s(database.trimmed());
    const QString role = login.toLower();
    s.transaction([&] {
        if (!s.roleExists(role))
            refuse(QStringLiteral("O login %1 não existe no servidor; crie-o com --criar.").arg(role));
        s.requireCompanies(companies);
        // Granting the desk role again does no harm to an active login and restores one that
        // disableLogin turned off.
        s.pg().exec("grant " + s.desks() + " to " + s.pg().identifier(role));
        s.insertCompanies(login, companies);
    });
}

void revokeCompanies(const QString& database, const QString& login, const QList<long long>& companies)
{
    checkLoginName(login);
    if (!isServerUri(database))
        return embedded::revokeCompanies(*openFolder(database), login.toUpper(), companies);
    AdminSession s(database.trimmed());
    // This is a single statement, so it needs no transaction. Codes the login does not hold, or an
    // unknown login, simply delete nothing.
    s.pg().exec("delete from velor.usuario_empresa where usuario = $1 and codigo_empresa = any($2::bigint[])",
                {login.toUpper(), arrayText(companies)});
}

void disableLogin(const QString& database, const QString& login)
{
    checkLoginName(login);
    if (!isServerUri(database))
        return embedded::disableLogin(*openFolder(database), login.toUpper());
    AdminSession s(database.trimmed());
    const QString role = login.toLower();
    // A login that is not a desk of this database is refused rather than passed over in silence.
    if (!s.isDesk(role))
        refuse(QStringLiteral("O login %1 não é mesa deste banco: não há o que desativar.").arg(role));
    // Only the membership is removed. The role and its velor.usuario_empresa rows stay, so
    // grantCompanies can bring the login back.
    s.pg().exec("revoke " + s.desks() + " from " + s.pg().identifier(role));
}

}  // namespace server
