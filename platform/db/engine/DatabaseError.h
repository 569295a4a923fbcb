#pragma once

#include "db/engine/EngineApi.h"

#include <QString>
#include <stdexcept>
#include <string>
#include <utility>

namespace db {

// The one error value of the data layer: the engine's message, its numeric
// code (the SQLite result code, or an application error number raised by a
// stored routine) and the statement that failed. Nothing here shows UI.
// A password given with IDENTIFIED BY, or in a database URI, never reaches
// the message or the statement copy: both are masked here, whoever raises
// the error.
class VELOR_ENGINE_API DatabaseError : public std::runtime_error {
public:
    DatabaseError(const QString& message, const QString& sql = {}, int code = 1);

    const QString& message() const noexcept { return m_message; }
    const QString& sql() const noexcept { return m_sql; }
    int code() const noexcept { return m_code; }

private:
    DatabaseError(std::pair<QString, QString> shown, int code);

    QString m_message;
    QString m_sql;
    int m_code;
};

// `text` with every password a database URI in it carries (user info
// "user:password@", or an option "password=...") replaced by "***", for
// messages, titles and logs.
VELOR_ENGINE_API QString maskUriPassword(const QString& text);

} // namespace db
