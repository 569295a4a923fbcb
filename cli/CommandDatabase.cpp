#include "CommandDatabase.h"

#include "db/Connection.h"
#include "embedded/EmbeddedDatabase.h"

CommandDatabase::CommandDatabase(const QString& folder, const QString& user)
{
    auto conn = embedded::openDatabase(folder, user, qEnvironmentVariable("VELOR_DB_PASSWORD"));
    m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
    m_database.setDatabaseName(QStringLiteral("Data_Base"));
    m_database.setHandle(m_handle);
}

CommandDatabase::~CommandDatabase()
{
    m_database.close();
    db::Session::defaultSession().closeConnection(m_handle);
}

db::Connection& CommandDatabase::connection() const
{
    return db::Session::defaultSession().connection(m_handle);
}
