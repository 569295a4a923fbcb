/*
 * Opens a database for one command and ties it to the default session. The constructor adopts the
 * connection into the session, points a "Data_Base" component at its handle and takes the login
 * the connection reports as the user. The destructor undoes these in reverse order. requireCompany
 * runs the permission function through that same component by name.
 */
#include "CommandDatabase.h"

#include "db/engine/Connection.h"
#include "db/dataset/Query.h"
#include "server/Databases.h"

#include <stdexcept>

// The given name is kept trimmed and upper-cased, so " velor" becomes "VELOR". It stays only when
// the connection reports no login, and it is used only in requireCompany's message.
CommandDatabase::CommandDatabase(const QString& folder, const QString& user) : m_user(user.trimmed().toUpper())
{
    auto conn = server::openAnyDatabase(folder, user, qEnvironmentVariable("VELOR_DB_PASSWORD"));
    m_handle = db::Session::defaultSession().adoptConnection(std::move(conn));
    m_database.setDatabaseName(QStringLiteral("Data_Base"));
    m_database.setHandle(m_handle);
    // The login the database took (on a server, the URI's), not the name
    // the command was given: the one an administrator grants companies to.
    if (const QString login = connection().state().user; !login.isEmpty())
        m_user = login;
}

CommandDatabase::~CommandDatabase()
{
    m_database.close();
    // The component is closed before the session drops the connection it runs on.
    db::Session::defaultSession().closeConnection(m_handle);
}

db::Connection& CommandDatabase::connection() const
{
    return db::Session::defaultSession().connection(m_handle);
}

void CommandDatabase::requireCompany(double code) const
{
    db::Query q(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("SELECT VELOR.PERMISSAO_EMPRESA(:EMPRESA) PERMITIDA FROM DUAL"));
    q.paramByName(QStringLiteral("EMPRESA")).setAsFloat(code);
    q.open();
    // Any value but 1 is a refusal. The code goes into the message as a whole number, so 12.0
    // shows as 12.
    if (q.fieldByName(QStringLiteral("PERMITIDA")).asFloat() != 1)
        throw std::runtime_error(QStringLiteral("O usuário %1 não tem permissão para a empresa %2. O administrador "
                                                "concede empresas com velor usuarios --conceder %1 --empresas %2.")
                                     .arg(m_user, QString::number(qlonglong(code)))
                                     .toStdString());
}
