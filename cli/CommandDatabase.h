#pragma once

#include "db/dataset/Database.h"
#include "db/dataset/Session.h"

#include <QString>

namespace db {
class Connection;
}

// A database (a folder or a server URI) opened for one command: a
// connection of the default session, logged in as `user` (on a server, the
// URI's user when it names one) with the password of VELOR_DB_PASSWORD (on
// a server, else libpq's .pgpass or service file), and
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
