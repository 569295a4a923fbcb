// Logins and the role password: only salted hashes are stored.

#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"

#include "db/Connection.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace embedded {

namespace {
constexpr int kHashRounds = 20000;
}

QString newSalt()
{
    QByteArray salt(16, '\0');
    QRandomGenerator* rng = QRandomGenerator::system();
    for (char& c : salt)
        c = static_cast<char>(rng->bounded(256));
    return QString::fromLatin1(salt.toHex());
}

QString passwordHash(const QString& salt, const QString& password)
{
    const QByteArray saltBytes = salt.toUtf8();
    QByteArray digest = QCryptographicHash::hash(saltBytes + '\0' + password.toUtf8(), QCryptographicHash::Sha256);
    for (int i = 1; i < kHashRounds; ++i)
        digest = QCryptographicHash::hash(digest + saltBytes, QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex());
}

bool passwordMatches(const QString& salt, const QString& storedHash, const QString& password)
{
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
    RawStatement st(conn.raw(),
                    "insert or replace into velor.usuario (usuario, nome, sal, senha_hash, ativo) "
                    "values (?1, ?2, ?3, ?4, 1)");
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

} // namespace embedded
