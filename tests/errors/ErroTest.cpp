/*
 * Tests the F_Erro error dialog on top of ErrorsFixture. It covers the fixed layout, the
 * translated and technical messages, the clipboard text, which keys close the dialog, and the
 * accounting path, where the inconsistency report shows instead. SetUp seeds one translation
 * pattern and creates the dialog. TearDown frees it and clears the application's exception hook,
 * so an installed dialog does not carry over to the next test. translate() runs a modal Translate,
 * presses Enter once the dialog is active, and returns the memo text that was shown.
 */
#include "grid/CxGridColumn.h"
#include "grid/CxGridTableView.h"
#include "ErrorsFixture.h"

#include "core/U_Datamodule_Library.h"
#include "errors/U_Erro.h"
#include "errors/U_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

class ErroTest : public ErrorsFixture {
protected:
    void SetUp() override
    {
        ErrorsFixture::SetUp();
        // The ORA-00001 cases below expect this shorter text, so the dialog must use this row when
        // translating.
        run("insert into velor.mensagem_erro (id_mensagem, padrao, mensagem, prioridade) "
            "values (900, '%ORA-00001%', 'Registro já cadastrado.', 0)");
        CreateF_Erro();
    }
    void TearDown() override
    {
        FreeF_Erro();
        gui::LibraryApplication::instance().setOnException({});
        ErrorsFixture::TearDown();
    }

    // Translate with the dialog closed by Enter as soon as it shows; returns
    // the memo text it showed.
    QString translate(const std::exception& e)
    {
        QString shown;
        onModal(
            [&](QWidget* modal) {
                // The memo is read while the dialog is still open, before Enter closes it.
                shown = F_Erro->Memo1->toPlainText();
                if (QTest::qWaitForWindowActive(modal))
                    QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
            },
            [&] { F_Erro->Translate(nullptr, e); });
        return shown;
    }
};

} // namespace

TEST_F(ErroTest, LayoutAsDesigned)
{
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(F_Erro->windowTitle(), "Mensagem");
    EXPECT_EQ(F_Erro->Memo1->geometry(), QRect(159, 71, 305, 90));
    EXPECT_TRUE(F_Erro->Memo1->isReadOnly());
    EXPECT_EQ(F_Erro->SpeedButton1->geometry(), QRect(270, 169, 100, 25));
    EXPECT_EQ(F_Erro->SpeedButton1->text(), "&OK");
    EXPECT_EQ(F_Erro->Image2->geometry(), QRect(164, 14, 53, 57));
    const auto items = F_Erro->PopupMenu1->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->objectName(), "Copiarinformaestcnicas1");
    EXPECT_EQ(items[0]->text(), "Copiar informações técnicas");
    EXPECT_EQ(items[1]->objectName(), "Fechar1");
    EXPECT_EQ(items[1]->text(), "Fechar");
    // Fechar's Return shortcut is what lets translate() and EscDoesNotCloseTheDialog close the
    // dialog with Enter.
    EXPECT_EQ(items[1]->shortcut(), QKeySequence(Qt::Key_Return));
}

TEST_F(ErroTest, OrdinaryErrorShowsTheDatabaseMessage)
{
    struct Case { const char* raw; const char* shown; };
    // The empty message must show as empty, and the raw text must still be kept as the technical
    // message.
    for (const Case& c : {Case{"ORA-00001: unique constraint (VELOR.PK) violated", "Registro já cadastrado."},
                          Case{"Falha sem tradução", "Falha sem tradução"},
                          Case{"", ""}}) {
        const QString raw = QString::fromUtf8(c.raw);
        EXPECT_EQ(translate(db::DatabaseError(raw)), QString::fromUtf8(c.shown)) << c.raw;
        EXPECT_EQ(modals, 1) << c.raw;
        EXPECT_EQ(F_Erro->sMensagemTecnica, raw);
        EXPECT_FALSE(F_Erro->isVisible());
        // The counters are reset so that each case checks exactly one modal.
        modals = 0;
        handled.clear();
    }
    // The lower-case word is an ordinary error.
    EXPECT_EQ(translate(std::runtime_error("ctb_online falhou")), "ctb_online falhou");
    EXPECT_EQ(modals, 1);
}

TEST_F(ErroTest, ScreenPictureAndOkButton)
{
    onModal(
        [&](QWidget* modal) {
            // The picture is saved while the dialog is up, and clicking OK then accepts it.
            F_Erro->grab().save(out("errors_f_erro.png"));
            F_Erro->SpeedButton1->click();
        },
        [&] { F_Erro->Translate(nullptr, db::DatabaseError("ORA-00001: unique constraint violated")); });
    EXPECT_EQ(modals, 1);
    EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
}

