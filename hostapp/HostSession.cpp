/*
 * Opens the host's connection through the default db::Session and prepares it. When a folder's
 * velor.db is missing and creation is allowed, it first creates a database there with demo data;
 * server URIs are never created here. open must succeed before connection() or writeHandOff are
 * used, since both go through the handle it stores; the destructor closes that handle only when
 * one was opened.
 */
#include "HostSession.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"
#include "embedded/EmbeddedDatabase.h"
#include "server/Databases.h"
#include "server/ServerDatabase.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

HostSession::~HostSession()
{
    if (m_handle)
        db::Session::defaultSession().closeConnection(m_handle);
}

db::Connection& HostSession::connection() const
{
    return db::Session::defaultSession().connection(m_handle);
}

void HostSession::open(const HostSettings& s, const std::function<void(int)>& demoProgress)
{
    server::registerDriver();
    // A blank or whitespace-only folder fails before anything is created or opened.
    if (s.dbFolder.trimmed().isEmpty())
        throw db::DatabaseError(QStringLiteral("Informe a pasta do banco de dados."));
    // A server database is made with velor init by whoever administers the
    // server; a folder may be made here.
    if (!server::isServerUri(s.dbFolder) && !QFileInfo::exists(QDir(s.dbFolder).filePath(QStringLiteral("velor.db")))) {
        if (!s.createIfMissing)
            throw db::DatabaseError(QStringLiteral("Banco de dados não encontrado na pasta %1.")
                                        .arg(QDir::toNativeSeparators(s.dbFolder)));
        embedded::DemoOptions opt;
        // The demo data is laid out relative to today's date, given as a day count.
        opt.referenceDay = db::toDayCount(QDate::currentDate());
        opt.user = s.user;
        opt.progress = demoProgress;
        embedded::createDatabase(s.dbFolder, s.demoLoads, opt);
        // Set only after createDatabase returns, so a failed creation leaves createdNow() false.
        m_created = true;
    }
    m_handle = db::Session::defaultSession().openConnection(
        QStringLiteral("ORACLE"), {QStringLiteral("SERVER NAME=") + s.dbFolder, QStringLiteral("USER NAME=") + s.user,
                                   QStringLiteral("PASSWORD=") + s.password});
    // The host prepares its session as it always does.
    db::ParamValues company;
    company.set(QStringLiteral("empresa"), {db::DataType::Float, double(s.company)});
    // Run in this order on the new connection, before any screen query uses it; the company code
    // travels as a Float parameter.
    connection().execute(QStringLiteral("BEGIN VELOR.SET_NLS_PARAMETERS; END;"));
    connection().execute(QStringLiteral("BEGIN VELOR.PKG_VELOR.SET_EMPRESA(:empresa); END;"), company);
}

void HostSession::writeHandOff(const HostSettings& s)
{
    // The password is not handed over: the plug-in runs on this connection
    // and never logs in by itself while it is adopted.
    const QList<std::pair<QString, QString>> params = {
        {QStringLiteral("SERVER NAME"), s.dbFolder},
        {QStringLiteral("USER NAME"), s.user},
        {QStringLiteral("NET PROTOCOL"), QStringLiteral("TNS")},
        {QStringLiteral("OPEN MODE"), QStringLiteral("READ/WRITE")},
        {QStringLiteral("SQLPASSTHRU MODE"), QStringLiteral("SHARED AUTOCOMMIT")},
        {QStringLiteral("LANGDRIVER"), QStringLiteral("BLLT1PT0")},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(s.company)},
        {QStringLiteral("LANGUAGE"), QString::number(s.language)},
    };
    db::Connection& c = connection();
    // The LIKE pattern matches every name that begins with the prefix the inserts add, so repeated
    // calls replace the rows instead of piling them up.
    c.execute(QStringLiteral("delete from velor.velor_session where name like '*BDE*%'"));
    int order = 0;
    for (const auto& [name, value] : params) {
        db::ParamValues p;
        p.set(QStringLiteral("n"), {db::DataType::String, QStringLiteral("*BDE*") + name});
        p.set(QStringLiteral("v"), {db::DataType::String, value});
        // n_value records each row's position: SERVER NAME gets 1 and LANGUAGE, the eighth, gets
        // 8.
        p.set(QStringLiteral("o"), {db::DataType::Float, double(++order)});
        c.execute(QStringLiteral("insert into velor.velor_session (name, c_value, n_value) values (:n, :v, :o)"), p);
    }
}
