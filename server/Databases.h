#pragma once

#include "embedded/EmbeddedDatabase.h"

#include <QString>

#include <memory>

namespace db {
class Connection;
}  // namespace db

// A database named by a folder (the embedded engine) or by a server URI:
// the programs take either wherever they take a database.
namespace server {

// Creates the database `name`; see embedded::createDatabase and
// server::createDatabase.
void createAnyDatabase(const QString& name, int demoLoads, const embedded::DemoOptions& options = {});

// Opens the database `name` as user/password; throws db::DatabaseError.
std::unique_ptr<db::Connection> openAnyDatabase(const QString& name, const QString& user, const QString& password);

// Registers the driver "ORACLE" with the default session: parameter
// "SERVER NAME" is the database folder or URI, "USER NAME" and "PASSWORD"
// the login; an empty password on a server leaves it to libpq's files.
void registerDriver();

}  // namespace server
