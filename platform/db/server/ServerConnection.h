#pragma once

#include "db/engine/Connection.h"
#include "db/engine/EngineApi.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace db {

// Whether a database name is a server URI ("postgresql://..." or
// "postgres://...") rather than an embedded database folder.
VELOR_ENGINE_API bool isServerUri(const QString& name);

// How long the server driver waits. `connectSeconds` bounds connecting and
// a server that is silent at the network level (no TCP keepalive answered,
// sent data unacknowledged): a statement the server is still running is not
// silent, and is not cut by it. `statementSeconds`, when above zero, bounds
// any one statement's wait (the statement is cancelled then); 0 lets a
// statement run until it ends or is cancelled.
struct ServerTimeouts {
    int connectSeconds = 5;
    int statementSeconds = 0;
};

// The timeouts new server connections take: VELOR_DB_TIMEOUT and
// VELOR_DB_STATEMENT_TIMEOUT (whole seconds) when set, else those given to
// setServerTimeouts(), else the defaults above. Connecting waits at least
// 2 s, libpq's least.
VELOR_ENGINE_API ServerTimeouts serverTimeouts();
VELOR_ENGINE_API void setServerTimeouts(const ServerTimeouts& timeouts);

// The libpq connection keywords and values every server connection of the
// system takes for `timeouts`: connect timeout, TCP keepalives, TCP user
// timeout. Given before the URI, so that a URI's own values win.
VELOR_ENGINE_API std::vector<std::pair<QByteArray, QByteArray>> serverConnectOptions(const ServerTimeouts& timeouts);

// One statement that pins, for the session, the settings the translated
// statements and the reading of results rely on (standard_conforming_strings
// on, ISO DateStyle, search_path, UTF-8 client encoding, number output...),
// whatever the role or the database sets.
VELOR_ENGINE_API const char* serverPinnedSettingsSql();

// Opens a connection to a PostgreSQL server named by a URI
// "postgresql://user@host:port/dbname". `user`, when not empty, replaces the
// URI's. The password is `password` when not empty, else libpq's own
// sources (PGPASSFILE, ~/.pgpass, a service file); a URI that carries a
// password is refused without echoing it. The connection learns the stored
// routines of the library's schemas (`schemas`, the first holding sequences
// named without a schema) and expects the host built-ins of
// serverBuiltinsSql() installed. Every connection pins the session settings
// the translated statements rely on (standard_conforming_strings, DateStyle,
// search_path, client encoding, number output), whatever the role or the
// database sets. A lost connection fails the statement that met it and is
// made again, with the session's settings and roles, by the next one.
// Throws DatabaseError.
VELOR_ENGINE_API std::unique_ptr<Connection> openServerConnection(const QString& uri, const QString& user = {},
                                                                  const QString& password = {},
                                                                  const QStringList& schemas = {});

// The script that creates schema velor_host on a server: DUAL and the host
// built-ins the server translation calls, with the embedded engine's
// meaning. Runs in one transaction on a database that does not hold it yet.
VELOR_ENGINE_API QString serverBuiltinsSql();

// The layout of a server database this build expects: its built-ins,
// schemas, routines and what it keeps for speed. serverBuiltinsSql() records
// it in the database as velor_host.velor_layout_version(); any change to
// what a new server database gets raises it.
inline constexpr int kServerLayoutVersion = 7;

} // namespace db
