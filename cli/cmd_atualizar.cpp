#include "CommandLine.h"
#include "Commands.h"

#include "embedded/Upgrade.h"
#include "server/ServerDatabase.h"
#include "server/ServerUpgrade.h"

// velor atualizar --db DIR|URI [--usuario U]
// Brings a database of an earlier layout to this build's, keeping every
// row: a folder after a backup archive beside it, step by step; a server
// database in one transaction. Run again after a stop, it goes on from
// where it was. One line per step on the error output.
int cmdAtualizar(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor atualizar --db PASTA|URI [--usuario U]"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta do banco de dados, ou postgresql://usuario@servidor:porta/banco "
                                "(senha em VELOR_DB_PASSWORD ou no arquivo .pgpass)"));
    cl.addOption(QStringLiteral("usuario"), QStringLiteral("U"),
                 QStringLiteral("usuário de um banco em pasta (senão VELOR_DB_USER, senão VELOR)"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString db = cl.value(QStringLiteral("db"));
    if (db.isEmpty())
        return cl.usageError(QStringLiteral("informe o banco com --db PASTA|URI"), err);
    const auto progress = [&err](const QString& line) {
        err << line << "\n";
        err.flush();
    };
    try {
        if (server::isServerUri(db)) {
            server::upgradeServerDatabase(db.trimmed(), progress);
        } else {
            const QString user = cl.isSet(QStringLiteral("usuario")) ? cl.value(QStringLiteral("usuario"))
                                                                     : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
            embedded::upgradeDatabase(db, user, qEnvironmentVariable("VELOR_DB_PASSWORD"), progress);
        }
    } catch (const std::exception&) {
        return reportFailure(err, QStringLiteral("falha na atualização: "));
    }
    out << "banco de dados atualizado: " << db << "\n";
    return 0;
}
