#pragma once

#include "db/Database.h"
#include "db/Session.h"

#include <QString>

namespace db {
class Connection;
}

// A database folder opened for one command: a connection of the default
// session, logged in as `user` with the password of VELOR_DB_PASSWORD, and
// a "Data_Base" component on it, as the library's statements expect. Both
// go when the object does. Throws db::DatabaseError.
class CommandDatabase {
public:
    CommandDatabase(const QString& folder, const QString& user);
    ~CommandDatabase();
    CommandDatabase(const CommandDatabase&) = delete;
    CommandDatabase& operator=(const CommandDatabase&) = delete;

    db::Connection& connection() const;

    // Throws std::runtime_error with a Portuguese message unless the login
    // may see company `code` (VELOR.PERMISSAO_EMPRESA), as the screens,
    // which list only the companies granted.
    void requireCompany(double code) const;

private:
    QString m_user;
    db::ConnectionHandle m_handle = nullptr;
    db::Database m_database;
};
