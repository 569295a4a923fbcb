// A print run of 1,000 freight documents of the demo database, in both
// layouts: the run itself (list moves, property and charge-kind queries, the
// page model), the ESC/P stream of the job and its PDF.
// Usage: bench_freight [documents]

#include "HeadlessFreightScreen.h"
#include "U_Impressao_Frete_CTRC_Tombelha.h"
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"
#include "printkit/EscpEncoder.h"
#include "printkit/PdfExport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// Builds an in-memory demo database sized so the generator yields the requested number of freight
// documents, moves all of them into one company's pending list, and hands the connection to the
// default session under the name Data_Base. A headless freight screen then lists and selects the
// documents, and each of the two layouts is timed in three steps: the print run to the page model,
// the ESC/P encoding of that model and its PDF file. A failed PDF makes the exit code 1 without
// stopping the other layout.
int main(int argc, char** argv)
{
    // The offscreen platform is set only when the caller has not chosen one, so the run needs no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A non-numeric argument gives toInt() 0, which generates no loads and selects nothing.
    const int documents = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    try {
        QElapsedTimer timer;
        timer.start();
        auto conn = embedded::openMemoryDatabase();
        embedded::DemoOptions options;
        options.loads = documents * 2;  // the generator writes a freight document per two loads
        options.referenceDay = embedded::kDefaultReferenceDay;
        embedded::generateDemoData(*conn, options);
        // One company's pending list holding every document.
        conn->exec("update velor_pec.frete_ctrc set codigo_empresa = 1, situacao = 'P'");
        std::printf("demo data: %lld ms\n", static_cast<long long>(timer.elapsed()));

        db::Session& session = db::Session::defaultSession();
        // The session now owns the connection, and conn is empty after the move; everything below
        // reaches the data through the handle.
        const db::ConnectionHandle handle = session.adoptConnection(std::move(conn));
        int rc = 0;
        {
            // The database and screen live in this block so they are destroyed before the
            // connection is closed below.
            db::Database database;
            database.setDatabaseName("Data_Base");
            database.setHandle(handle);

            host::HeadlessFreightScreen screen;
            screen.empresa = 1;
            screen.dataInicial = 0;
            screen.dataFinal = embedded::kDefaultReferenceDay + 1;
            // Any modal dialog the print run opens is closed with result 0 once the event loop
            // runs, so the run never waits for a user.
            screen.RDprint1().setModalHook([](QDialog& d) { QTimer::singleShot(0, &d, [&d] { d.done(0); }); });
            screen.AtualizaFretes();
            const int rows = screen.Q_Fretes().recordCount();
            // Only the first `documents` rows are selected, even if the list holds more.
            for (int row = 0; row < rows && row < documents; ++row)
                screen.selecionadas << row;

            struct Layout {
                const char* name;
                void (*run)(TF_Fretes_CTRC* const*);
            };
            for (const Layout& layout : {Layout{"varzelo", Impressao_Frete_CTRC_Varzelo},
                                         Layout{"tombelha", Impressao_Frete_CTRC_Tombelha}}) {
                TF_Fretes_CTRC* form = &screen;
                timer.restart();
                layout.run(&form);
                // restart() returns the time since the last start and starts again, so each figure
                // covers one step only.
                const qint64 run = timer.restart();
                const printkit::Document& doc = screen.RDprint1().documento();
                const QByteArray stream = printkit::encodeEscp(doc);
                const qint64 escp = timer.restart();
                QString error;
                const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(layout.name));
                // A PDF failure is reported but the loop goes on, and its time and file size are
                // still printed.
                if (!printkit::writePdf(doc, pdf, &error)) {
                    std::fprintf(stderr, "pdf: %s\n", qPrintable(error));
                    rc = 1;
                }
                const qint64 pdfMs = timer.elapsed();
                std::printf("%-8s %zu pages: print run to the page model %lld ms, ESC/P %lld ms (%lld bytes), "
                            "PDF %lld ms (%lld bytes)\n",
                            layout.name, doc.pages.size(), static_cast<long long>(run),
                            static_cast<long long>(escp), static_cast<long long>(stream.size()),
                            static_cast<long long>(pdfMs), static_cast<long long>(QFileInfo(pdf).size()));
            }
        }
        session.closeConnection(handle);
        return rc;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
