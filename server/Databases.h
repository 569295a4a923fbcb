#pragma once

#include "embedded/Backup.h"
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

// Writes a backup of the database `name` (a folder, opened as
// user/password; or a URI, as its login) to the archive `file`; see
// embedded::backupDatabase and server::backupDatabase.
void backupAnyDatabase(const QString& name, const QString& user, const QString& password, const QString& file,
                       const embedded::BackupProgress& progress = {});

// Restores the archive `file` into the database `name`, a new or empty
// folder or an existing server database without the system's schemas; an
// archive of the other kind of database is refused. Throws
// std::runtime_error with a Portuguese message.
void restoreAnyDatabase(const QString& file, const QString& name, const QString& password,
                        const embedded::BackupProgress& progress = {});

// Registers the driver "ORACLE" with the default session: parameter
// "SERVER NAME" is the database folder or URI, "USER NAME" and "PASSWORD"
// the login; an empty password on a server leaves it to libpq's files.
void registerDriver();

}  // namespace server
