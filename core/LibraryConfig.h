#pragma once

#include <QString>

namespace core {

// Connection settings the database module needs when it connects by itself.
// None has a built-in value. Read from the environment (VELOR_DB_SERVER,
// VELOR_DB_USER, VELOR_DB_PASSWORD, VELOR_ROLE_PASSWORD) or, for what the
// environment leaves out, from the [Database] section (Server, User,
// Password, RolePassword, Timeout, StatementTimeout) of the file named by VELOR_CARGAS_CONFIG or of
// "velor_cargas.ini" in the host executable's folder. Never logged or shown.
// The server is a database folder or a URI postgresql://user@host:port/db;
// for a URI the file's Password is not used (VELOR_DB_PASSWORD, else
// libpq's .pgpass or service file).
struct LibraryConfig {
    QString serverName;
    QString userName;
    QString password;
    QString rolePassword;
    // The folder of the host's own files (the translation file); load() sets
    // the host executable's folder, and empty means that folder too.
    QString hostFolder;
    // Server waits in seconds, [Database] Timeout and StatementTimeout; 0
    // when the file gives none (see db::serverTimeouts: the environment's
    // VELOR_DB_TIMEOUT and VELOR_DB_STATEMENT_TIMEOUT still win).
    int timeoutSeconds = 0;
    int statementTimeoutSeconds = 0;

    static LibraryConfig load();
};

// The library's settings file: VELOR_CARGAS_CONFIG when set, else
// "velor_cargas.ini" in the host executable's folder. Also where the print
// kit keeps form alignments and printer choices.
QString libraryConfigFile();

} // namespace core
