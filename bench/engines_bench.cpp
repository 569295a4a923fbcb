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

#include "BenchDatabase.h"
#include "CargasExpedidasSql.h"

#include "db/engine/DatabaseError.h"
#include "embedded/EmbeddedDatabase.h"
#include "BenchServer.h"
#include "server/Databases.h"
#include "server/ServerDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <stdexcept>

namespace {

// Opens `database` (a folder or a server URI) for the statement's runs.
bench::Run timeStatement(const QString& database, const bench::Period& period)
{
    const bench::SessionConnection connection(server::openAnyDatabase(database, "VELOR", ""));
    return bench::timeLoads(period, 3);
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
        if (!uri.isEmpty())
            bench::ensureServerDatabase(uri, bench::kLoads, options);

        const bench::Period periods[] = {bench::month(), bench::year()};
        // The server's targets: a month within 120 ms and a year within
        // 600 ms (the figures a desk waits for on a year's search), and the
        // embedded engine no slower than the server.
        const qint64 serverTargets[] = {120, 600};
        bool within = true;
        for (int i = 0; i < 2; ++i) {
            const auto& p = periods[i];
            const bench::Run e = timeStatement(folder, p);
            if (uri.isEmpty()) {
                std::printf("%-9s  embedded %6lld ms (%d loads)\n", p.name, static_cast<long long>(e.ms), e.rows);
                continue;
            }
            const bench::Run s = timeStatement(uri, p);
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