TEST_F(ErroTest, TechnicalInformationOnTheClipboard)
{
    translate(db::DatabaseError("ORA-00001: unique constraint (VELOR.PK) violated"));
    F_Erro->Copiarinformaestcnicas1->trigger();
    // Shown message, CR LF, two empty lines, then the technical header and the raw message, each
    // line ended by CR LF.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "****** Mensagem Exibida ******\r\n"
              "Registro já cadastrado.\r\n"
              "\r\n"
              "\r\n"
              "****** Mensagem Técnica ******\r\n"
              "ORA-00001: unique constraint (VELOR.PK) violated\r\n");
    // A message of two lines keeps both, each ended by CR LF; the headers are
    // the same fixed texts whatever the active language.
    QTemporaryDir host;
    core::LibraryConfig config;
    config.hostFolder = host.path();
    // informacoesTecnicas reads the language from the global DataModule_Library. The scope guard
    // sets the global back to null even when an assertion fails.
    TDataModule_Library module(nullptr, config);
    DataModule_Library = &module;
    const auto noModule = qScopeGuard([] { DataModule_Library = nullptr; });
    F_Erro->Memo1->setPlainText("linha 1\nlinha 2");
    for (int language : {1, 2, 3}) {
        module.siLangDispatcher_Main.setActiveLanguage(language);
        EXPECT_TRUE(F_Erro->informacoesTecnicas().startsWith(
            "****** Mensagem Exibida ******\r\nlinha 1\r\nlinha 2\r\n\r\n\r\n****** Mensagem Técnica ******\r\n"))
            << "language " << language;
    }
}

// Only OK closes the dialog: Esc leaves it open, Enter closes it.
TEST_F(ErroTest, EscDoesNotCloseTheDialog)
{
    bool openAfterEsc = false;
    onModal(
        [&](QWidget* modal) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Escape);
            QTest::keyClick(F_Erro, Qt::Key_Escape);
            openAfterEsc = F_Erro->isVisible();
            QTest::keyClick(F_Erro->Memo1, Qt::Key_Return);
        },
        [&] { F_Erro->Translate(nullptr, db::DatabaseError("ORA-00001: unique constraint violated")); });
    EXPECT_TRUE(openAfterEsc);
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_EQ(F_Erro->result(), QDialog::Accepted);
}

TEST_F(ErroTest, AccountingErrorListsRecordsAndClearsTheInconsistencies)
{
    // The fixture's posting for company 99 leaves two reasons waiting in the package.
    const db::DatabaseError error = contabilizar(99);  // no such company: two reasons
    ASSERT_TRUE(error.message().contains("CTB_ONLINE"));
    const QString technical = F_Erro->sMensagemTecnica;
    int shownRows = 0;
    QString footer;
    onModal(
        [&](QWidget* modal) {
            auto* screen = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(modal);
            ASSERT_NE(screen, nullptr);
            shownRows = screen->Q_Inconsistencia.recordCount();
            footer = screen->cxGrid1DBTableView1->footerText(screen->cxGrid1DBTableView1->column(0));
            screen->B_Sair->click();
        },
        [&] { F_Erro->Translate(nullptr, error); });
    // For a CTB_ONLINE error, Translate opens the report in place of the dialog. After the report
    // closes, the table is empty and the technical message is untouched.
    EXPECT_EQ(modals, 1);  // the report only; the error dialog is not shown
    EXPECT_EQ(shownRows, 2);
    EXPECT_EQ(footer, "Total:2");
    EXPECT_EQ(rows("velor_fis.inconsistencia_contabilizacao"), 0);
    EXPECT_EQ(F_Erro->sMensagemTecnica, technical);
    // The package's queue was reset too: recording again writes nothing.
    run("BEGIN VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(rows("velor_fis.inconsistencia_contabilizacao"), 0);
}

TEST_F(ErroTest, AccountingErrorWithoutInconsistenciesShowsNothing)
{
    // With nothing recorded, no window opens at all.
    onModal([](QWidget*) {}, [&] {
        F_Erro->Translate(nullptr, db::DatabaseError("ORA-20100: CTB_ONLINE - nada registrado"));
    });
    EXPECT_EQ(modals, 0);
}

TEST_F(ErroTest, RecordingFailureLeavesAndSkipsTheClearing)
{
    const db::DatabaseError error = contabilizar(7);
    // With the table renamed, recording fails. Translate must let the DatabaseError escape and
    // open nothing, and the package's pending reasons are left in place.
    run("alter table velor_fis.inconsistencia_contabilizacao rename to inconsistencia_x");
    onModal([](QWidget*) {}, [&] { EXPECT_THROW(F_Erro->Translate(nullptr, error), db::DatabaseError); });
    EXPECT_EQ(modals, 0);
    // The queue was not reset: once the table is back, recording writes the reason.
    run("alter table velor_fis.inconsistencia_x rename to inconsistencia_contabilizacao");
    run("BEGIN VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    // Company 7 leaves one pending reason, which is written once the table is back.
    EXPECT_EQ(rows("velor_fis.inconsistencia_contabilizacao"), 1);
}

TEST_F(ErroTest, InstalledDialogReceivesEscapingErrors)
{
    installErrorDialog();
    // guard catches the thrown error and hands it to the installed dialog, which shows it once.
    onModal([&](QWidget* modal) { F_Erro->SpeedButton1->click(); }, [&] {
        gui::LibraryApplication::instance().guard(nullptr, [] { throw db::DatabaseError("Falha no evento"); });
    });
    EXPECT_EQ(modals, 1);
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), "Falha no evento");
    // A silent abort never reaches it.
    onModal([](QWidget*) {}, [&] { gui::LibraryApplication::instance().guard(nullptr, [] { throw gui::SilentAbort(); }); });
    EXPECT_EQ(modals, 1);
}
