#pragma once

// What a user is told when a database server cannot be reached, refuses a
// login or a right: a Portuguese sentence that says what to do, under the
// host's error code, with the server's (or libpq's) own words after it in
// parentheses as detail. Every place that connects to a server or reports a
// refused right takes its text from here, so the programs and the library
// say the same thing for the same failure.

#include "db/engine/DatabaseError.h"
#include "db/engine/EngineApi.h"

#include <QString>

namespace db {

// The failure of a connection attempt: `libpqText` is libpq's message
// (PQerrorMessage, or a client program's error output), `server` the
// server's name as it may be shown (never a password). Codes: 1017 a login
// refused (password, unknown login, no pg_hba.conf line), 1031 no right to
// connect, 12514 an unknown database, 12541 a server down or unreachable,
// 29024 TLS refused or a certificate that fails verification, 20 too many
// connections.
VELOR_ENGINE_API DatabaseError connectFailure(const QString& libpqText, const QString& server);

// The password file libpq would read for `connectionString` (its passfile
// option, else PGPASSFILE, else ~/.pgpass) when no password is given and
// that file is open to the group or others: libpq then ignores it with a
// warning of its own. Returns the refusal to show (code 1017) naming the
// file and the chmod that fixes it, or an empty message when there is none.
VELOR_ENGINE_API QString openPasswordFileProblem(const QString& connectionString, const QString& password);

// A statement refused for want of a right (SQLSTATE 42501): the host's
// code ORA-01031 and what to do; the caller adds the server's words.
VELOR_ENGINE_API QString privilegeMessage();

// A server database made by a build of another layout: refused when opened.
VELOR_ENGINE_API QString layoutMismatchMessage(const QString& server, int found, int expected);

}  // namespace db
