#pragma once

#include "db/engine/EngineApi.h"
#include "db/dataset/Session.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace db {

class Connection;
class Database;
class Query;

// The components that one module (a program, or a plug-in it loads) finds by
// name. Connections and their handles are the process's (Session); names are
// each module's own, so a plug-in's "Data_Base" is its own component whatever
// a host names its components. A plain list head: constant-initialised and
// never destroyed, so a component may leave it at any time before unload.
struct DatabaseNames {
    Database* first = nullptr;  // registration order, linked through the components
};

// The first component of `names` called `name` (without regard to case); null if none.
VELOR_ENGINE_API Database* findDatabase(const DatabaseNames& names, const QString& name);

#if defined(_WIN32)
#    define VELOR_MODULE_LOCAL
#else
#    define VELOR_MODULE_LOCAL __attribute__((visibility("hidden")))
#endif

// This module's names: each program and shared object that includes this
// header gets its own instance, never exported.
VELOR_MODULE_LOCAL inline DatabaseNames& moduleDatabaseNames()
{
    static constinit DatabaseNames names;
    return names;
}

// This module's component called `name`; null if none.
VELOR_MODULE_LOCAL inline Database* findDatabase(const QString& name)
{
    return findDatabase(moduleDatabaseNames(), name);
}

// A named database component of the default session. It either opens a
// connection of its own (driver, login from its parameters, no prompt, then
// its after-connect event) or adopts a connection handle that someone else
// opened (no login, no after-connect). Detaching never closes an adopted
// connection; closing closes only a connection of its own.
class VELOR_ENGINE_API Database {
public:
    // A component of this module's names.
    Database() : Database(moduleDatabaseNames()) {}
    explicit Database(DatabaseNames& names);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return m_name; }
    void setDriverName(const QString& name) { m_driver = name; }
    const QString& driverName() const { return m_driver; }

    // Parameter list, lines "NAME=value". Changing it while connected throws.
    const QStringList& params() const { return m_params; }
    void setParams(const QStringList& lines);
    // Value of the first line named `name` (without regard to case), or empty.
    QString paramValue(const QString& name) const;
    bool hasParam(const QString& name) const;

    // Adopts a handle of the default session; a null handle detaches.
    // Throws "Database handle owned by a different session" for a foreign one.
    void setHandle(ConnectionHandle handle);
    ConnectionHandle handle() const { return m_handle; }
    bool connected() const { return m_handle != nullptr; }

    // Connects by itself when not connected: opens a connection of the
    // driver with the parameter list, then runs afterConnect.
    void open();
    // Closes the data sets open on it and then its own connection, or
    // detaches an adopted one.
    void close();
    void closeDataSets();

    // The live connection, opening one of its own first if needed.
    Connection& connection();

    std::function<void(Database&)> afterConnect;

    // Data sets register while open so that closeDataSets() reaches them.
    void attachDataSet(Query* q);
    void detachDataSet(Query* q);

private:
    friend Database* findDatabase(const DatabaseNames& names, const QString& name);

    DatabaseNames* m_names;
    Database* m_nextName = nullptr;
    QString m_name;
    QString m_driver = "ORACLE";
    QStringList m_params;
    ConnectionHandle m_handle = nullptr;
    bool m_ownsConnection = false;
    std::vector<Query*> m_dataSets;
};

} // namespace db
