#include "db/server/ServerLink.h"
#include "db/server/ServerMessages.h"

#include <QElapsedTimer>

#include <poll.h>

#include <algorithm>
#include <thread>

namespace db::server_link {

// Session settings the translated statements and the reading of results
// rely on, pinned at every connection over whatever the role or the
// database sets: literals with backslashes taken as written, ISO dates and
// intervals, the schemas searched, UTF-8, numbers written with every digit,
// C number and date words, "= NULL" never true, and autocommit statements at
// read committed (the driver chooses where it wants more).
const char* const kPinnedSettings =
    "SELECT set_config('standard_conforming_strings', 'on', false), set_config('DateStyle', 'ISO, MDY', false), "
    "set_config('IntervalStyle', 'postgres', false), set_config('search_path', 'pg_catalog, public', false), "
    "set_config('client_encoding', 'UTF8', false), set_config('extra_float_digits', '1', false), "
    "set_config('bytea_output', 'hex', false), set_config('lc_numeric', 'C', false), "
    "set_config('lc_monetary', 'C', false), set_config('lc_time', 'C', false), "
    "set_config('transform_null_equals', 'off', false), "
    "set_config('default_transaction_isolation', 'read committed', false)";

int connectSeconds(const ServerTimeouts& t)
{
    return std::max(2, t.connectSeconds);
}

namespace {

QString libpqMessage(PGconn* c)
{
    return c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QString();
}

}  // namespace

PgConn connect(const ConnectParams& p, const ServerTimeouts& timeouts)
{
    const QByteArray uri = p.uri.toUtf8(), user = p.user.toUtf8(), password = p.password.toUtf8();
    const std::vector<std::pair<QByteArray, QByteArray>> before = serverConnectOptions(timeouts);
    // The driver's timeouts come before the URI, so that a URI that sets
    // its own keeps them; what follows it is the driver's to say.
    std::vector<const char*> keys, values;
    for (const auto& [k, v] : before) {
        keys.push_back(k.constData());
        values.push_back(v.constData());
    }
    keys.insert(keys.end(), {"dbname", "application_name", "client_encoding"});
    values.insert(values.end(), {uri.constData(), "velor", "UTF8"});
    if (!p.user.isEmpty()) {
        keys.push_back("user");
        values.push_back(user.constData());
    }
    if (!p.password.isEmpty()) {
        keys.push_back("password");
        values.push_back(password.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return PgConn(PQconnectdbParams(keys.data(), values.data(), 1));
}

DatabaseError loginError(PGconn* c, const QString& shownUri, const ServerTimeouts& timeouts)
{
    const QString why = libpqMessage(c);
    if (why.contains(QLatin1String("timeout expired")))
        return DatabaseError(QStringLiteral(
                                 "ORA-12170: o servidor %1 não respondeu em %2 s. Verifique se ele está no ar "
                                 "e se esta máquina o alcança pela rede; o prazo muda com VELOR_DB_TIMEOUT. (%3)")
                                 .arg(shownUri)
                                 .arg(connectSeconds(timeouts))
                                 .arg(why),
                             {}, 12170);
    return connectFailure(why, shownUri);
}

Link::Link(ConnectParams params, QString shownUri)
    : m_params(std::move(params)), m_shownUri(std::move(shownUri)), m_timeouts(serverTimeouts())
{}

Link::~Link() = default;

void Link::open()
{
    m_conn.reset();
    m_canceller.reset();
    PgConn c = connect(m_params, m_timeouts);
    if (!c)
        throw DatabaseError(QStringLiteral("Sem memória para conectar ao servidor %1").arg(m_shownUri));
    if (PQstatus(c.get()) != CONNECTION_OK)
        throw loginError(c.get(), m_shownUri, m_timeouts);
    PQsetNoticeProcessor(
        c.get(), [](void*, const char*) {}, nullptr);
    PQsetnonblocking(c.get(), 1);
    m_conn = std::move(c);
    m_canceller.reset(PQgetCancel(m_conn.get()), [](PGcancel* p) {
        if (p)
            PQfreeCancel(p);
    });
    Result r = exec(kPinnedSettings, QStringLiteral("(ajustes da sessão)"));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
        const QString why = r ? QString::fromUtf8(PQresultErrorMessage(r.get())).trimmed() : libpqMessage(raw());
        m_conn.reset();
        throw DatabaseError(
            QStringLiteral("ORA-12541: o servidor %1 recusou os ajustes da sessão (%2)").arg(m_shownUri, why), {},
            12541);
    }
}

DatabaseError Link::lostError(const QString& shownSql, const QString& detail) const
{
    return DatabaseError(QStringLiteral(
                             "ORA-03113: a conexão com o servidor de banco de dados %1 foi perdida; a próxima "
                             "operação conecta de novo (%2)")
                             .arg(m_shownUri, detail.isEmpty() ? QStringLiteral("sem resposta do servidor") : detail),
                         shownSql, 3113);
}

bool Link::checkAlive()
{
    if (!m_conn)
        return false;
    pollfd pfd{PQsocket(raw()), POLLIN, 0};
    if (pfd.fd < 0)
        return false;
    if (::poll(&pfd, 1, 0) <= 0)
        return !lost();
    // The server spoke unasked. A session it ended sends its last message,
    // then closes the stream a moment later: both are read before a
    // statement is sent to a session that is gone.
    PQconsumeInput(raw());
    for (int i = 0; i < 4 && !lost(); ++i) {
        pfd.revents = 0;
        if (::poll(&pfd, 1, 50) <= 0)
            break;
        PQconsumeInput(raw());
    }
    return !lost();
}

void Link::sendCancel()
{
    // PQcancel opens a connection of its own and may wait on a silent
    // server: it runs apart, and the wait below stays bounded.
    std::shared_ptr<PGcancel> canceller = m_canceller;
    if (!canceller)
        return;
    std::thread([canceller] {
        char why[256];
        PQcancel(canceller.get(), why, int(sizeof why));
    }).detach();
}

void Link::giveUp()
{
    m_conn.reset();
    m_canceller.reset();
}

Link::WaitEnd Link::waitForResult()
{
    PGconn* c = raw();
    QElapsedTimer since;
    since.start();
    qint64 cancelledAt = -1, lastTold = 0;
    WaitEnd reason = WaitEnd::Cancelled;
    const qint64 grace = qint64(connectSeconds(m_timeouts)) * 1000;
    for (;;) {
        const int flushed = PQflush(c);
        if (flushed < 0)
            return WaitEnd::Lost;
        if (flushed == 0) {
            if (!PQconsumeInput(c))
                return WaitEnd::Lost;
            if (!PQisBusy(c))
                return cancelledAt < 0 ? WaitEnd::Ready : reason;
        }
        pollfd pfd{PQsocket(c), short(POLLIN | (flushed == 1 ? POLLOUT : 0)), 0};
        if (pfd.fd < 0)
            return WaitEnd::Lost;
        ::poll(&pfd, 1, 50);
        const qint64 elapsed = since.elapsed();
        if (onWait && elapsed - lastTold >= 50) {
            lastTold = elapsed;
            try {
                onWait(int(elapsed));
            } catch (...) {
                cancel();  // a watcher that fails ends the wait as a cancel would
            }
        }
        if (cancelledAt < 0 && m_cancelRequested.load()) {
            reason = WaitEnd::Cancelled;
            cancelledAt = elapsed;
            sendCancel();
        } else if (cancelledAt < 0 && m_timeouts.statementSeconds > 0
                   && elapsed >= qint64(m_timeouts.statementSeconds) * 1000) {
            reason = WaitEnd::TimedOut;
            cancelledAt = elapsed;
            sendCancel();
        }
        if (cancelledAt >= 0 && elapsed - cancelledAt > grace) {
            giveUp();  // a server that does not take the cancel is given up on
            return WaitEnd::GaveUp;
        }
    }
}

Result Link::exec(const QByteArray& sql, const QString& shownSql, int nParams, const Oid* types,
                  const char* const* values, const int* lengths, const int* formats)
{
    if (lost()) {
        const QString why = libpqMessage(raw());
        giveUp();
        throw lostError(shownSql, why);
    }
    m_cancelRequested.store(false);
    PGconn* c = raw();
    const int sent = nParams < 0 ? PQsendQuery(c, sql.constData())
                                 : PQsendQueryParams(c, sql.constData(), nParams, types, values, lengths, formats, 0);
    if (!sent) {
        const QString why = libpqMessage(c);
        if (lost()) {
            giveUp();
            throw lostError(shownSql, why);
        }
        throw DatabaseError(why, shownSql);
    }
    Result kept;
    bool cancelled = false, timedOut = false;
    for (;;) {
        const WaitEnd end = waitForResult();
        if (end == WaitEnd::GaveUp)
            throw DatabaseError(QStringLiteral(
                                    "ORA-01013: comando cancelado; o servidor não respondeu ao pedido em %1 s "
                                    "e a conexão foi encerrada (a próxima operação conecta de novo)")
                                    .arg(connectSeconds(m_timeouts)),
                                shownSql, 1013);
        if (end == WaitEnd::Lost) {
            const QString why = libpqMessage(raw());
            giveUp();
            throw lostError(shownSql, why);
        }
        cancelled = cancelled || end == WaitEnd::Cancelled;
        timedOut = timedOut || end == WaitEnd::TimedOut;
        PGresult* r = PQgetResult(c);
        if (!r)
            break;
        const ExecStatusType st = PQresultStatus(r);
        // The first failure is the statement's; a script stops there.
        if (!kept || PQresultStatus(kept.get()) == PGRES_COMMAND_OK || PQresultStatus(kept.get()) == PGRES_TUPLES_OK)
            kept.reset(r);
        else
            PQclear(r);
        if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH)
            break;
    }
    if (kept && PQresultStatus(kept.get()) == PGRES_FATAL_ERROR) {
        const char* state = PQresultErrorField(kept.get(), PG_DIAG_SQLSTATE);
        if (state && qstrcmp(state, "57014") == 0 && (cancelled || timedOut))
            throw DatabaseError(timedOut ? QStringLiteral("ORA-01013: comando cancelado: passou do prazo de %1 s "
                                                          "(VELOR_DB_STATEMENT_TIMEOUT)")
                                               .arg(m_timeouts.statementSeconds)
                                         : QStringLiteral("ORA-01013: comando cancelado a pedido do usuário"),
                                shownSql, 1013);
        if (lost()) {
            const QString why = QString::fromUtf8(PQresultErrorMessage(kept.get())).trimmed();
            giveUp();
            throw lostError(shownSql, why);
        }
    }
    if (!kept && lost()) {
        const QString why = libpqMessage(raw());
        giveUp();
        throw lostError(shownSql, why);
    }
    return kept;
}

}  // namespace db::server_link

namespace db {

std::vector<std::pair<QByteArray, QByteArray>> serverConnectOptions(const ServerTimeouts& t)
{
    // A server silent at the network level is found by TCP: keepalive
    // probes from `connectSeconds` of quiet, one a second, three unanswered;
    // data sent and unacknowledged for `connectSeconds`. A server busy on a
    // long statement still answers both.
    const QByteArray seconds = QByteArray::number(server_link::connectSeconds(t));
    return {{"connect_timeout", seconds},
            {"keepalives", "1"},
            {"keepalives_idle", seconds},
            {"keepalives_interval", "1"},
            {"keepalives_count", "3"},
            {"tcp_user_timeout", QByteArray::number(server_link::connectSeconds(t) * 1000)}};
}

const char* serverPinnedSettingsSql()
{
    return server_link::kPinnedSettings;
}

}  // namespace db
