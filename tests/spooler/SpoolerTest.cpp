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
#include <QLabel>
#include <QTcpSocket>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <cups/cups.h>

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
        EXPECT_EQ(r.out, QString::fromUtf8("2 conhecimento(s) enviados à fila bruta\n"));
        ASSERT_TRUE(cups.waitUntilIdle("bruta"));
        const QByteArray file = readFile(escp);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(cups.captured("bruta"), file);

        // The test page goes the same way.
        r = velor({"imprimir", "--layout", layout, "--teste", "--escp", escp});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = velor({"imprimir", "--layout", layout, "--teste", "--impressora", "bruta"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8("1 página(s) enviada(s) à fila bruta\n"));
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

TEST_F(Spooler, QueuesThatCannotPrintSayWhyAndWhatToDoAndKeepNoJob)
{
    const QString page = QStringLiteral("http://%1/printers/").arg(cups.server());
    const struct {
        const char* queue;
        QString message;
    } cases[] = {
        {"parada",
         QString::fromUtf8("Não foi possível imprimir o relatório: A fila de impressão \"parada\" está parada: "
                           "retome-a em %1parada ou com cupsenable parada. Detalhe do CUPS: Fila parada "
                           "para teste.")
             .arg(page)},
        {"recusa", QString::fromUtf8("Não foi possível imprimir o relatório: A fila de impressão \"recusa\" não aceita "
                                     "trabalhos: libere-a em %1recusa ou com cupsaccept recusa. Detalhe do CUPS: ")
                       .arg(page)},
        {"nao_existe",
         QString::fromUtf8("Não foi possível imprimir o relatório: A fila de impressão \"nao_existe\" não "
                           "existe: veja as filas com velor impressoras ou crie-a com velor impressoras "
                           "--criar nao_existe --dispositivo URI. Detalhe do CUPS: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.queue);
        const ProgramRun r = imprimir("tombelha", {"--impressora", c.queue});
        EXPECT_EQ(r.code, 3);
        EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
        if (c.message.endsWith(": "))
            EXPECT_GT(r.err.size(), c.message.size() + 2) << "the spooler's own text follows: " << r.err.toStdString();
        else
            EXPECT_EQ(r.err, c.message + "\n");
        EXPECT_EQ(cups.allJobs(c.queue), 0);
    }
    const ProgramRun r = imprimir("tombelha", {"--impressora", "parada", "--deslocamento", "1,1"});
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(AlignmentStore(settings).alignment("parada", "Tombelha"), FormAlignment()) << "kept only once printed";
    EXPECT_TRUE(cups.captured("parada").isEmpty());
}

// A raw queue for a dot-matrix printer made from the command line: it takes
// the same bytes as the ESC/P file, and becomes the default when asked.
TEST_F(Spooler, CreatesARawQueueThatPrintsTheEscpStreamAsItIs)
{
    QTcpServer printer;  // the printer's port on the loopback interface
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    const QString uri = QStringLiteral("socket://127.0.0.1:%1").arg(printer.serverPort());
    ProgramRun r = velor({"impressoras", "--criar", "matricial", "--dispositivo", uri, "--padrao"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QString::fromUtf8("fila matricial criada para %1").arg(uri))) << r.out.toStdString();
    r = velor({"impressoras"});
    EXPECT_TRUE(r.out.contains(QString::fromUtf8("matricial (padrão)\tpronta\n"))) << r.out.toStdString();

    const QString escp = file("matricial.prn");
    ASSERT_EQ(imprimir("varzelo", {"--escp", escp}).code, 0);
    r = imprimir("varzelo", {"--impressora", "matricial"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("2 conhecimento(s) enviados à fila matricial\n"));
    QByteArray received;
    ASSERT_TRUE(printer.waitForNewConnection(20000)) << "the queue never reached the printer";
    QTcpSocket* connection = printer.nextPendingConnection();
    while (connection->state() == QAbstractSocket::ConnectedState && connection->waitForReadyRead(5000))
        received += connection->readAll();
    received += connection->readAll();
    EXPECT_EQ(received, readFile(escp));

    // Made once: the same name again changes nothing.
    r = velor({"impressoras", "--criar", "matricial", "--dispositivo", "usb://Epson/LX-350"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("a fila matricial já existe e ficou como estava")))
        << r.err.toStdString();
}

TEST_F(Spooler, QueueCreationRefusesNamesAndDevicesThatCannotBeOne)
{
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--criar", "fila com espaço", "--dispositivo", "usb://Epson/LX-350"},
         "o nome da fila \"fila com espaço\" não serve"},
        {{"--criar", "-x", "--dispositivo", "usb://Epson/LX-350"}, "o nome da fila \"-x\" não serve"},
        {{"--criar", "a/b", "--dispositivo", "usb://Epson/LX-350"}, "o nome da fila \"a/b\" não serve"},
        {{"--criar", "epson"}, "--criar pede o dispositivo: --dispositivo URI"},
        {{"--criar", "epson", "--dispositivo", "file:/etc/passwd"}, "não é de uma impressora matricial"},
        {{"--criar", "epson", "--dispositivo", "socket://"}, "não diz o endereço"},
        {{"--criar", "epson", "--dispositivo", "socket://ana:segredo@10.0.0.5:9100"},
         "não pode levar usuário ou senha"},
        {{"--criar", "epson", "--dispositivo", "parallel:/etc/lp0"}, "deve nomear a porta em /dev"},
        {{"--criar", "epson", "--dispositivo", "usb://Epson/LX 350"}, "tem espaço, acento ou caractere de controle"},
        {{"--dispositivo", "usb://Epson/LX-350"}, "--dispositivo e --padrao só valem com --criar FILA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun r = velor(QStringList{"impressoras"} + c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    std::vector<PrinterQueue> queues;
    QString error;
    ASSERT_TRUE(listPrinterQueues(&queues, &error));
    EXPECT_EQ(queues.size(), 3u) << "nothing was created";
}

// A user whom the spooler does not let manage queues is told the one line
// an administrator runs.
TEST(SpoolerWithoutRights, QueueCreationExplainsTheLpadminLine)
{
    CupsTestDaemon cups(true, false);
    QString error;
    ASSERT_TRUE(cups.start(&error)) << error.toStdString();
    for (const bool makeDefault : {false, true}) {
        QStringList args{"impressoras", "--criar", "matricial", "--dispositivo", "socket://10.0.0.5:9100"};
        if (makeDefault)
            args << "--padrao";
        const ProgramRun r = velor(args);
        EXPECT_EQ(r.code, 1);
        const QString line = makeDefault ? "  sudo lpadmin -p matricial -E -v 'socket://10.0.0.5:9100' -m raw && "
                                           "sudo lpadmin -d matricial\n"
                                         : "  sudo lpadmin -p matricial -E -v 'socket://10.0.0.5:9100' -m raw\n";
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("O serviço de impressão (CUPS) não deu a este usuário o direito "
                                                       "de criar filas. Um administrador cria a mesma fila com:\n")
                                     + line))
            << r.err.toStdString();
    }
    std::vector<PrinterQueue> queues;
    ASSERT_TRUE(listPrinterQueues(&queues, &error));
    EXPECT_EQ(queues.size(), 3u);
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
    QString status;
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
        status = p.status();
        EXPECT_EQ(combo->itemText(combo->findData("parada")), "parada (parada)");
        EXPECT_EQ(combo->itemText(combo->findData("recusa")), QString::fromUtf8("recusa (não aceita trabalhos)"));
    });
    EXPECT_EQ(preselected, "bruta");
    EXPECT_EQ(status, QString::fromUtf8("2 conhecimento(s) enviados à fila bruta"));
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(messages[0], QString::fromUtf8("Não foi possível imprimir o relatório: A fila de impressão \"parada\" "
                                             "está parada: retome-a em http://%1/printers/parada ou com cupsenable "
                                             "parada. Detalhe do CUPS: Fila parada para teste.")
                               .arg(cups.server()));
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
    EXPECT_EQ(messages[0], QString::fromUtf8("Não foi possível imprimir o relatório: Não há fila de impressão padrão: "
                                             "escolha uma fila ou defina a padrão com lpoptions -d FILA. Detalhe do "
                                             "CUPS: No default destination."));
    EXPECT_EQ(cups.allJobs("bruta"), 0);
}

