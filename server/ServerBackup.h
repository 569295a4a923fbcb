#pragma once

#include "embedded/Backup.h"

#include <QString>

// Backup and restore of a server database: the system's schemas (and the
// engine's built-ins) through pg_dump and pg_restore in their custom
// format, run as child programs with their arguments as a list. The login
// is the URI's (else libpq's default); a password given by the caller
// reaches the child programs through a private password file, never a
// command line.
namespace server {

// Writes the archive of the server database `uri` to `file`, replaced only
// when the archive is complete. Throws std::runtime_error with a
// Portuguese message.
void backupDatabase(const QString& uri, const QString& password, const QString& file,
                    const embedded::BackupProgress& progress = {});

// Restores the archive `file` into the server database `uri`, which must
// exist and hold none of the system's schemas; all in one transaction, so a
// failure leaves the database as it was. Throws std::runtime_error with a
// Portuguese message.
void restoreDatabase(const QString& file, const QString& uri, const QString& password,
                     const embedded::BackupProgress& progress = {});

// True when `file` starts as a pg_dump archive in custom format.
bool isServerArchive(const QString& file);

}  // namespace server
