#include "CommandLine.h"
#include "Commands.h"

#include "server/Databases.h"

#include <QDir>

namespace {

// The one archive named after the options; empty after a usage error.
QString archiveArgument(const CommandLine& cl)
{
    return cl.positional().size() == 1 ? cl.positional().front() : QString();
}

embedded::BackupProgress progressTo(QTextStream& err)
{
    return [&err](const QString& message) {
        err << message << "...\n";
        err.flush();
    };
}

}  // namespace

// velor backup --db DIR|URI [--usuario U] ARQUIVO
// Writes a backup of the database to ARQUIVO: a folder as one archive of
// its schema files, a server database as a pg_dump archive. Progress goes
// to the error output, the result to the standard output.
int cmdBackup(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor backup --db PASTA|URI [--usuario U] ARQUIVO"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta do banco de dados, ou postgresql://usuario@servidor:porta/banco "
                                "(senha em VELOR_DB_PASSWORD ou no arquivo .pgpass)"));
    cl.addOption(QStringLiteral("usuario"), QStringLiteral("U"),
                 QStringLiteral("usuário de um banco em pasta (senão VELOR_DB_USER, senão VELOR)"));
    cl.allowPositional(QStringLiteral("ARQUIVO"), QStringLiteral("o arquivo da cópia de segurança"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString db = cl.value(QStringLiteral("db"));
    if (db.isEmpty())
        return cl.usageError(QStringLiteral("informe o banco com --db PASTA|URI"), err);
    const QString file = archiveArgument(cl);
    if (file.isEmpty())
        return cl.usageError(QStringLiteral("informe um arquivo para a cópia de segurança"), err);
    const QString user = cl.isSet(QStringLiteral("usuario")) ? cl.value(QStringLiteral("usuario"))
                                                             : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    try {
        server::backupAnyDatabase(db, user, qEnvironmentVariable("VELOR_DB_PASSWORD"), file, progressTo(err));
    } catch (const std::exception&) {
        return reportFailure(err, QStringLiteral("falha na cópia de segurança: "));
    }
    out << "cópia de segurança gravada em " << QDir::toNativeSeparators(file) << "\n";
    return 0;
}

// velor restaurar --db DIR|URI ARQUIVO
// Makes the database from a backup: a new or empty folder, or an empty
// server database (made with createdb). A database that holds anything is
// refused and left as it was.
int cmdRestaurar(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor restaurar --db PASTA|URI ARQUIVO"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta nova ou vazia, ou postgresql://usuario@servidor:porta/banco de um banco vazio"));
    cl.allowPositional(QStringLiteral("ARQUIVO"), QStringLiteral("o arquivo da cópia de segurança (velor backup)"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString db = cl.value(QStringLiteral("db"));
    if (db.isEmpty())
        return cl.usageError(QStringLiteral("informe o banco com --db PASTA|URI"), err);
    const QString file = archiveArgument(cl);
    if (file.isEmpty())
        return cl.usageError(QStringLiteral("informe o arquivo da cópia de segurança"), err);
    try {
        server::restoreAnyDatabase(file, db, qEnvironmentVariable("VELOR_DB_PASSWORD"), progressTo(err));
    } catch (const std::exception&) {
        return reportFailure(err, QStringLiteral("falha na restauração: "));
    }
    out << "banco de dados restaurado em " << db << "\n";
    return 0;
}
