/*
 * Tests the TRDprint component through its public calls, in the order a caller makes them: open a
 * job, place texts with ImpF and ImpDireita, start pages, then close. Closing either shows the
 * preview or writes the printer stream. The Component fixture lays the kit out like the freight
 * form and replaces modal display with a hook that counts dialogs and closes them, so no test
 * waits for a person. Errors arrive through OnErro as a number and a message, or in a message box
 * when OnErro is empty.
 */
#include "TestSupport.h"

#include "printkit/FreightScreenDesign.h"
#include "printkit/PreviewDialog.h"
#include "printkit/RDprint.h"

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace printkit;

namespace {

// One call of the error event: the error number and its full message text.
struct Reported {
    int number;
    QString message;
};

// A component laid out like the freight form (48 x 140, condensed default),
// its error event recording what it is told.
class Component : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The screen design is applied first and these settings after it, so these values take the
        // place of whatever the design sets.
        applyFreightScreenDesign(kit);
        kit.TamanhoQteLPP = Seis;
        kit.FonteTamanhoPadrao = S17cpp;
        kit.TamanhoQteLinhas = 48;
        kit.TamanhoQteColunas = 140;
        kit.OnErro = [this](int n, const QString& m) { reported.push_back({n, m}); };
        kit.setModalHook([this](QDialog& d) {
            ++dialogsShown;
            // The zero-delay timer fires once the event loop runs again and closes the dialog with
            // result 0. Because the dialog is its context, the timer is dropped if the dialog goes
            // first.
            QTimer::singleShot(0, &d, [&d] { d.done(0); });
        });
    }

    TRDprint kit;
    std::vector<Reported> reported;
    int dialogsShown = 0;
};

TEST_F(Component, MisuseGivesItsMessage)
{
    const struct {
        const char* name;
        std::function<void(TRDprint&)> act;
        int number;
        const char* message;
    } cases[] = {
        {"open twice", [](TRDprint& k) { k.Abrir(); k.Abrir(); }, 1,
         "Erro #01 - (ABRIR) Relatório já foi aberto..."},
        {"close without job", [](TRDprint& k) { k.Fechar(); }, 2,
         "Erro #02 - (FECHAR) Relatório não foi aberto..."},
        {"new page without job", [](TRDprint& k) { EXPECT_EQ(k.NovaPagina(), -1); }, 4,
         "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto..."},
        {"ImpF without job", [](TRDprint& k) { k.ImpF(1, 1, "x"); }, 6,
         "Erro #06 - (IMP/IMPF) Relatório não foi aberto..."},
        {"ImpDireita without job", [](TRDprint& k) { k.ImpDireita(1, 10, "x"); }, 6,
         "Erro #06 - (IMP/IMPF) Relatório não foi aberto..."},
        {"line 0", [](TRDprint& k) { k.Abrir(); k.ImpF(0, 1, "x"); }, 9,
         "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 0, Coluna 1"},
        {"line 1000", [](TRDprint& k) { k.Abrir(); k.ImpF(1000, 5, "x"); }, 9,
         "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 1000, Coluna 5"},
        {"column 0", [](TRDprint& k) { k.Abrir(); k.ImpF(3, 0, "x"); }, 9,
         "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 3, Coluna 0"},
        {"column past the line", [](TRDprint& k) { k.Abrir(); k.ImpDireita(3, 141, "x"); }, 9,
         "Erro #09 - (POSIÇÃO INVÁLIDA) Linha 3, Coluna 141"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reported.clear();
        c.act(kit);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].number, c.number);
        EXPECT_EQ(reported[0].message, QString::fromUtf8(c.message));
        // Cases that open a job close it again, so the next case starts with no job open.
        if (kit.aberto())
            kit.Fechar();
    }
}

TEST_F(Component, InvalidPositionDropsTheTextAndLimitsAreAccepted)
{
    ASSERT_TRUE(kit.Abrir());
    kit.ImpF(999, 140, "edge");
    kit.ImpF(1, 1, "corner");
    kit.ImpF(2, 141, "dropped");
    EXPECT_EQ(reported.size(), 1u);
    ASSERT_EQ(kit.documento().pages.size(), 1u);
    EXPECT_EQ(kit.documento().pages[0].texts().size(), 2u);
    kit.Fechar();
}

TEST_F(Component, WithoutErrorEventMessagesGoToABoxButInvalidPositionsNowhere)
{
    kit.OnErro = nullptr;
    QString boxText;
    kit.setModalHook([&](QDialog& d) {
        ++dialogsShown;
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            boxText = box->text();
            EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
            EXPECT_EQ(box->icon(), QMessageBox::Critical);
        }
        QTimer::singleShot(0, &d, [&d] { d.done(0); });
    });
    kit.Abrir();
    kit.ImpF(0, 0, "x");
    // An invalid position is reported nowhere when there is no error event, so no box appears. The
    // repeated open then does show one.
    EXPECT_EQ(dialogsShown, 0);
    kit.Abrir();
    EXPECT_EQ(dialogsShown, 1);
    EXPECT_EQ(boxText, QString::fromUtf8("Erro #01 - (ABRIR) Relatório já foi aberto..."));
}

