#pragma once

// The server driver's libpq connection and what keeps it answerable:
// connecting with a deadline and TCP keepalives, the session settings the
// translation relies on pinned, statements that wait on the server with a
// deadline and a cancel another thread may ask for, and a lost server told
// apart from a failed statement. Internal to the engine: libpq stays in the
// server driver's files.

#include "db/engine/DatabaseError.h"
#include "db/server/ServerConnection.h"

#include <QString>

#include <libpq-fe.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace db::server_link {

struct ResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnDeleter {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConn = std::unique_ptr<PGconn, ConnDeleter>;

// What a connection is opened with: the URI, the login that replaces the
// URI's (when not empty) and its password (empty: libpq's own files).
struct ConnectParams {
    QString uri;
    QString user;
    QString password;
};

// The session settings every connection pins (see serverPinnedSettingsSql).
extern const char* const kPinnedSettings;
// Connecting's wait in whole seconds: libpq takes no less than 2.
int connectSeconds(const ServerTimeouts& t);

// Opens a connection with the driver's options (client encoding, connect
// timeout, keepalives, TCP user timeout). Null only when out of memory; a
// failure is read from PQstatus and PQerrorMessage.
PgConn connect(const ConnectParams& p, const ServerTimeouts& timeouts);

// A failed connection in the host's words: a refused login ORA-01017, a
// server that did not answer in time ORA-12170, any other ORA-12541; `shownUri`
// names the server without a password, libpq's own words follow as detail.
DatabaseError loginError(PGconn* c, const QString& shownUri, const ServerTimeouts& timeouts);

// One live connection: its libpq handle, and statements sent without
// blocking and waited for with a deadline, a cancel and the watcher of
// waits (Connection::setWaitWatcher).
class Link {
public:
    Link(ConnectParams params, QString shownUri);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Connects (again): a new session, with the pinned settings applied.
    // Throws loginError's errors.
    void open();
    PGconn* raw() const { return m_conn.get(); }
    const ConnectParams& params() const { return m_params; }
    const ServerTimeouts& timeouts() const { return m_timeouts; }

    // Whether the server is gone: the last statement lost the connection.
    bool lost() const { return !m_conn || PQstatus(m_conn.get()) == CONNECTION_BAD; }

    // Sends one statement (parameters as PQsendQueryParams takes them;
    // without parameters, a script of several) and waits for its result: the
    // last one, or the first that failed. A cancel or the statement timeout
    // ends the wait with ORA-01013; a server that stays silent past the
    // timeout after the cancel, or that went away, with ORA-03113 and the
    // connection given up (lost()). A result with the server's error is
    // returned for the caller to read.
    Result exec(const QByteArray& sql, const QString& shownSql, int nParams = -1, const Oid* types = nullptr,
                const char* const* values = nullptr, const int* lengths = nullptr, const int* formats = nullptr);

    // Whether the connection still stands, reading what the server sent
    // while it was idle (a server that ended the session says so then).
    bool checkAlive();

    // Told, on the waiting thread, the milliseconds waited so far, about
    // every 50 ms while a statement waits.
    std::function<void(int elapsedMs)> onWait;

    // Asks the running statement to stop; any thread may call it, at any
    // time. A request with no statement running is forgotten by the next one.
    void cancel() { m_cancelRequested.store(true); }

    // The statement's result when the connection was lost along it:
    // ORA-03113 in Portuguese, the server's words as detail.
    DatabaseError lostError(const QString& shownSql, const QString& detail) const;

private:
    enum class WaitEnd { Ready, Cancelled, TimedOut, Lost, GaveUp };
    WaitEnd waitForResult();
    void sendCancel();
    void giveUp();

    ConnectParams m_params;
    QString m_shownUri;
    ServerTimeouts m_timeouts;
    PgConn m_conn;
    std::shared_ptr<PGcancel> m_canceller;
    std::atomic<bool> m_cancelRequested{false};
};

}  // namespace db::server_link
