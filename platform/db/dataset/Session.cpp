/*
 * Session is one process-wide object that keeps named driver factories, owns every connection
 * opened through them or handed to it, and lists the Database components so that closing a
 * connection can detach them first. A handle is the raw address of an owned Connection. It stays
 * valid while the session holds that connection, and every lookup checks it against the owned list
 * before use.
 */
#include "db/dataset/Session.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/engine/DatabaseError.h"

#include <algorithm>

namespace db {

Session& Session::defaultSession()
{
    // A function-local static, built on the first call; the private constructor leaves this as the
    // only instance.
    static Session session;
    return session;
}

void Session::registerDriver(const QString& name, DriverFactory factory)
{
    // Names match case-insensitively, so registering "sqlite" after "SQLite" replaces the factory
    // in place rather than adding an entry.
    for (auto& d : m_drivers)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            d.factory = std::move(factory);
            return;
        }
    m_drivers.push_back({name, std::move(factory)});
}

bool Session::hasDriver(const QString& name) const
{
    return std::any_of(m_drivers.begin(), m_drivers.end(),
                       [&](const DriverEntry& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
}

ConnectionHandle Session::openConnection(const QString& driver, const QStringList& params)
{
    for (auto& d : m_drivers)
        if (d.name.compare(driver, Qt::CaseInsensitive) == 0)
            return adoptConnection(d.factory(params));
    throw DatabaseError(QStringLiteral("Driver not found: %1").arg(driver));
}

ConnectionHandle Session::adoptConnection(std::unique_ptr<Connection> conn)
{
    m_connections.push_back(std::move(conn));
    // The returned address stays valid when the vector grows, since only the unique_ptr moves and
    // not the Connection it owns.
    return m_connections.back().get();
}

void Session::closeConnection(ConnectionHandle handle)
{
    auto it = std::find_if(m_connections.begin(), m_connections.end(),
                           [&](const auto& c) { return c.get() == handle; });
    if (it == m_connections.end())
        throw DatabaseError(QStringLiteral("Database handle owned by a different session"));
    // Components still running on it let go first.
    for (Database* db : std::vector<Database*>(m_databases))
        if (db->handle() == handle)
            db->setHandle(nullptr);
    // Erasing destroys the connection, so the components must drop the handle before it. The loop
    // runs over a copy so that a setHandle changing m_databases cannot disturb it.
    m_connections.erase(it);
}

bool Session::owns(ConnectionHandle handle) const
{
    // A null handle is never owned.
    return handle && std::any_of(m_connections.begin(), m_connections.end(),
                                 [&](const auto& c) { return c.get() == handle; });
}

Connection& Session::connection(ConnectionHandle handle) const
{
    if (!owns(handle))
        throw DatabaseError(QStringLiteral("Database handle owned by a different session"));
    // The cast is sound only because owns() has just found this exact address among the owned
    // connections.
    return *static_cast<Connection*>(handle);
}

void Session::addDatabase(Database* db)
{
    // Adding the same component twice keeps one entry.
    if (std::find(m_databases.begin(), m_databases.end(), db) == m_databases.end())
        m_databases.push_back(db);
}

void Session::removeDatabase(Database* db)
{
    // Removing an absent component does nothing.
    m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), db), m_databases.end());
}

} // namespace db
