/*
 * Stores parameters whose names ignore case, maps dotted routine names to engine names, keeps one
 * wait watcher per thread, and reads a replaceable clock.
 */
#include "db/engine/Connection.h"

#include "db/engine/DayCount.h"

namespace db {

// ---------------------------------------------------------------- ParamValues

void ParamValues::set(const QString& name, TypedValue value)
{
    m_values[name.toLower()] = std::move(value);
}

const TypedValue* ParamValues::find(const QString& name) const
{
    // Lower-cased like set(), so "Id" finds a value set as "ID".
    auto it = m_values.find(name.toLower());
    return it == m_values.end() ? nullptr : &it->second;
}

QString routineSqlName(const QString& dottedName)
{
    QString s = dottedName.toUpper();
    // Each dot becomes two underscores after upper-casing: "app.pkg.fn" becomes "APP__PKG__FN".
    s.replace(u'.', QLatin1String("__"));
    return s;
}

// ---------------------------------------------------------------- Statement

Statement::~Statement() = default;

// ---------------------------------------------------------------- Connection

Connection::~Connection() = default;

namespace {

// thread_local, so setting a watcher on one thread leaves the watchers of other threads alone.
thread_local Connection::WaitWatcher t_waitWatcher;

}  // namespace

void Connection::setWaitWatcher(WaitWatcher watcher)
{
    t_waitWatcher = std::move(watcher);
}

const Connection::WaitWatcher& Connection::waitWatcher()
{
    return t_waitWatcher;
}

double Connection::now() const
{
    // Without a clock from setClock(), the local computer's current time as a day count.
    return m_clock ? m_clock() : toDayCount(QDateTime::currentDateTime());
}

}  // namespace db
