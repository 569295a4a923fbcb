// Time from Localizar on the shipped-loads consultation to the grid's first
// painted rows, and to the footer's exact sums on screen (every row read),
// for a year of loads of every company on the large demo database (about
// 20,000 loads), offscreen; beside them the statement alone, to its first
// row and to its last. The search opens the result statement and reads a
// screenful; the rest is read while the screen is idle.
//
// Usage: bench_screen
// The database is built once into $VELOR_BENCH_DIR/grande (shared with
// bench_consulta) or into a temporary folder.

#include "BenchDatabase.h"
#include "CargasExpedidasSql.h"
#include "DateEdit.h"
#include "U_ConsultaCargasExpedidas.h"

#include "db/engine/Connection.h"
#include "db/dataset/Query.h"
#include "embedded/EmbeddedDatabase.h"
#include "grid/CxGrid.h"
#include "grid/CxGridSite.h"
#include "grid/FooterRow.h"
#include "lookup/SharedLookups.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Notes the first paint of a widget after it is armed (and, with `when`,
// once that holds).
class PaintWatch : public QObject {
public:
    bool armed = false;
    bool painted = false;
    std::function<bool()> when;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Paint && (!when || when()))
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

qint64 best(qint64 current, qint64 ms)
{
    return current < 0 || ms < current ? ms : current;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    try {
        const bench::BenchFolder root;
        const QString large = root.path("grande");
        bench::ensureLargeDatabase(large);
        auto conn = embedded::openDatabase(large, "VELOR", "");
        conn->setClock([] { return embedded::kDefaultReferenceDay + 0.5; });
        const bench::SessionConnection connection(std::move(conn));
        lookup::createSharedLookups();

        qint64 firstRows = -1;
        qint64 footer = -1;
        int rows = 0;
        for (int run = 0; run < 3; ++run) {
            TF_ConsultaCargasExpedidas screen;
            screen.show();  // the first search: the server day
            QApplication::processEvents();
            screen.cmbEmpresa->setKeyValue(0);
            screen.EdtDataInicial->setDate(embedded::kDefaultReferenceDay - 364);

            PaintWatch watch;
            screen.View_Romaneio->site()->viewport()->installEventFilter(&watch);
            PaintWatch footerWatch;
            auto* footerRow = screen.View_Romaneio->findChild<grid::FooterRow*>();
            if (footerRow)
                footerRow->installEventFilter(&footerWatch);
            // Paints while the statement runs (its progress lets events in)
            // show no rows of the search yet.
            watch.when = [&screen] {
                return screen.Qr_Romaneio.active() && screen.View_Romaneio->site()->model().rowCount() > 0;
            };
            footerWatch.when = [&screen] {
                return screen.Qr_Romaneio.active() && screen.Qr_Romaneio.fetchedAll()
                       && !screen.View_Romaneio->readingRest();
            };
            QElapsedTimer timer;
            timer.start();
            watch.armed = true;
            footerWatch.armed = true;
            screen.B_Localiza->click();
            while (!watch.painted && timer.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 ms = timer.elapsed();
            if (!watch.painted || screen.View_Romaneio->site()->model().rowCount() == 0) {
                std::fprintf(stderr, "the grid painted no rows\n");
                return 2;
            }
            // The sums are on screen at the footer's first paint once the
            // reading has ended.
            while (footerRow && !footerWatch.painted && timer.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 sums = timer.elapsed();
            if (!screen.Qr_Romaneio.fetchedAll()) {
                std::fprintf(stderr, "the footer's reading did not end\n");
                return 2;
            }
            rows = screen.Qr_Romaneio.fetchedCount();
            firstRows = best(firstRows, ms);
            footer = best(footer, sums);
        }
        lookup::freeSharedLookups();
        std::printf("search to first painted rows, one year: %lld ms (%d loads, best of 3)\n",
                    static_cast<long long>(firstRows), rows);
        std::printf("search to the footer's sums on screen (every row read): %lld ms\n",
                    static_cast<long long>(footer));

        // The share of the statement: open it and read every row, no screen.
        const bench::Run statement = bench::timeLoads(bench::year(), 3);
        std::printf("of which the statement: first row %lld ms, every row read %lld ms\n",
                    static_cast<long long>(statement.firstMs), static_cast<long long>(statement.ms));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
}
