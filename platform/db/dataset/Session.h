#pragma once

#include "db/engine/EngineApi.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {

class Connection;
class Database;

// Opaque, pointer-sized value that stands for one open connection of a
// session. Hosts pass it to plug-ins, which adopt it on a Database.
using ConnectionHandle = void*;

// Opens a connection of a driver from a parameter list ("NAME=value" lines).
using DriverFactory = std::function<std::unique_ptr<Connection>(const QStringList& params)>;

// The process-wide default session: the drivers, the connections it opened
// (by handle) and the database components running on them.
class VELOR_ENGINE_API Session {
public:
    static Session& defaultSession();

    void registerDriver(const QString& name, DriverFactory factory);
    bool hasDriver(const QString& name) const;

    // Opens a connection with a driver; the session owns it until closed.
    ConnectionHandle openConnection(const QString& driver, const QStringList& params);
    // Takes an already open connection into the session (tests, tools).
    ConnectionHandle adoptConnection(std::unique_ptr<Connection> conn);
    void closeConnection(ConnectionHandle handle);
    // The connection behind a handle; throws DatabaseError
    // "Database handle owned by a different session" for a foreign handle.
    Connection& connection(ConnectionHandle handle) const;
    bool owns(ConnectionHandle handle) const;

    // Every component of the process, whatever module made it, so that
    // closing a connection detaches those running on it. Finding one by name
    // is each module's own business (DatabaseNames).
    void addDatabase(Database* db);
    void removeDatabase(Database* db);

private:
    Session() = default;
    struct DriverEntry {
        QString name;
        DriverFactory factory;
    };
    std::vector<DriverEntry> m_drivers;
    std::vector<std::unique_ptr<Connection>> m_connections;
    std::vector<Database*> m_databases;
};

} // namespace db
