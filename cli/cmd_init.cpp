/*
 * Creates a new database from the command line. It reads --db, an optional --demo load count and
 * --semente seed, and builds DemoOptions with today as the reference day and a progress callback.
 * It then hands everything to server::createAnyDatabase, and any exception from that call goes to
 * reportFailure.
 */
#include "CommandLine.h"
#include "Commands.h"

#include "db/engine/DayCount.h"
#include "embedded/EmbeddedDatabase.h"
#include "server/Databases.h"

#include <QDate>

// velor init --db DIR|URI [--demo LOADS] [--semente N]
// Creates a database folder, or the schemas on an empty server database,
// with demo data of about LOADS loads when asked. An existing database is
// never touched.
int cmdInit(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor init --db PASTA|URI [--demo CARGAS] [--semente N]"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta do novo banco de dados, ou postgresql://usuario@servidor:porta/banco "
                                "(senha em VELOR_DB_PASSWORD ou no arquivo .pgpass)"));
    cl.addOption(QStringLiteral("demo"), QStringLiteral("CARGAS"),
                 QStringLiteral("gera dados de demonstração com cerca de CARGAS cargas"));
    cl.addOption(QStringLiteral("semente"), QStringLiteral("N"),
                 QStringLiteral("semente dos dados de demonstração (mesma semente, mesmos dados)"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString folder = cl.value(QStringLiteral("db"));
    if (folder.isEmpty())
        return cl.usageError(QStringLiteral("informe a pasta do banco com --db PASTA"), err);
    // loads stays 0 without --demo; that 0 goes to createAnyDatabase and also picks the shorter
    // success message.
    int loads = 0;
    if (cl.isSet(QStringLiteral("demo"))) {
        bool ok = false;
        loads = cl.value(QStringLiteral("demo")).toInt(&ok);
        // Text that toInt cannot read is refused here, and so are zero and negative counts.
        if (!ok || loads < 1)
            return cl.usageError(QStringLiteral("--demo pede um número de cargas maior que zero"), err);
    }
    embedded::DemoOptions opt;
    opt.referenceDay = db::toDayCount(QDate::currentDate());
    if (cl.isSet(QStringLiteral("semente"))) {
        bool ok = false;
        opt.seed = cl.value(QStringLiteral("semente")).toUInt(&ok);
        if (!ok)
            return cl.usageError(QStringLiteral("--semente pede um número inteiro não negativo"), err);
    }
    // -1 / 10 truncates to 0 in C++, so percentages 0 to 9 share its band and the first line
    // printed is for the first pct of 10 or more.
    int lastShown = -1;
    opt.progress = [&](int pct) {
        // A line is printed only when pct enters a new band of ten: the sequence 3, 12, 15, 27
        // prints 12 and 27.
        if (pct / 10 != lastShown / 10) {
            err << "gerando dados de demonstração: " << pct << "%\n";
            // The flush makes each progress line appear while the generation is still running.
            err.flush();
            lastShown = pct;
        }
    };
    try {
        server::createAnyDatabase(folder, loads, opt);
    } catch (const std::exception&) {
        return reportFailure(err);
    }
    out << "banco de dados criado em " << folder << (loads ? " com dados de demonstração" : "") << "\n";
    return 0;
}
