#pragma once

#include "embedded/EmbeddedDatabase.h"

#include <QString>

#include <memory>

namespace db {
class Connection;
}  // namespace db

// The server database (PostgreSQL): the nine schemas with the tables, views
// and indexes of the embedded folder, the stored routines in PL/pgSQL, the
// reference rows, and the demo data of the embedded generator. A database
// is named by a URI postgresql://user@host:port/dbname (or postgres://);
// the password never comes from the URI: it is VELOR_DB_PASSWORD, else
// libpq's .pgpass, PGPASSFILE or service file.
namespace server {

// True when `name` is a server URI rather than a database folder.
bool isServerUri(const QString& name);

// Throws std::runtime_error (Portuguese, without echoing the URI) when a
// URI is malformed or carries a password.
void checkUri(const QString& uri);

// The server database's name for messages: host, port and database, never
// a password.
QString displayName(const QString& uri);

// Creates the database's schemas on an existing, empty server database:
// the database's two roles (administrator and desks, named after it), the
// engine's built-ins, the schemas, routines and reference rows owned by the
// administrator role, the desks' rights and row policies, and the demo
// data when demoLoads > 0 (the rows
// the embedded generator makes for the same options, copied in bulk). All
// in one transaction, so a failure leaves nothing. Refuses, touching
// nothing, a database that already holds any of the schemas. The demo's
// permissions go to the URI's login unless options.user names another.
// Progress is reported through options.progress. Throws std::runtime_error
// with a Portuguese message.
void createDatabase(const QString& uri, int demoLoads, const embedded::DemoOptions& options = {});

// Opens a server database through the engine's driver, logged in as the
// URI's user (else `user`) with `password` (empty: libpq's password files).
// The server checks the password. Throws db::DatabaseError.
std::unique_ptr<db::Connection> openDatabase(const QString& uri, const QString& user, const QString& password);

}  // namespace server
