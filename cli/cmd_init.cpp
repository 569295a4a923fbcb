#include "Commands.h"

#include "db/DatabaseError.h"
#include "db/DayCount.h"
#include "embedded/EmbeddedDatabase.h"

#include <QDate>

// velor init --db DIR [--demo LOADS] [--semente N]
// Creates a database folder with the schema, and demo data with about LOADS
// loads when asked. An existing database is never touched.
int cmdInit(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const QString folder = optionValue(args, "--db");
    if (folder.isEmpty()) {
        err << "informe a pasta do banco com --db PASTA\n";
        return 2;
    }
    int loads = 0;
    if (hasOption(args, "--demo")) {
        bool ok = false;
        loads = optionValue(args, "--demo").toInt(&ok);
        if (!ok || loads < 1) {
            err << "--demo pede um número de cargas maior que zero\n";
            return 2;
        }
    }
    embedded::DemoOptions opt;
    opt.referenceDay = db::toDayCount(QDate::currentDate());
    if (hasOption(args, "--semente"))
        opt.seed = optionValue(args, "--semente").toUInt();
    int lastShown = -1;
    opt.progress = [&](int pct) {
        if (pct / 10 != lastShown / 10) {
            err << "gerando dados de demonstração: " << pct << "%\n";
            err.flush();
            lastShown = pct;
        }
    };
    try {
        embedded::createDatabase(folder, loads, opt);
    } catch (const db::DatabaseError& e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    out << "banco de dados criado em " << folder << (loads ? " com dados de demonstração" : "") << "\n";
    return 0;
}
