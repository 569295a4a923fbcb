// Raw jobs to real CUPS queues: the command line and the preview against a
// private scheduler whose queue writes what it receives to a file.
#include "../support/CupsTestDaemon.h"
#include "../support/QtPrinters.h"

#include "FormularioFrete.h"
#include "printkit/EscpEncoder.h"
#include "printkit/FormAlignmentDialog.h"
#include "printkit/PreviewDialog.h"
#include "printkit/RDprint.h"
#include "printkit/SpoolerSink.h"

#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace printkit;

namespace {

struct ProgramRun {
    int code = -1;
    QString out, err;
};

// The command line with the environment of the test: the scheduler's
// address and the library's settings file.
ProgramRun velor(const QStringList& args)
{
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    p.start(VELOR_CLI, args);
    p.waitForFinished(300000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Spooler : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const ProgramRun r = velor({"init", "--db", db(), "--demo", "30"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite() { delete s_dir; }

    void SetUp() override
    {
        settings = s_dir->filePath(QStringLiteral("%1.ini").arg(
            QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name())));
        qputenv("VELOR_CARGAS_CONFIG", settings.toUtf8());
        QString error;
        ASSERT_TRUE(cups.start(&error)) << error.toStdString();
    }
    void TearDown() override { cups.stop(); }

    static QString db() { return s_dir->filePath("banco"); }
    QString file(const QString& name) const { return s_dir->filePath(name); }

    // A two-page run of the layout to `output` (an option and its value).
    ProgramRun imprimir(const QString& layout, const QStringList& output)
    {
        return velor(QStringList{"imprimir", "--db", db(), "--layout", layout, "--ctrc", "345,1003", "--empresa", "1"}
                     + output);
    }

    static QTemporaryDir* s_dir;
    CupsTestDaemon cups;
    QString settings;
};
QTemporaryDir* Spooler::s_dir = nullptr;

TEST_F(Spooler, ListsTheQueuesWithTheDefaultMarked)
{
    std::vector<PrinterQueue> queues;
    QString error;
    ASSERT_TRUE(listPrinterQueues(&queues, &error)) << error.toStdString();
    ASSERT_EQ(queues.size(), 3u);
    EXPECT_EQ(queues[0].name, "bruta");
    EXPECT_TRUE(queues[0].isDefault);
    EXPECT_EQ(queues[1].name, "parada");
    EXPECT_TRUE(queues[1].stopped);
    EXPECT_EQ(queues[1].stateMessage, "Fila parada para teste.");
    EXPECT_FALSE(queues[2].accepting);
    EXPECT_EQ(defaultPrinterQueue(), "bruta");

    const ProgramRun r = velor({"impressoras"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("bruta (padrão)\tpronta\n"
                                       "parada\tparada (Fila parada para teste.)\n"
                                       "recusa\tpronta, não aceita trabalhos\n"));
}

TEST_F(Spooler, QueueReceivesTheBytesOfTheEscpFileForBothLayouts)
{
    for (const QString layout : {"varzelo", "tombelha"}) {
        SCOPED_TRACE(layout.toStdString());
        const QString escp = file(layout + ".prn");
        ProgramRun r = imprimir(layout, {"--escp", escp});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = imprimir(layout, {"--impressora", "bruta"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QString::fromUtf8("2 página(s) enviada(s) à fila bruta"))) << r.out.toStdString();
        ASSERT_TRUE(cups.waitUntilIdle("bruta"));
        const QByteArray file = readFile(escp);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(cups.captured("bruta"), file);

        // The test page goes the same way.
        r = velor({"imprimir", "--layout", layout, "--teste", "--escp", escp});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = velor({"imprimir", "--layout", layout, "--teste", "--impressora", "bruta"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        ASSERT_TRUE(cups.waitUntilIdle("bruta"));
        EXPECT_EQ(cups.captured("bruta"), readFile(escp));
    }
}

TEST_F(Spooler, OffsetGivenForAQueueIsKeptAndMovesItsJobsLikeTheFile)
{
    const QString moved = file("movido.prn");
    ProgramRun r = imprimir("varzelo", {"--escp", moved, "--deslocamento", "2,3"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << "nothing leaves the form: " << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(settings)) << "a file output keeps no offset";

    r = imprimir("varzelo", {"--impressora", "bruta", "--deslocamento", "2,3"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(cups.waitUntilIdle("bruta"));
    EXPECT_EQ(cups.captured("bruta"), readFile(moved));
    EXPECT_EQ(AlignmentStore(settings).alignment("bruta", "Varzelo"), (FormAlignment{2, 3, 0}));

    // Kept: the next run to that queue moves without being told.
    QFile::remove(cups.capturePath("bruta"));
    r = imprimir("varzelo", {"--impressora", "bruta"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    ASSERT_TRUE(cups.waitUntilIdle("bruta"));
    EXPECT_EQ(cups.captured("bruta"), readFile(moved));

    // An offset that pushes texts off the form warns of each one.
    r = imprimir("varzelo", {"--escp", moved, "--deslocamento", "-7,0"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("aviso: Página 1, linha 6, coluna 86"))) << r.err.toStdString();

    r = imprimir("varzelo", {"--escp", moved, "--deslocamento", "2;3"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("--deslocamento pede LINHAS,COLUNAS")) << r.err.toStdString();
}

TEST_F(Spooler, QueuesThatCannotPrintSayWhyAndKeepNoJob)
{
    const struct {
        const char* queue;
        const char* message;
    } cases[] = {
        {"parada", "Não foi possível imprimir o relatório: a fila de impressão \"parada\" está parada: "
                   "Fila parada para teste."},
        {"recusa", "Não foi possível imprimir o relatório: a fila de impressão \"recusa\" não está aceitando "
                   "trabalhos: "},
        {"nao_existe", "Não foi possível imprimir o relatório: a fila de impressão \"nao_existe\" não existe: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const ProgramRun r = imprimir("tombelha", {"--impressora", c.queue});
        EXPECT_EQ(r.code, 3);
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith(".\n")) << "the spooler's own text follows: " << r.err.toStdString();
        EXPECT_EQ(cups.allJobs(c.queue), 0);
    }
    const ProgramRun r = imprimir("tombelha", {"--impressora", "parada", "--deslocamento", "1,1"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(AlignmentStore(settings).alignment("parada", "Tombelha"), FormAlignment()) << "kept only once printed";
    EXPECT_TRUE(cups.captured("parada").isEmpty());
}

TEST_F(Spooler, JobLeftUnfinishedIsCancelled)
{
    {
        SpoolerSink sink("bruta");
        ASSERT_TRUE(sink.begin("meio trabalho")) << sink.errorString().toStdString();
        ASSERT_TRUE(sink.write("\x1b@metade"));
    }
    ASSERT_TRUE(cups.waitUntilIdle("bruta"));
    EXPECT_EQ(cups.allJobs("bruta"), 1) << "cancelled, not printed";
    EXPECT_TRUE(cups.captured("bruta").isEmpty());

    SpoolerSink sink("bruta");
    QString error;
    ASSERT_TRUE(sendToSink(sink, "inteiro", "\x1b@inteiro\x0c", &error)) << error.toStdString();
    EXPECT_GT(sink.lastJobId(), 0);
    ASSERT_TRUE(cups.waitUntilIdle("bruta"));
    EXPECT_EQ(cups.captured("bruta"), QByteArray("\x1b@inteiro\x0c"));
}

// The preview of a component laid out as the Varzelo form, driven through
// its modal hook.
class SpoolerPreview : public Spooler {
protected:
    void SetUp() override
    {
        Spooler::SetUp();
        kit.reportTitle = QString::fromUtf8("Emissão dos Fretes");
        PrepararComponente(kit, FormularioVarzelo());
        kit.settingsFile = settings;
        kit.OnErro = [this](int, const QString& m) { messages << m; };
        kit.Abrir();
        kit.ImpF(6, 86, "5353", TFonteOpcao::comp10);
        kit.ImpF(28, 1, "CARNE BOVINA", TFonteOpcao::comp17);
        kit.NovaPagina();
        kit.ImpF(34, 82, "SEGUNDA");
    }

    // Closes the job; `act` runs on the open preview, which is then closed.
    void preview(const std::function<void(PreviewDialog&)>& act)
    {
        kit.setModalHook([&](QDialog& d) {
            if (auto* p = qobject_cast<PreviewDialog*>(&d)) {
                QTimer::singleShot(0, p, [&, p] {
                    act(*p);
                    p->findChild<QPushButton*>("botaoFechar")->click();
                });
            } else if (onDialog) {
                QTimer::singleShot(0, &d, [&] { onDialog(d); });
            } else {
                QTimer::singleShot(0, &d, [&] { d.reject(); });
            }
        });
        if (!kit.aberto())
            kit.Abrir();
        kit.Fechar();
    }

    TRDprint kit;
    QStringList messages;
    std::function<void(QDialog&)> onDialog;
};

TEST_F(SpoolerPreview, PrintsToTheChosenQueueAlignedAndRemembersTheChoice)
{
    QString error;
    ASSERT_TRUE(AlignmentStore(settings).setAlignment("bruta", "Varzelo", {1, 2, 0}, &error));
    QString preselected;
    QStringList warnings;
    preview([&](PreviewDialog& p) {
        auto* combo = p.findChild<QComboBox*>("comboImpressora");
        preselected = p.selectedQueue();
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentText(), QString::fromUtf8("bruta (padrão)"));
        p.grab().save(qEnvironmentVariable("VELOR_TEST_OUT") + "/spooler-preview-aligned.png");
        combo->setCurrentIndex(combo->findData("parada"));
        p.findChild<QPushButton*>("botaoImprimir")->click();
        combo->setCurrentIndex(combo->findData("bruta"));
        p.findChild<QPushButton*>("botaoImprimir")->click();
    });
    EXPECT_EQ(preselected, "bruta");
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0], QString::fromUtf8("Não foi possível imprimir o relatório: a fila de impressão \"parada\" "
                                             "está parada: Fila parada para teste."));
    ASSERT_TRUE(cups.waitUntilIdle("bruta"));
    EXPECT_EQ(cups.captured("bruta"), encodeEscp(alignDocument(kit.documento(), {1, 2, 0}).document));
    EXPECT_EQ(AlignmentStore(settings).lastQueue("Varzelo"), "bruta");
    EXPECT_EQ(cups.allJobs("parada"), 0);
}

TEST_F(SpoolerPreview, AdjustFormShowsTheResultLiveAndKeepsItForTheQueue)
{
    int shownLines = 0;
    QStringList liveWarnings;
    onDialog = [&](QDialog& d) {
        auto* adjust = qobject_cast<FormAlignmentDialog*>(&d);
        ASSERT_NE(adjust, nullptr);
        EXPECT_EQ(adjust->windowTitle(), QString::fromUtf8("Ajustar formulário - Fila bruta"));
        adjust->findChild<QSpinBox*>("spinLinhas")->setValue(-6);  // line 6 to 0: off the form
        liveWarnings = adjust->warnings();
        adjust->findChild<QSpinBox*>("spinLinhas")->setValue(2);
        adjust->findChild<QSpinBox*>("spinColunas")->setValue(-1);
        shownLines = adjust->alignment().lines;
        d.grab().save(qEnvironmentVariable("VELOR_TEST_OUT") + "/spooler-ajustar-formulario.png");
        adjust->findChild<QPushButton*>("botaoOk")->click();
    };
    QStringList previewWarnings;
    preview([&](PreviewDialog& p) {
        p.findChild<QPushButton*>("botaoAjustar")->click();
        previewWarnings = p.alignmentWarnings();
        p.findChild<QPushButton*>("botaoImprimir")->click();
    });
    EXPECT_EQ(shownLines, 2);
    ASSERT_EQ(liveWarnings.size(), 1);
    EXPECT_TRUE(liveWarnings[0].contains("\"5353\"")) << liveWarnings[0].toStdString();
    EXPECT_EQ(AlignmentStore(settings).alignment("bruta", "Varzelo"), (FormAlignment{2, -1, 0}));
    ASSERT_EQ(previewWarnings.size(), 1) << "column 1 moved left: cut";
    EXPECT_TRUE(previewWarnings[0].contains("\"CARNE BOVINA\" foi cortado: 1 caractere(s)"));
    ASSERT_TRUE(cups.waitUntilIdle("bruta"));
    EXPECT_EQ(cups.captured("bruta"), encodeEscp(alignDocument(kit.documento(), {2, -1, 0}).document));
}

TEST_F(SpoolerPreview, TestPageButtonPrintsTheLayoutsTestPageToTheChosenQueue)
{
    preview([&](PreviewDialog& p) { p.findChild<QPushButton*>("botaoPaginaTeste")->click(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    ASSERT_TRUE(cups.waitUntilIdle("bruta"));
    EXPECT_EQ(cups.captured("bruta"), encodeEscp(PaginaTesteFormulario(FormularioVarzelo())));
}

TEST(SpoolerNoDefault, PreviewPrintWithoutADefaultQueueSaysSo)
{
    CupsTestDaemon cups(false);
    QString error;
    ASSERT_TRUE(cups.start(&error)) << error.toStdString();
    TRDprint kit;
    QStringList messages;
    kit.OnErro = [&](int, const QString& m) { messages << m; };
    QString selected = "?";
    kit.setModalHook([&](QDialog& d) {
        QTimer::singleShot(0, &d, [&] {
            if (auto* p = qobject_cast<PreviewDialog*>(&d)) {
                selected = p->selectedQueue();
                p->findChild<QPushButton*>("botaoImprimir")->click();
            }
            d.done(0);
        });
    });
    kit.Abrir();
    kit.ImpF(1, 1, "x");
    kit.Fechar();
    EXPECT_EQ(selected, "");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QString::fromUtf8("Não foi possível imprimir o relatório: no default printer: "
                                             "No default destination."));
    EXPECT_EQ(cups.allJobs("bruta"), 0);
}

// With no scheduler at the address, listing and printing say so.
TEST(SpoolerAbsent, ListingAndPrintingSayTheSpoolerDidNotAnswer)
{
    QTcpServer probe;  // a loopback port nobody listens on once closed
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QByteArray address = QByteArray("127.0.0.1:") + QByteArray::number(probe.serverPort());
    probe.close();
    qputenv("CUPS_SERVER", address);
    ProgramRun r = velor({"impressoras"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("não foi possível consultar o servidor de impressão: ")))
        << r.err.toStdString();
    r = velor({"imprimir", "--layout", "varzelo", "--teste", "--impressora", "bruta"});
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("Não foi possível imprimir o relatório: o servidor de impressão "
                                                   "não respondeu: ")))
        << r.err.toStdString();
}

}  // namespace
