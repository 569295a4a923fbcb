// The steps of `velor imprimir` for a growing number of documents: finding
// the documents' company and period, listing and selecting them, the print
// run to the page model and its text picture. The time per document should
// stay flat as the count doubles.
// Usage: bench_imprimir [largest count, 8000 unless given]

#include "HeadlessFreightScreen.h"
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "printkit/TextDump.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// Generates demo data for `largest` documents, gives them all to company 1 and reads their numbers
// in order. It then times, for counts doubling from an eighth of the total, the steps of `velor
// imprimir`: filtering by number, listing and selecting, the Varzelo print run straight to a file,
// and the text picture of the page model. With 8,000 documents the counts are 1,000, 2,000, 4,000
// and 8,000; with none, nothing is printed.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Line buffering makes each count's line appear as soon as it is printed, even when the output
    // goes to a pipe or file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 8000;
    QTemporaryDir dir;  // the printer stream, as the command writes it
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        auto conn = embedded::openMemoryDatabase();
        embedded::DemoOptions options;
        options.loads = largest * 2;  // the generator writes a freight document per two loads
        options.referenceDay = embedded::kDefaultReferenceDay;
        embedded::generateDemoData(*conn, options);
        conn->exec("update velor_pec.frete_ctrc set codigo_empresa = 1");
        QList<long long> all;
        {
            // Ordering by number makes each count's prefix from mid() hold the previous count's
            // documents plus new ones.
            auto numbers = conn->prepare("select numero_ctrc from velor_pec.frete_ctrc order by numero_ctrc", {});
            while (numbers->step())
                all << numbers->value(0).toLongLong();
        }
        std::printf("demo data: %lld ms, %lld documents\n", static_cast<long long>(timer.elapsed()),
                    static_cast<long long>(all.size()));

        db::Session& session = db::Session::defaultSession();
        const db::ConnectionHandle handle = session.adoptConnection(std::move(conn));
        {
            db::Database database;
            database.setDatabaseName("Data_Base");
            database.setHandle(handle);
            for (qsizetype count = std::max<qsizetype>(1, all.size() / 8); count <= all.size(); count *= 2) {
                const QList<long long> numbers = all.mid(0, count);
                host::HeadlessFreightScreen screen;
                // With preview off and printToFile set, the print run writes its stream to
                // job.prn, overwritten on each count.
                screen.RDprint1().OpcoesPreview.Preview = false;
                screen.RDprint1().printToFile = dir.filePath(QStringLiteral("job.prn"));
                timer.restart();
                screen.filtrarPorNumeros(numbers, 1.0);
                screen.AtualizaFretes();
                // The returned list holds the numbers that could not be selected; only its size is
                // kept.
                const qsizetype missing = screen.selecionarPorNumero(numbers).size();
                const qint64 selection = timer.restart();
                TF_Fretes_CTRC* form = &screen;
                Impressao_Frete_CTRC_Varzelo(&form);
                const qint64 run = timer.restart();
                const qsizetype text = printkit::textDump(screen.RDprint1().documento()).size();
                const qint64 dump = timer.elapsed();
                // The last figure is the three steps' total in ms times 1,000 over the count: 500
                // ms for 1,000 documents prints 500.0 us.
                std::printf("%6lld documents (%lld missing): selection %6lld ms, print run %6lld ms, text %5lld ms "
                            "(%lld chars); %.1f us per document\n",
                            static_cast<long long>(count), static_cast<long long>(missing),
                            static_cast<long long>(selection), static_cast<long long>(run),
                            static_cast<long long>(dump), static_cast<long long>(text),
                            1000.0 * double(selection + run + dump) / double(count));
            }
        }
        session.closeConnection(handle);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
