#pragma once

#include "Connection.h"
#include "EngineApi.h"

#include <QString>

#include <memory>

namespace db {

// Whether a database name is a server URI ("postgresql://..." or
// "postgres://...") rather than an embedded database folder.
VELOR_ENGINE_API bool isServerUri(const QString& name);

// Opens a connection to a PostgreSQL server named by a URI
// "postgresql://user@host:port/dbname". `user`, when not empty, replaces the
// URI's. The password is `password` when not empty, else libpq's own
// sources (PGPASSFILE, ~/.pgpass, a service file); a URI that carries a
// password is refused without echoing it. The connection learns the stored
// routines of the library's schemas (`schemas`, the first holding sequences
// named without a schema) and expects the host built-ins of
// serverBuiltinsSql() installed. Throws DatabaseError.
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
inline constexpr int kServerLayoutVersion = 4;

} // namespace db
