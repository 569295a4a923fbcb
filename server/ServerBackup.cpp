// Backup and restore of a server database through pg_dump and pg_restore.

#include "server/ServerBackup.h"
#include "server/PgConnection.h"
#include "server/ServerDatabase.h"

#include "db/server/ServerMessages.h"
#include "embedded/EmbeddedDatabase.h"
#include "fileio/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace server {

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// The schemas an archive holds: the system's and the engine's built-ins.
QStringList archivedSchemas()
{
    QStringList schemas = embedded::schemaNames();
    schemas << QStringLiteral("velor_host");
    return schemas;
}

// The first of the schemas `uri` already holds, or an empty text.
QString firstSchemaPresent(PgConnection& pg)
{
    const PgResult found = pg.exec("select nspname from pg_catalog.pg_namespace "
                                   "where nspname = any(string_to_array($1, ',')) order by nspname",
                                   {archivedSchemas().join(u',')});
    return found.rows() > 0 ? found.text(0, 0) : QString();
}

// A client program of the server's: on the PATH (Debian's wrapper picks
// the newest installed version), else the newest under /usr/lib/postgresql.
QString clientProgram(const QString& name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (!found.isEmpty())
        return found;
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto v = versions.crbegin(); v != versions.crend(); ++v) {
        const QString candidate = QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(*v, name);
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    fail(QStringLiteral("O programa %1 não foi encontrado. Instale o pacote postgresql-client-15.").arg(name));
}

// Runs a client program with `arguments` against `uri`. A password from the
// caller goes into a password file of a private folder (mode 600) named by
// PGPASSFILE for the child only; without one the child reads libpq's own
// files, as this process does.
void runClient(const QString& program, const QStringList& arguments, const QString& uri, const QString& password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QTemporaryDir secrets;
    if (!password.isEmpty()) {
        if (password.contains(u'\n') || password.contains(u'\r'))
            fail(QStringLiteral("A senha não pode conter quebras de linha."));
        if (!secrets.isValid())
            fail(QStringLiteral("Não foi possível criar uma pasta privada para a senha: %1.")
                     .arg(secrets.errorString()));
        QFile passfile(secrets.filePath(QStringLiteral("pgpass")));
        QString escaped = password;
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
        if (!passfile.open(QIODevice::WriteOnly)
            || !passfile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || passfile.write(QStringLiteral("*:*:*:*:%1\n").arg(escaped).toUtf8()) < 0 || !passfile.flush())
            fail(QStringLiteral("Não foi possível gravar o arquivo de senha temporário: %1.")
                     .arg(passfile.errorString()));
        env.insert(QStringLiteral("PGPASSFILE"), passfile.fileName());
    }
    env.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("velor"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(clientProgram(program), arguments);
    if (!child.waitForStarted(-1))
        fail(QStringLiteral("Não foi possível executar %1: %2.").arg(program, child.errorString()));
    child.closeWriteChannel();
    child.waitForFinished(-1);
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        return;
    const QString words = QString::fromUtf8(child.readAllStandardError()).trimmed();
    if (words.contains(QLatin1String("connection to server")) || words.contains(QLatin1String("could not connect")))
        fail(db::connectFailure(words, displayName(uri)).message());
    fail(QStringLiteral("%1 falhou (código %2). Nada foi alterado. (%3)")
             .arg(program)
             .arg(child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1)
             .arg(words.simplified()));
}

}  // namespace

bool isServerArchive(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "PGDMP";
}

void backupDatabase(const QString& uri, const QString& password, const QString& file,
                    const embedded::BackupProgress& progress)
{
    {
        // The login and the database are checked here first, so that their
        // failures read as every other connection's.
        PgConnection pg(uri, password);
        if (firstSchemaPresent(pg).isEmpty())
            fail(QStringLiteral("O banco de dados %1 não contém os esquemas do sistema; não há o que copiar.")
                     .arg(displayName(uri)));
    }
    fileio::ReplacingFile archive(file);
    if (!archive.open())
        fail(QStringLiteral("Não foi possível gravar a cópia de segurança em %1.").arg(archive.errorString()));
    // The archive holds every row and the logins' password hashes: for its
    // owner's eyes only, whatever the umask.
    if (!QFile::setPermissions(archive.temporaryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("Não foi possível proteger a cópia de segurança %1.").arg(QDir::toNativeSeparators(file)));
    if (progress)
        progress(QStringLiteral("copiando os esquemas de %1 com pg_dump").arg(displayName(uri)));
    QStringList args = {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                        QStringLiteral("--file=") + archive.temporaryPath()};
    for (const QString& s : archivedSchemas())
        args << QStringLiteral("--schema=") + s;
    args << QStringLiteral("--dbname=") + uri;
    runClient(QStringLiteral("pg_dump"), args, uri, password);
    if (!archive.commit())
        fail(QStringLiteral("Não foi possível gravar a cópia de segurança em %1.").arg(archive.errorString()));
}

void restoreDatabase(const QString& file, const QString& uri, const QString& password,
                     const embedded::BackupProgress& progress)
{
    if (!QFileInfo(file).isFile())
        fail(QStringLiteral("A cópia de segurança %1 não foi encontrada.").arg(QDir::toNativeSeparators(file)));
    if (!isServerArchive(file))
        fail(QStringLiteral("%1 não é uma cópia de segurança de um banco de servidor (velor backup).")
                 .arg(QDir::toNativeSeparators(file)));
    {
        PgConnection pg(uri, password);
        if (const QString present = firstSchemaPresent(pg); !present.isEmpty())
            fail(QStringLiteral("O banco de dados %1 não está vazio: já contém o esquema %2. Nada foi restaurado; "
                                "restaure em um banco novo (createdb).")
                     .arg(displayName(uri), present));
    }
    if (progress)
        progress(QStringLiteral("restaurando em %1 com pg_restore").arg(displayName(uri)));
    // One transaction, stopped at the first error: all or nothing. Objects
    // belong to the restoring login; the grants come back as they were.
    runClient(QStringLiteral("pg_restore"),
              {QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),
               QStringLiteral("--no-password"), QStringLiteral("--dbname=") + uri, QFileInfo(file).absoluteFilePath()},
              uri, password);
}

}  // namespace server
