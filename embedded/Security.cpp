// Logins and the role password: only salted hashes are stored. The logins'
// administration (velor usuarios) on a database folder.

#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"

#include "db/embedded/SqliteConnection.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include <sqlite3.h>

#include <stdexcept>

namespace embedded {

namespace {
// Number of SHA-256 applications in passwordHash: one first hash plus 19999 rehashes. Changing it
// changes every result, so hashes already stored would stop matching.
constexpr int kHashRounds = 20000;

// Inside inTransaction the exception rolls back everything the work wrote so far, so the message's
// "Nada foi alterado" holds.
[[noreturn]] void refuse(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// Runs `work` in one transaction of the folder's files: all of it or none.
template <typename Fn>
void inTransaction(db::SqliteConnection& conn, Fn work)
{
    // "begin immediate" takes the write lock at the start, so the checks made inside work() still
    // hold when its writes run.
    execRaw(conn.raw(), "begin immediate");
    try {
        work();
        execRaw(conn.raw(), "commit");
    } catch (...) {
        // The rollback's result is ignored so that the exception rethrown is always the one work()
        // raised.
        sqlite3_exec(conn.raw(), "rollback", nullptr, nullptr, nullptr);
        throw;
    }
}

bool hasLogin(db::SqliteConnection& conn, const QString& login)
{
    // Compares usuario exactly as given, with no trimming or upper-casing, and looks only at
    // velor.usuario, not at usuario_empresa.
    RawStatement st(conn.raw(), "select 1 from velor.usuario where usuario = ?1");
    st.bind(1, login);
    return st.step();
}

void requireCompanies(db::SqliteConnection& conn, const QList<long long>& companies)
{
    RawStatement st(conn.raw(), "select 1 from velor_fis.empresa where codigo_empresa = ?1");
    for (long long c : companies) {
        // Resetting before each bind lets one prepared statement serve the whole list; the first
        // unknown company throws, and an empty list passes.
        st.reset();
        st.bind(1, c);
        if (!st.step())
            refuse(QStringLiteral("A empresa %1 não existe neste banco. Nada foi alterado.").arg(c));
    }
}

void insertCompanies(db::SqliteConnection& conn, const QString& login, const QList<long long>& companies)
{
    // "insert or ignore" skips pairs that already exist or repeat in the list, so granting the
    // same company twice adds one row.
    RawStatement st(conn.raw(),
                    "insert or ignore into velor.usuario_empresa (usuario, codigo_empresa) values (?1, ?2)");
    for (long long c : companies) {
        st.bind(1, login);
        st.bind(2, c);
        st.run();
    }
}

}  // namespace

QString newSalt()
{
    // 16 bytes from the system generator become 32 hex characters; passwordHash salts with that
    // hex text, not with the raw bytes.
    QByteArray salt(16, '\0');
    QRandomGenerator* rng = QRandomGenerator::system();
    for (char& c : salt)
        c = static_cast<char>(rng->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

QString passwordHash(const QString& salt, const QString& password)
{
    const QByteArray saltBytes = salt.toUtf8();
    // The NUL byte keeps salt and password apart, so salt "ab" with password "c" hashes
    // differently from salt "a" with "bc". Each later round hashes the previous 32-byte digest
    // followed by the salt again.
    QByteArray digest = QCryptographicHash::hash(saltBytes + '\0' + password.toUtf8(), QCryptographicHash::Sha256);
    for (int i = 1; i < kHashRounds; ++i)
        digest = QCryptographicHash::hash(digest + saltBytes, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

bool passwordMatches(const QString& salt, const QString& storedHash, const QString& password)
{
    // A row without salt or hash never matches, whatever password is given.
    if (salt.isEmpty() || storedHash.isEmpty())
        return false;
    const QByteArray a = passwordHash(salt, password).toLatin1();
    const QByteArray b = storedHash.toLatin1();
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;  // constant-time comparison
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

void defineUser(db::SqliteConnection& conn, const QString& user, const QString& password)
{
    const QString salt = newSalt();
    // "insert or replace" rewrites the whole row: a fresh salt and hash, nome rewritten and ativo
    // back to 1.
    RawStatement st(conn.raw(), "insert or replace into velor.usuario (usuario, nome, sal, senha_hash, ativo) "
                                "values (?1, ?2, ?3, ?4, 1)");
    // The key is trimmed and upper-cased, the name only trimmed: " caixa " gives usuario CAIXA and
    // nome caixa.
    st.bind(1, user.trimmed().toUpper());
    st.bind(2, user.trimmed());
    st.bind(3, salt);
    st.bind(4, passwordHash(salt, password));
    st.run();
}

void setRolePassword(db::SqliteConnection& conn, const QString& role, const QString& password)
{
    RawStatement st(conn.raw(),
                    "insert into velor.papel (papel, sal, senha_hash) values (?1, ?2, ?3) "
                    "on conflict (papel) do update set sal = excluded.sal, senha_hash = excluded.senha_hash");
    st.bind(1, role.trimmed().toUpper());
    // An empty password stores null salt and hash; on conflict only those two columns change.
    if (password.isEmpty()) {
        st.bindNull(2);
        st.bindNull(3);
    } else {
        const QString salt = newSalt();
        st.bind(2, salt);
        st.bind(3, passwordHash(salt, password));
    }
    st.run();
}

QList<LoginEntry> logins(db::SqliteConnection& conn)
{
    // The union lists logins from both tables, so a login holding companies but no velor.usuario
    // row still appears, with a null ativo from the left join; its companies come as one comma
    // list ordered by code.
    RawStatement st(conn.raw(),
                    "select l.usuario, u.ativo, (select group_concat(codigo_empresa, ',') from "
                    "  (select e.codigo_empresa from velor.usuario_empresa e where e.usuario = l.usuario "
                    "    order by e.codigo_empresa)) "
                    "  from (select usuario from velor.usuario union select usuario from velor.usuario_empresa) l "
                    "  left join velor.usuario u on u.usuario = l.usuario order by l.usuario");
    QList<LoginEntry> out;
    while (st.step()) {
        LoginEntry e;
        e.login = st.column(0).toString();
        // Null ativo gives "sem senha", 1 gives "ativo", any other value "inativo".
        e.state = st.column(1).isNull()            ? QStringLiteral("sem senha")
                  : st.column(1).toLongLong() == 1 ? QStringLiteral("ativo")
                                                   : QStringLiteral("inativo");
        // SkipEmptyParts turns a login without companies into an empty list; "3,10" gives 3 and
        // 10.
        for (const QString& c : st.column(2).toString().split(u',', Qt::SkipEmptyParts))
            e.companies << c.toLongLong();
        out << e;
    }
    return out;
}

void createLogin(db::SqliteConnection& conn, const QString& login, const QString& password,
                 const QList<long long>& companies)
{
    // Both checks run before any write, and a refusal from either one rolls the transaction back.
    inTransaction(conn, [&] {
        if (hasLogin(conn, login))
            refuse(QStringLiteral("O login %1 já existe neste banco. Nada foi alterado; para dar-lhe empresas use "
                                  "--conceder.")
                       .arg(login));
        requireCompanies(conn, companies);
        defineUser(conn, login, password);
        insertCompanies(conn, login, companies);
    });
}

void grantCompanies(db::SqliteConnection& conn, const QString& login, const QList<long long>& companies)
{
    inTransaction(conn, [&] {
        RawStatement known(conn.raw(), "select 1 from velor.usuario_empresa where usuario = ?1");
        known.bind(1, login);
        // A login counts as known if it has a row in velor.usuario or any company row.
        if (!hasLogin(conn, login) && !known.step())
            refuse(QStringLiteral("O login %1 não existe neste banco; crie-o com --criar.").arg(login));
        requireCompanies(conn, companies);
        // Granting also reactivates a disabled login; for a login known only through its companies
        // the update touches no row.
        RawStatement enable(conn.raw(), "update velor.usuario set ativo = 1 where usuario = ?1");
        enable.bind(1, login);
        enable.run();
        insertCompanies(conn, login, companies);
    });
}

void revokeCompanies(db::SqliteConnection& conn, const QString& login, const QList<long long>& companies)
{
    inTransaction(conn, [&] {
        // No existence check: pairs that are not there delete nothing, and an unknown login or
        // company is not refused.
        RawStatement st(conn.raw(), "delete from velor.usuario_empresa where usuario = ?1 and codigo_empresa = ?2");
        for (long long c : companies) {
            st.bind(1, login);
            st.bind(2, c);
            st.run();
        }
    });
}

void disableLogin(db::SqliteConnection& conn, const QString& login)
{
    inTransaction(conn, [&] {
        if (!hasLogin(conn, login))
            refuse(QStringLiteral("O login %1 não tem senha neste banco: não há o que desativar.").arg(login));
        // A folder without any active login opens for anyone: the last one
        // stays.
        RawStatement others(conn.raw(), "select count(*) from velor.usuario where ativo = 1 and usuario <> ?1");
        others.bind(1, login);
        // count(*) always yields one row, so the step's result is not checked.
        others.step();
        if (others.column(0).toLongLong() == 0)
            refuse(QStringLiteral("O login %1 é o único ativo deste banco: sem ele a pasta abriria para qualquer "
                                  "usuário. Crie outro login antes de desativá-lo.")
                       .arg(login));
        RawStatement st(conn.raw(), "update velor.usuario set ativo = 0 where usuario = ?1");
        st.bind(1, login);
        st.run();
    });
}

}  // namespace embedded