TEST_F(Component, PagesAndPlacement)
{
    ASSERT_TRUE(kit.Abrir());
    EXPECT_EQ(kit.paginaAtual(), 1);
    // The default style applies only to texts without their own font option. "plain" comes out
    // bold, while "0,00" with comp17 stays plain and starts at 67 − 3 = 64.
    kit.FonteEstiloPadrao = TFonteOpcao::negrito;
    kit.ImpDireita(32, 67, "0,00", TFonteOpcao::comp17);
    kit.ImpF(28, 1, "plain");
    EXPECT_EQ(kit.NovaPagina(), 2);
    kit.ImpDireita(28, 130, "1234,56", TFonteOpcao::comp10);
    kit.ImpDireita(2, 3, "far too long", TFonteOpcao::comp10);
    EXPECT_EQ(kit.NovaPagina(), 3);
    kit.Fechar();
    EXPECT_FALSE(kit.aberto());

    const Document& d = kit.documento();
    ASSERT_EQ(d.pages.size(), 3u);
    EXPECT_EQ(d.title, QString::fromUtf8("Emissão dos Fretes"));
    const auto& p1 = d.pages[0].texts();
    ASSERT_EQ(p1.size(), 2u);
    EXPECT_EQ(p1[0], test::placed(28, 1, "plain", Pitch::Cpi17, StyleFlag::Bold));  // default style
    EXPECT_EQ(p1[1], test::placed(32, 64, "0,00", Pitch::Cpi17));                   // own pitch: plain
    const auto& p2 = d.pages[1].texts();
    ASSERT_EQ(p2.size(), 2u);
    EXPECT_EQ(p2[0].column, 1);
    EXPECT_EQ(p2[1].column, 119);
    // The page started by the last NovaPagina stays in the document, even with nothing placed on
    // it.
    EXPECT_TRUE(d.pages[2].isEmpty());
}

TEST_F(Component, CloseShowsThePreviewWhosePrintButtonPrints)
{
    QTemporaryDir dir;
    kit.printToFile = dir.filePath("job.prn");
    QString title;
    QString pageText;
    kit.setModalHook([&](QDialog& d) {
        ++dialogsShown;
        // This runs from the timer so the dialog is already up when its buttons are clicked. It
        // goes to the last page, prints, then closes.
        QTimer::singleShot(0, &d, [&] {
            title = d.windowTitle();
            d.findChild<QPushButton*>("botaoUltima")->click();
            pageText = d.findChild<QLabel*>("rotuloPagina")->text();
            d.grab().save(test::outputDir() + "/printkit-component-preview.png");
            d.findChild<QPushButton*>("botaoImprimir")->click();
            d.findChild<QPushButton*>("botaoFechar")->click();
        });
    });
    kit.Abrir();
    kit.ImpF(1, 1, QString::fromUtf8("Ação"));
    kit.NovaPagina();
    kit.Fechar();

    EXPECT_EQ(dialogsShown, 1);
    EXPECT_TRUE(title.contains(QString::fromUtf8("Emissão dos Fretes")));
    EXPECT_EQ(pageText, QString::fromUtf8("Página 2 de 2"));
    QFile prn(kit.printToFile);
    ASSERT_TRUE(prn.open(QIODevice::ReadOnly));
    const QByteArray stream = prn.readAll();
    // The file must hold exactly the stream the kit builds for its document, with the accented
    // word transliterated.
    EXPECT_EQ(stream, kit.printerStream(kit.documento()));
    EXPECT_TRUE(stream.contains("Acao"));
    EXPECT_TRUE(reported.empty());
}

TEST_F(Component, WithoutPreviewCloseSendsTheJobStraightToTheOutput)
{
    QTemporaryDir dir;
    kit.printToFile = dir.filePath("job.prn");
    kit.OpcoesPreview.Preview = false;
    kit.Abrir();
    kit.ImpF(5, 5, "x");
    kit.Fechar();
    EXPECT_EQ(dialogsShown, 0);
    EXPECT_TRUE(QFile::exists(kit.printToFile));
}

TEST_F(Component, FailedOutputIsReportedAndTheJobIsClosedAnyway)
{
    QTemporaryDir dir;
    kit.printToFile = dir.filePath("no/such/folder/job.prn");
    kit.OpcoesPreview.Preview = false;
    kit.Abrir();
    kit.Fechar();
    EXPECT_FALSE(kit.aberto());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].message.startsWith(QString::fromUtf8("Não foi possível imprimir")));
    // Fechar left the kit closed despite the failure, so a new Abrir must succeed. With Preview
    // back on, the last Fechar goes through a preview dialog that the fixture's hook closes.
    EXPECT_TRUE(kit.Abrir()) << "a new job can start";
    kit.OpcoesPreview.Preview = true;
    kit.Fechar();
}

}  // namespace
