/*
 * Keeps each module's named database components in a singly linked list and manages each
 * component's connection in the default session. A component joins the end of its names list and
 * the session when built, and closes, leaves the session and unlinks itself when destroyed. It
 * either opens a connection of its own from its driver and parameter lines (open) or adopts a
 * handle (setHandle); only its own connection is ever closed through the session. Queries attach
 * while open, so closing the component or changing its handle closes them first.
 */
#include "db/dataset/Database.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "db/dataset/Query.h"

#include <algorithm>

namespace db {

Database* findDatabase(const DatabaseNames& names, const QString& name)
{
    // Walks in registration order, so when two components share a name (ignoring case) the earlier
    // one is found.
    for (Database* db = names.first; db; db = db->m_nextName)
        if (db->databaseName().compare(name, Qt::CaseInsensitive) == 0)
            return db;
    return nullptr;
}

Database::Database(DatabaseNames& names) : m_names(&names)
{
    // Following links to the null tail keeps registration order, which findDatabase relies on to
    // pick the first of duplicate names.
    Database** last = &names.first;
    while (*last)
        last = &(*last)->m_nextName;
    *last = this;
    Session::defaultSession().addDatabase(this);
}

Database::~Database()
{
    try {
        close();
    } catch (...) {
        // a destructor must not throw; closing an own connection cannot fail here
    }
    Session::defaultSession().removeDatabase(this);
    // Walking pointers to links lets the head and an inner node be unlinked the same way; it stops
    // at the first match because a component is linked once.
    for (Database** link = &m_names->first; *link; link = &(*link)->m_nextName)
        if (*link == this) {
            *link = m_nextName;
            break;
        }
}

void Database::setDatabaseName(const QString& name)
{
    m_name = name;
}

void Database::setParams(const QStringList& lines)
{
    if (connected())
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an open database"));
    m_params = lines;
}

// The key is the text before the first '=' (the whole line when there is none), trimmed and
// compared ignoring case: " User = x" matches "USER". Gives the first matching index, or -1.
static int findParamLine(const QStringList& params, const QString& name)
{
    for (int i = 0; i < params.size(); ++i) {
        const int eq = params[i].indexOf(u'=');
        const QString key = eq < 0 ? params[i] : params[i].left(eq);
        if (key.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString Database::paramValue(const QString& name) const
{
    const int i = findParamLine(m_params, name);
    if (i < 0)
        return {};
    const int eq = m_params[i].indexOf(u'=');
    // A line without '=' counts as present but has no value: hasParam is true while this gives
    // empty. The value is not trimmed: "USER= x" gives " x".
    return eq < 0 ? QString() : m_params[i].mid(eq + 1);
}

bool Database::hasParam(const QString& name) const
{
    return findParamLine(m_params, name) >= 0;
}

void Database::setHandle(ConnectionHandle handle)
{
    if (handle == m_handle)
        return;
    // A null handle skips the ownership check, since it only detaches.
    if (handle && !Session::defaultSession().owns(handle))
        throw DatabaseError(QStringLiteral("Database handle owned by a different session"));
    // Data sets close before the old connection goes; the fields are cleared before the session
    // call so the component already reads as detached during it.
    if (m_handle) {
        closeDataSets();
        if (m_ownsConnection) {
            ConnectionHandle own = m_handle;
            m_handle = nullptr;
            m_ownsConnection = false;
            Session::defaultSession().closeConnection(own);
        }
    }
    m_handle = handle;
    m_ownsConnection = false;
}

void Database::open()
{
    if (connected())
        return;
    // If this throws, m_handle stays null and the component stays closed.
    ConnectionHandle h = Session::defaultSession().openConnection(m_driver, m_params);
    m_handle = h;
    m_ownsConnection = true;
    // The handle is set before afterConnect, so connection() called inside the handler reaches
    // this connection instead of opening another.
    if (afterConnect) {
        try {
            afterConnect(*this);
        } catch (...) {
            // A failed session set-up leaves the component closed.
            m_handle = nullptr;
            m_ownsConnection = false;
            Session::defaultSession().closeConnection(h);
            throw;
        }
    }
}

void Database::close()
{
    // Data sets are closed even when there is no handle.
    closeDataSets();
    if (!m_handle)
        return;
    ConnectionHandle h = m_handle;
    // An adopted handle is only forgotten, never closed.
    const bool own = m_ownsConnection;
    m_handle = nullptr;
    m_ownsConnection = false;
    if (own)
        Session::defaultSession().closeConnection(h);
}

void Database::closeDataSets()
{
    // Closing a query detaches it, so walk a copy.
    for (Query* q : std::vector<Query*>(m_dataSets))
        q->close();
}

Connection& Database::connection()
{
    if (!connected())
        open();
    return Session::defaultSession().connection(m_handle);
}

void Database::attachDataSet(Query* q)
{
    // A repeated attach is ignored, so a query appears once and one detach removes it.
    if (std::find(m_dataSets.begin(), m_dataSets.end(), q) == m_dataSets.end())
        m_dataSets.push_back(q);
}

void Database::detachDataSet(Query* q)
{
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), q), m_dataSets.end());
}

} // namespace db
