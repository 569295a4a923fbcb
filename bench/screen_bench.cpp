// Time from Localizar on the shipped-loads consultation to the grid's first
// painted rows, for a year of loads of every company on the large demo
// database (about 20,000 loads), offscreen. The search opens the result
// statement, and the footer sums read every row before the first paint.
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
#include "lookup/SharedLookups.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QToolButton>

#include <cstdio>
#include <memory>

namespace {

// Notes the first paint of the grid's rows after it is armed.
class PaintWatch : public QObject {
public:
    bool armed = false;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed && event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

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

        qint64 best = -1;
        int rows = 0;
        for (int run = 0; run < 3; ++run) {
            TF_ConsultaCargasExpedidas screen;
            screen.show();  // the first search: the server day
            QApplication::processEvents();
            screen.cmbEmpresa->setKeyValue(0);
            screen.EdtDataInicial->setDate(embedded::kDefaultReferenceDay - 364);

            PaintWatch watch;
            screen.View_Romaneio->site()->viewport()->installEventFilter(&watch);
            QElapsedTimer timer;
            timer.start();
            watch.armed = true;
            screen.B_Localiza->click();
            while (!watch.painted && timer.elapsed() < 60000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 ms = timer.elapsed();
            if (!watch.painted || screen.View_Romaneio->site()->model().rowCount() == 0) {
                std::fprintf(stderr, "the grid painted no rows\n");
                return 2;
            }
            rows = screen.Qr_Romaneio.recordCount();
            if (best < 0 || ms < best)
                best = ms;
        }
        lookup::freeSharedLookups();
        std::printf("search to first painted rows, one year: %lld ms (%d loads, best of 3)\n",
                    static_cast<long long>(best), rows);

        // The share of the statement: open it and read every row, no screen.
        qint64 statement = -1;
        for (int run = 0; run < 3; ++run) {
            QElapsedTimer timer;
            timer.start();
            db::Query q;
            q.sql().setLines(cargas::romaneioStatement());
            cargas::bindFiltro(q, {0, embedded::kDefaultReferenceDay - 364, embedded::kDefaultReferenceDay, 0, 0});
            q.open();
            q.recordCount();
            if (statement < 0 || timer.elapsed() < statement)
                statement = timer.elapsed();
        }
        std::printf("of which the statement with every row read: %lld ms\n", static_cast<long long>(statement));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
}
