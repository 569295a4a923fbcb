#pragma once

#include "fileio/IniFile.h"

#include <QString>

namespace core {

// Connection settings the database module needs when it connects by itself.
// None has a built-in value. Read from the environment (VELOR_DB_SERVER,
// VELOR_DB_USER, VELOR_DB_PASSWORD, VELOR_ROLE_PASSWORD) or, for what the
// environment leaves out, from the [Database] section (Server, User,
// Password, RolePassword, Timeout, StatementTimeout) of the settings files
// (librarySettingsFiles()). Never logged or shown.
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

// The library's settings files "velor_cargas.ini", as Linux keeps settings.
// VELOR_CARGAS_CONFIG, when set, names the one file, read and written.
// Otherwise they are read in this order, each value from the first file that
// holds it: the one beside the host executable, when present (the host's
// convention); the user's, $XDG_CONFIG_HOME/velor/ (~/.config/velor/ when
// unset); the system's, velor/ under each folder of $XDG_CONFIG_DIRS
// (/etc/xdg when unset). Changes (form alignments, the printer chosen) go to
// the user's file, never beside the programs.
fileio::SettingsFiles librarySettingsFiles();
// The file changes go to: librarySettingsFiles().writable.
QString libraryConfigFile();

} // namespace core
