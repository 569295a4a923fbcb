// Creating and opening the embedded database, and its driver.

#include "embedded/EmbeddedDatabase.h"
#include "embedded/Internal.h"
#include "embedded/Layout.h"

#include "db/embedded/SqliteConnection.h"
#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"
#include "db/server/ServerMessages.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace embedded {

namespace {

QString schemaFile(const QString& folder, const QString& schema)
{
    return QDir(folder).filePath(schema + QStringLiteral(".db"));
}

// True when the folder already holds a file of any schema (or its journal).
bool holdsDatabase(const QString& folder)
{
    for (const QString& s : schemaNames()) {
        const QString f = schemaFile(folder, s);
        if (QFileInfo::exists(f) || QFileInfo::exists(f + QStringLiteral("-journal"))
            || QFileInfo::exists(f + QStringLiteral("-wal")))
            return true;
    }
    return false;
}

QString envValue(const char* name)
{
    return qEnvironmentVariable(name);
}

// The login of a connection: checked against the users' salted hashes when
// the database defines users; a database without users trusts whoever can
// open its files.
void checkLogin(db::SqliteConnection& conn, const QString& user, const QString& password)
{
    RawStatement count(conn.raw(), "select count(*) from velor.usuario where ativo = 1");
    count.step();
    const bool definesUsers = count.column(0).toLongLong() > 0;
    if (!definesUsers)
        return;
    RawStatement st(conn.raw(), "select sal, senha_hash from velor.usuario where usuario = ?1 and ativo = 1");
    st.bind(1, user.trimmed().toUpper());
    if (!st.step() || !passwordMatches(st.column(0).toString(), st.column(1).toString(), password))
        throw db::DatabaseError(QStringLiteral("ORA-01017: nome de usuário/senha inválido; logon negado"), {}, 1017);
}

// "<what>: <the system's reason>." as the exception of a failed step.
std::runtime_error systemFailure(const QString& what, int code)
{
    return std::runtime_error(
        QStringLiteral("%1: %2.").arg(what, QString::fromLocal8Bit(std::strerror(code))).toStdString());
}

} // namespace

void createDatabase(const QString& folder, int demoLoads, const DemoOptions& options)
{
    if (folder.trimmed().isEmpty())
        throw std::runtime_error(QStringLiteral("Informe a pasta do banco de dados.").toStdString());
    if (finishStoppedCreation(folder))
        return;
    if (holdsDatabase(folder))
        throw std::runtime_error(
            QStringLiteral("A pasta %1 já contém um banco de dados. Nada foi alterado; escolha outra pasta "
                           "ou remova o banco existente.")
                .arg(QDir::toNativeSeparators(folder))
                .toStdString());
    const QFileInfo target(folder);
    if (target.exists() && !target.isDir())
        throw std::runtime_error(
            QStringLiteral("%1 não é uma pasta.").arg(QDir::toNativeSeparators(folder)).toStdString());
    if (!QDir().mkpath(target.absolutePath()))
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1.")
                                     .arg(QDir::toNativeSeparators(target.absolutePath()))
                                     .toStdString());
    // The database is built in a folder beside the target and moved into
    // place when complete: a process stopped half-way leaves no folder that
    // opens as a database, and the target can still be created later.
    QTemporaryDir building(target.absolutePath() + QStringLiteral("/.velor-init-XXXXXX"));
    if (!building.isValid())
        throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta %1: %2.")
                                     .arg(QDir::toNativeSeparators(folder), building.errorString())
                                     .toStdString());
    // Held until the folder is in place: another creation beside it tells
    // a running one from a stopped one by this lock.
    const FolderLock lock(building.path());
    if (!lock.held())
        throw std::runtime_error(
            QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(folder)).toStdString());
    {
        auto conn = db::Connection::open(building.path(), schemaNames(), true);
        createSchema(*conn);
        recordLayout(conn->raw(), kEmbeddedLayoutVersion);
        const QString rolePassword = envValue("VELOR_ROLE_PASSWORD");
        if (!rolePassword.isEmpty())
            setRolePassword(*conn, QStringLiteral("VELOR_USER"), rolePassword);
        const QString user = envValue("VELOR_DB_USER");
        if (!user.isEmpty())
            defineUser(*conn, user, envValue("VELOR_DB_PASSWORD"));
        if (demoLoads > 0) {
            DemoOptions demo = options;
            demo.loads = demoLoads;
            if (demo.referenceDay <= 0)
                demo.referenceDay = db::toDayCount(QDate::currentDate());
            if (!user.isEmpty() && options.user == DemoOptions().user)
                demo.user = user;
            generateDemoData(*conn, demo);
        }
        // After the demo data: filling the summary once is far cheaper than
        // keeping it row by row while a million items go in.
        keepForSpeed(*conn);
    }
    // The temporary folder is private to its maker; the database gets the
    // permissions of a folder made the usual way.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(QFile::encodeName(building.path()).constData(), 0777 & ~mask) != 0) {
        const int code = errno;
        throw systemFailure(QStringLiteral("Não foi possível criar a pasta %1").arg(QDir::toNativeSeparators(folder)),
                            code);
    }
    moveIntoPlace(building.path(), folder);
}

std::unique_ptr<db::SqliteConnection> openFolder(const QString& folder, const QString& user, const QString& password)
{
    if (!holdsDatabase(folder))
        throw db::DatabaseError(QStringLiteral("Banco de dados não encontrado na pasta %1.")
                                    .arg(QDir::toNativeSeparators(folder)));
    // Every schema file, the velor one above all, or the folder was left
    // half-made (files copied by hand, or an older init stopped half-way).
    if (creationStopped(folder))
        throw db::DatabaseError(QStringLiteral("A criação do banco de dados na pasta %1 foi interrompida. Execute "
                                               "velor init --db %1 de novo para concluí-la.")
                                    .arg(QDir::toNativeSeparators(folder)));
    for (const QString& s : schemaNames())
        if (!QFileInfo::exists(schemaFile(folder, s)))
            throw db::DatabaseError(QStringLiteral("Banco de dados incompleto na pasta %1: falta %2. Remova a pasta "
                                                   "e crie o banco de novo com velor init.")
                                        .arg(QDir::toNativeSeparators(folder), s + QStringLiteral(".db")));
    auto conn = db::Connection::open(folder, schemaNames(), false);
    checkLogin(*conn, user, password);
    installLoadFigureTriggers(*conn);
    return conn;
}

std::unique_ptr<db::SqliteConnection> openDatabase(const QString& folder, const QString& user, const QString& password)
{
    if (folder.trimmed().isEmpty())
        return openMemoryDatabase(user.isEmpty() ? QStringLiteral("VELOR") : user);
    auto conn = openFolder(folder, user, password);
    // A folder made by another build lacks what this one's statements use
    // (or holds what it does not know): said here, before any statement
    // fails on it.
    if (const int layout = recordedLayout(conn->raw()); layout != kEmbeddedLayoutVersion)
        throw db::DatabaseError(
            db::layoutMismatchMessage(QDir::toNativeSeparators(folder), folder, layout, kEmbeddedLayoutVersion));
    keepForSpeed(*conn);
    conn->state().user = user.trimmed().toUpper();
    installRoutines(*conn);
    return conn;
}

std::unique_ptr<db::SqliteConnection> openMemoryDatabase(const QString& user)
{
    auto conn = db::Connection::open(QString(), schemaNames(), true);
    createSchema(*conn);
    keepForSpeed(*conn);
    conn->state().user = user.trimmed().toUpper();
    installRoutines(*conn);
    return conn;
}

} // namespace embedded