// With no scheduler at the address, listing, printing and the preview say
// that the spooler is not running, and the preview offers no printing.
TEST(SpoolerAbsent, ListingPrintingAndThePreviewSayTheSpoolerIsNotRunning)
{
    QTcpServer probe;  // a loopback port nobody listens on once closed
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QByteArray address = QByteArray("127.0.0.1:") + QByteArray::number(probe.serverPort());
    probe.close();
    qputenv("CUPS_SERVER", address);
    cupsSetServer(address.constData());
    const QString notRunning = QString::fromUtf8("O serviço de impressão (CUPS) não está em execução: inicie-o "
                                                 "(sudo systemctl start cups) e tente de novo. Detalhe do CUPS: ");
    ProgramRun r = velor({"impressoras"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(notRunning)) << r.err.toStdString();
    r = velor({"imprimir", "--layout", "varzelo", "--teste", "--impressora", "bruta"});
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("Não foi possível imprimir o relatório: ") + notRunning))
        << r.err.toStdString();

    TRDprint kit;
    PrepararComponente(kit, FormularioVarzelo());
    kit.settingsFile.clear();
    QStringList messages;
    kit.OnErro = [&](int, const QString& m) { messages << m; };
    bool printEnabled = true, testPageEnabled = true;
    QString said;
    kit.setModalHook([&](QDialog& d) {
        QTimer::singleShot(0, &d, [&] {
            if (auto* p = qobject_cast<PreviewDialog*>(&d)) {
                printEnabled = p->findChild<QPushButton*>("botaoImprimir")->isEnabled();
                testPageEnabled = p->findChild<QPushButton*>("botaoPaginaTeste")->isEnabled();
                said = p->findChild<QLabel*>("rotuloServicoImpressao")->text();
                p->grab().save(qEnvironmentVariable("VELOR_TEST_OUT") + "/spooler-preview-sem-cups.png");
            }
            d.done(0);
        });
    });
    kit.Abrir();
    kit.ImpF(1, 1, "x");
    kit.Fechar();
    EXPECT_FALSE(printEnabled);
    EXPECT_FALSE(testPageEnabled);
    EXPECT_TRUE(said.startsWith(notRunning)) << said.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    qunsetenv("CUPS_SERVER");
}

}  // namespace
