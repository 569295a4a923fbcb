/*
 * Implements the library's data module. It configures the "Data_Base" database component from a
 * LibraryConfig, registers server timeouts, loads the grid suite's translation file and prepares
 * each session the component opens by itself. The constructor sets Database1AfterConnect as the
 * after-connect hook before DataModuleCreate runs. The destructor unregisters the localizer before
 * closing the database. The role password and the host folder are kept from the config for later
 * use.
 */
#include "U_Datamodule_Library.h"

#include "HostProcess.h"

#include "db/dataset/Query.h"
#include "db/server/ServerConnection.h"
#include "grid/CxGridTexts.h"
#include "gui/Application.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

TDataModule_Library* DataModule_Library = nullptr;

TDataModule_Library::TDataModule_Library(QObject* owner, const core::LibraryConfig& config)
    : QObject(owner), m_rolePassword(config.rolePassword),
      m_hostFolder(config.hostFolder.isEmpty() ? core::hostExecutableDir() : config.hostFolder)
{
    Database1.setDatabaseName(QStringLiteral("Data_Base"));
    Database1.setDriverName(QStringLiteral("ORACLE"));
    Database1.setParams(designTimeParams(config));
    // Timeouts are registered only when either value is positive. connectSeconds is set only when
    // positive, but statementSeconds is always copied: Timeout=30 with StatementTimeout=0 gives
    // connect 30 and statement 0.
    if (config.timeoutSeconds > 0 || config.statementTimeoutSeconds > 0) {
        db::ServerTimeouts timeouts;
        if (config.timeoutSeconds > 0)
            timeouts.connectSeconds = config.timeoutSeconds;
        timeouts.statementSeconds = config.statementTimeoutSeconds;
        db::setServerTimeouts(timeouts);
    }
    Database1.afterConnect = [this](db::Database& sender) { Database1AfterConnect(sender); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Unregistered before the cxLocalizer member is destroyed, so the suite keeps no pointer to
    // it.
    grid::setSuiteLocalizer(nullptr);
    // Closing detaches an adopted handle; only a connection of its own closes.
    Database1.close();
}

// Only the first three entries come from the config. DEFAULT COMPANY=1 is read back by
// Database1AfterConnect as the session's company.
QStringList TDataModule_Library::designTimeParams(const core::LibraryConfig& config)
{
    return {
        QStringLiteral("SERVER NAME=") + config.serverName,
        QStringLiteral("USER NAME=") + config.userName,
        QStringLiteral("PASSWORD=") + config.password,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

QString TDataModule_Library::translationFile() const
{
    return QDir(m_hostFolder).filePath(QStringLiteral("traducaodevexpress.ini"));
}

void TDataModule_Library::DataModuleCreate()
{
    const QString path = translationFile();
    // A missing file is not an error.
    if (!QFileInfo::exists(path))
        return;  // the suite keeps its built-in texts
    try {
        cxLocalizer.loadFromFile(path);
        cxLocalizer.setLanguageIndex(1);
        cxLocalizer.setActive(true);
        // Registered only after loading and activating succeeded.
        grid::setSuiteLocalizer(&cxLocalizer);
    } catch (const std::exception& e) {
        // On failure the localizer is deactivated and never registered.
        cxLocalizer.setActive(false);
        gui::LibraryApplication::instance().handleException(this, e);
    }
}

// Runs three statements in order on the fresh session: enable the role with the stored password,
// set the NLS parameters, then set the company.
void TDataModule_Library::Database1AfterConnect(db::Database& sender)
{
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    // The role password is quoted as an identifier so that no value can
    // change the statement.
    QString pwd = m_rolePassword;
    // Doubling quotes keeps the value inside the quoted identifier: a"b becomes "a""b".
    pwd.replace(u'"', QLatin1String("\"\""));
    q.sql().setText(QStringLiteral("SET ROLE VELOR_USER IDENTIFIED BY \"%1\"").arg(pwd));
    q.execSQL();

    q.sql().setText(QStringLiteral("BEGIN VELOR.SET_NLS_PARAMETERS; END;"));
    q.execSQL();

    q.sql().setText(QStringLiteral("BEGIN VELOR.PKG_VELOR.SET_EMPRESA(:empresa); END;"));
    bool ok = false;
    // Parsed with the Brazilian Portuguese locale, so a comma is the decimal mark. "2" gives 2,
    // while an empty or unparseable value falls back to 1.
    double company = QLocale(QLocale::Portuguese, QLocale::Brazil)
                         .toDouble(sender.paramValue(QStringLiteral("DEFAULT COMPANY")).trimmed(), &ok);
    q.paramByName(QStringLiteral("empresa")).setAsFloat(ok ? company : 1.0);
    q.execSQL();
}

// The same company block as in Database1AfterConnect, with the caller's code, on the current
// session.
void TDataModule_Library::SetEmpresa(double Codigo)
{
    db::Query q;
    q.setDatabaseName(QStringLiteral("Data_Base"));
    q.sql().setText(QStringLiteral("BEGIN VELOR.PKG_VELOR.SET_EMPRESA(:empresa); END;"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(Codigo);
    q.execSQL();
}
