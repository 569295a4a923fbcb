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

private:
    db::ConnectionHandle m_handle = nullptr;
    db::Database m_database;
};
