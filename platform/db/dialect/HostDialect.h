#pragma once

#include "db/engine/EngineApi.h"
#include "db/engine/HostTokens.h"

#include <QString>
#include <QSet>
#include <QStringList>

#include <functional>

namespace db::dialect {

// Translation of the host database's dialect into statements the embedded
// engine runs. Token-aware: literals, quoted identifiers and comments are
// never touched. Not a general SQL parser.

// Kind of a whole statement text.
enum class StatementKind { Plain, Block, SetRole };

VELOR_ENGINE_API StatementKind classify(const QString& sql);

// A statement's first word or symbol, in upper case ("DELETE", "("); empty
// for a text of spaces and comments.
VELOR_ENGINE_API QString firstWord(const QString& sql);

struct Translation {
    QString sql;            // text for the engine, parameters as ?1..?N
    QStringList paramOrder; // parameter name of ?1..?N, as first written
    QSet<QString> quotedNames; // identifiers written in double quotes (keep their case)
};

// `isRoutine` tells whether a dotted name (upper case) is a stored routine.
VELOR_ENGINE_API Translation translate(const QString& sql,
                                       const std::function<bool(const QString&)>& isRoutine);

// The host binds only ":name"; an engine might also take "?", "?NNN",
// "$name" or "@name" and run them with NULL. Throws ORA-00911 for one
// outside literals, quoted names and comments.
VELOR_ENGINE_API void refuseForeignMarkers(const QString& hostSql);

// CREATE or ALTER of a USER or ROLE that gives a password (IDENTIFIED BY,
// PASSWORD): a server would get the password as text, and could log it.
// Throws ORA-01031 pointing to velor usuarios, without the statement.
VELOR_ENGINE_API void refusePasswordStatements(const QString& hostSql);

// Statements of an anonymous block "BEGIN s1; s2; END;" (without the ';').
VELOR_ENGINE_API QStringList blockStatements(const QString& sql);

// A procedure call "NAME[(args)]" inside a block: its dotted name in upper
// case and the argument list text (without parentheses). False when the
// statement is not a call.
VELOR_ENGINE_API bool parseCall(const QString& stmt, QString* name, QString* args);

// "SET ROLE role IDENTIFIED BY password": false when not one.
VELOR_ENGINE_API bool parseSetRole(const QString& sql, QString* role, QString* password);

// Parameter names in order of first occurrence (case kept).
VELOR_ENGINE_API QStringList parameterNames(const QString& sql);

} // namespace db::dialect
