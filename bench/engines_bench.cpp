// The shipped-loads statement for one month and one year on both engines,
// side by side in one run, on the same demo data (about 20,000 loads, the
// same seed and reference day), with the server/embedded time ratio.
//
// Usage: VELOR_BENCH_SERVER=postgresql://user@host:port/dbname bench_engines
// The server database must be empty (the bench creates it, timing the
// creation) or one this bench created before. The password comes from
// VELOR_DB_PASSWORD or .pgpass. Without VELOR_BENCH_SERVER only the
// embedded figures are printed. The embedded database is built into
// $VELOR_BENCH_DIR/grande (kept for later runs) or a temporary folder.

#include "LargeDatabase.h"
#include "CargasExpedidasSql.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/DayCount.h"
#include "db/Query.h"
#include "db/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "server/Databases.h"
#include "server/ServerDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>

#include <cstdio>
#include <stdexcept>

namespace {

struct Run {
    int rows = 0;
    qint64 ms = 0;
};

// Best of three runs of the statement over every permitted company, carrier
// and vehicle; each run opens the query and fetches every row.
Run timeStatement(const QString& database, double from, double to)
{
    auto& session = db::Session::defaultSession();
    db::ConnectionHandle h = session.adoptConnection(server::openAnyDatabase(database, "VELOR", ""));
    struct Closer {
        db::ConnectionHandle h;
        ~Closer() { db::Session::defaultSession().closeConnection(h); }
    } closer{h};
    db::Database component;
    component.setDatabaseName("Data_Base");
    component.setHandle(h);
    const cargas::FiltroRomaneio filtro{0, from, to, 0, 0};
    Run best;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        db::Query q;
        q.sql().setLines(cargas::romaneioStatement());
        cargas::bindFiltro(q, filtro);
        q.open();
        const int rows = q.recordCount();
        const qint64 ms = timer.elapsed();
        if (i == 0 || ms < best.ms)
            best = {rows, ms};
    }
    return best;
}

QString errorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DatabaseError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QString uri = qEnvironmentVariable("VELOR_BENCH_SERVER");
    embedded::DemoOptions options;
    options.referenceDay = embedded::kDefaultReferenceDay;
    // The demo's company permissions go to VELOR on the embedded engine and
    // to the URI's login on the server: the login of each run below.

    try {
        const bench::BenchFolder root;
        const QString folder = root.path("grande");
        bench::ensureLargeDatabase(folder);
        QElapsedTimer timer;
        if (!uri.isEmpty()) {
            timer.start();
            try {
                server::createDatabase(uri, bench::kLoads, options);
                std::printf("server database built in %lld ms\n", static_cast<long long>(timer.elapsed()));
            } catch (const std::runtime_error& e) {
                // A database made by an earlier run is used as it is.
                if (!QString::fromUtf8(e.what()).contains("Nada foi alterado"))
                    throw;
                std::printf("server database already made: %s\n", e.what());
            }
        }

        // November 2025, the last whole month before the reference day
        // (15/12/2025), and the year up to the reference day.
        const struct {
            const char* name;
            double from, to;
        } periods[] = {
            {"one month", db::toDayCount(QDate(2025, 11, 1)), db::toDayCount(QDate(2025, 11, 30))},
            {"one year", embedded::kDefaultReferenceDay - 364, embedded::kDefaultReferenceDay},
        };
        // The server's targets: 1.5 times faster than PostgreSQL ran the
        // statement before (265 ms for the month, 2.55 s for the year), and
        // the embedded engine no slower than the server.
        const qint64 serverTargets[] = {177, 1700};
        bool within = true;
        for (int i = 0; i < 2; ++i) {
            const auto& p = periods[i];
            const Run e = timeStatement(folder, p.from, p.to);
            if (uri.isEmpty()) {
                std::printf("%-9s  embedded %6lld ms (%d loads)\n", p.name, static_cast<long long>(e.ms), e.rows);
                continue;
            }
            const Run s = timeStatement(uri, p.from, p.to);
            within = within && s.ms <= serverTargets[i] && e.ms <= s.ms;
            std::printf("%-9s  embedded %6lld ms (%d loads)  server %6lld ms (%d loads)  server/embedded %.2f\n",
                        p.name, static_cast<long long>(e.ms), e.rows, static_cast<long long>(s.ms), s.rows,
                        e.ms > 0 ? double(s.ms) / double(e.ms) : 0.0);
            if (s.rows != e.rows)
                std::printf("  the engines gave different row counts\n");
        }
        if (!uri.isEmpty())
            std::printf("%s (server month <= %lld ms, year <= %lld ms; embedded <= server)\n",
                        within ? "within targets" : "OUTSIDE TARGETS", static_cast<long long>(serverTargets[0]),
                        static_cast<long long>(serverTargets[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_engines: %s\n", qPrintable(errorText(e)));
        return 1;
    }
    return 0;
}
