/*
 * Wraps one libpq connection for the server's bulk work. PgResult owns a pg_result, clears it once
 * and hands it over on a move. PgConnection connects, runs statements with optional text
 * parameters, streams COPY data, and quotes names, literals and passwords by the connection's own
 * rules. Every failure goes through fail, which clears any result it is given and throws
 * std::runtime_error with a Portuguese prefix and the server's text. A COPY runs as copyBegin, any
 * number of copyPut calls, then copyEnd, and it must end before the next exec.
 */
#include "server/PgConnection.h"
#include "server/ServerDatabase.h"

#include "db/server/ServerMessages.h"
#include "db/server/ServerConnection.h"

#include <libpq-fe.h>

#include <stdexcept>
#include <vector>

namespace server {

PgResult::~PgResult()
{
    if (m_result)
        PQclear(m_result);
}

PgResult& PgResult::operator=(PgResult&& other) noexcept
{
    if (this != &other) {
        if (m_result)
            PQclear(m_result);
        m_result = other.m_result;
        other.m_result = nullptr;
    }
    return *this;
}

int PgResult::rows() const
{
    // A moved-from or empty result counts as zero rows.
    return m_result ? PQntuples(m_result) : 0;
}

bool PgResult::isNull(int row, int col) const
{
    // The row and column are not checked here; callers keep them within rows() and the result's
    // columns.
    return PQgetisnull(m_result, row, col) != 0;
}

QString PgResult::text(int row, int col) const
{
    // SQL NULL becomes a null QString, which compares unequal to texts such as "t".
    return isNull(row, col) ? QString() : QString::fromUtf8(PQgetvalue(m_result, row, col));
}

PgConnection::PgConnection(const QString& uri, const QString& password)
{
    // The URI is checked, and any password-file problem reported, before a connection is
    // attempted.
    checkUri(uri);
    if (const QString problem = db::openPasswordFileProblem(uri, password); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    const QByteArray dbname = uri.toUtf8();
    const QByteArray pw = password.toUtf8();
    // The engine's connect timeout and keepalives, before the URI so that
    // its own values win.
    const auto options = db::serverConnectOptions(db::serverTimeouts());
    // keys and values point into options, dbname and pw, all of which outlive the connect call.
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : options) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    keys.insert(keys.end(), {"dbname", "client_encoding", "application_name"});
    values.insert(values.end(), {dbname.constData(), "UTF8", "velor"});
    if (!password.isEmpty()) {
        keys.push_back("password");
        values.push_back(pw.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    // With expand_dbname set to 1, the dbname value is parsed as the full URI, so the host, port
    // and user come from it.
    m_conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!m_conn)
        throw std::runtime_error(
            QStringLiteral("Sem memória para conectar ao servidor %1.").arg(displayName(uri)).toStdString());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        // The failed handle is freed and nulled before the throw.
        PQfinish(m_conn);
        m_conn = nullptr;
        throw std::runtime_error(db::connectFailure(text, displayName(uri)).message().toStdString());
    }
    // Every new connection applies these two settings before it is used.
    exec("set client_min_messages = warning");
    exec(db::serverPinnedSettingsSql());
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

void PgConnection::fail(const QString& what, pg_result* r)
{
    // The result's own error text is preferred; when it is empty, the connection's last error is
    // used instead.
    QString text = QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(m_conn)).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    // The result is cleared before the throw, since the caller never gets to own it.
    if (r)
        PQclear(r);
    throw std::runtime_error(QStringLiteral("%1: %2").arg(what, text).toStdString());
}

PgResult PgConnection::exec(const QByteArray& sql, const QStringList& params)
{
    pg_result* r = nullptr;
    if (params.isEmpty()) {
        r = PQexec(m_conn, sql.constData());
    } else {
        // texts is reserved to the full count first, so push_back never reallocates and the
        // pointers kept in values stay valid.
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        texts.reserve(params.size());
        for (const QString& p : params) {
            texts.push_back(p.toUtf8());
            // A null QString is sent as SQL NULL, and an empty one as an empty string.
            values.push_back(p.isNull() ? nullptr : texts.back().constData());
        }
        r = PQexecParams(m_conn, sql.constData(), int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    }
    // A null result from libpq is treated as a fatal error, so fail then reports the connection's
    // message.
    const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(QStringLiteral("Erro no servidor de banco de dados"), r);
    return PgResult(r);
}

void PgConnection::copyBegin(const QByteArray& statement)
{
    pg_result* r = PQexec(m_conn, statement.constData());
    // Any status other than COPY_IN means the server did not enter COPY, for example because the
    // table name is bad.
    if (!r || PQresultStatus(r) != PGRES_COPY_IN)
        fail(QStringLiteral("Erro ao iniciar a cópia de dados para o servidor"), r);
    PQclear(r);
}

void PgConnection::copyPut(const QByteArray& data)
{
    if (data.isEmpty())
        return;
    if (PQputCopyData(m_conn, data.constData(), int(data.size())) != 1)
        fail(QStringLiteral("Erro ao copiar dados para o servidor"));
}

void PgConnection::copyEnd()
{
    // Ending with no error message asks the server to finish the COPY; the result that follows
    // says whether the rows were accepted.
    if (PQputCopyEnd(m_conn, nullptr) != 1)
        fail(QStringLiteral("Erro ao copiar dados para o servidor"));
    pg_result* r = PQgetResult(m_conn);
    const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok)
        fail(QStringLiteral("Erro ao copiar dados para o servidor"), r);
    PQclear(r);
    // Any remaining results are drained so that the connection is ready for the next command.
    while ((r = PQgetResult(m_conn)) != nullptr)
        PQclear(r);
}

QString PgConnection::sessionUser()
{
    return exec("select session_user").text(0, 0);
}

QByteArray PgConnection::identifier(const QString& name)
{
    const QByteArray utf8 = name.toUtf8();
    // Escaping follows the connection's encoding and settings, so it needs a live connection.
    char* quoted = PQescapeIdentifier(m_conn, utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        fail(QStringLiteral("Nome inválido"));
    QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

QByteArray PgConnection::literal(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    char* quoted = PQescapeLiteral(m_conn, utf8.constData(), size_t(utf8.size()));
    if (!quoted)
        fail(QStringLiteral("Texto inválido"));
    QByteArray out(quoted);
    PQfreemem(quoted);
    return out;
}

QByteArray PgConnection::passwordVerifier(const QString& role, const QString& password)
{
    // libpq computes the scram-sha-256 verifier on the client, with the role name and password
    // passed as UTF-8.
    char* v = PQencryptPasswordConn(m_conn, password.toUtf8().constData(), role.toUtf8().constData(), "scram-sha-256");
    if (!v)
        fail(QStringLiteral("Não foi possível cifrar a senha do papel %1").arg(role));
    QByteArray out(v);
    PQfreemem(v);
    return out;
}

}  // namespace server
