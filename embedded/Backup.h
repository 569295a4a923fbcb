#pragma once

#include <QString>

#include <functional>

// Backup and restore of a database folder as one archive file.
//
// The archive holds a copy of every schema file taken by SQLite's online
// backup from one read transaction over all of them, so the copy is of one
// moment even while other connections keep writing (a writer waits, at
// most its busy timeout, while the pages are copied; the packing happens
// after the lock is gone). Layout: the line "VELOR-BACKUP 1", then per
// schema the line "<schema> <size> <sha256 hex>" followed by exactly <size>
// bytes of the schema's file, then the line "FIM".
namespace embedded {

// Progress lines in Portuguese for the command's user.
using BackupProgress = std::function<void(const QString& message)>;

// Writes the archive of the database folder `folder`, opened as
// user/password (the login is checked as for any opening), to `file`,
// which is replaced only when the archive is complete (an absent or
// writable regular file). Throws db::DatabaseError or std::runtime_error
// with a Portuguese message.
void backupDatabase(const QString& folder, const QString& user, const QString& password, const QString& file,
                    const BackupProgress& progress = {});

// Makes the database folder `folder` from the archive `file`. Refuses,
// touching nothing, a folder that exists and is not empty; checks every
// schema's size and checksum and each file's integrity before the folder
// takes its place. Throws std::runtime_error with a Portuguese message.
void restoreDatabase(const QString& file, const QString& folder, const BackupProgress& progress = {});

// True when `file` starts as an archive of this kind.
bool isFolderArchive(const QString& file);

}  // namespace embedded
