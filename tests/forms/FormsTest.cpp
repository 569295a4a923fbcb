/*
 * Tests the shared consultation form TF_Consult_Form5 through TestScreen, a subclass with two
 * edits, a memo and a grid over a two-row query. The checks cover the designed toolbar, Enter
 * acting as Tab except in the grid and the memo, and Esc or Sair closing a modal screen with
 * Rejected. They also cover Localizar committing the edit before searching, CliqueTitulo rewriting
 * the query's ORDER BY, texts per language, and key preview limited to the screen's own controls.
 * FormsTest collects exceptions raised through the library's handler into `errors`, so a failure
 * inside a slot is checked rather than shown.
 */
#include "../frame/FrameFixture.h"

#include "forms/C_Consult_Form5.h"
#include "forms/C_Form5.h"
#include "grid/DBGrid.h"
#include "gui/Application.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest/QTest>

namespace {

// A consultation screen with two edits, a memo and a grid of three columns.
class TestScreen : public TF_Consult_Form5 {
public:
    // The query yields 'b' before 'a', so sorting by NOME visibly changes the first row;
    // sortOnTitleClick makes header clicks reorder it (last part of
    // CliqueTituloRewritesTheOrdering).
    TestScreen()
    {
        setWindowTitle("Tela de teste");
        Edt_A = new QLineEdit(clientArea());
        Edt_A->setObjectName("Edt_A");
        Edt_B = new QLineEdit(clientArea());
        Edt_B->setObjectName("Edt_B");
        Memo = new QPlainTextEdit(clientArea());
        Memo->setObjectName("Memo");
        Grid = new grid::TDBGrid(clientArea());
        Grid->setObjectName("Grid");
        auto* l = new QVBoxLayout(clientArea());
        for (QWidget* w : {static_cast<QWidget*>(Edt_A), static_cast<QWidget*>(Edt_B), static_cast<QWidget*>(Memo),
                           static_cast<QWidget*>(Grid)})
            l->addWidget(w);
        Query.sql().setText("select 'b' NOME, 1 CODIGO, 'x' OUTRO from dual union all select 'a', 2, 'y' from dual");
        Grid->setDataSet(&Query);
        sortOnTitleClick(*Grid);
        resize(500, 360);
    }
    // The base click runs first, so the recorded focus is the one the search itself sees.
    void B_LocalizaClick() override
    {
        TF_Consult_Form5::B_LocalizaClick();
        focusAtSearch = focusWidget();
        ++searches;
    }

    QLineEdit* Edt_A;
    QLineEdit* Edt_B;
    QPlainTextEdit* Memo;
    grid::TDBGrid* Grid;
    db::Query Query;
    QWidget* focusAtSearch = nullptr;
    int searches = 0;
};

class FormsTest : public FrameFixture {
protected:
    // The handler captures `this`, so TearDown removes it before the fixture is destroyed.
    void SetUp() override
    {
        FrameFixture::SetUp();
        gui::LibraryApplication::instance().setOnException(
            [this](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    }
    void TearDown() override
    {
        gui::LibraryApplication::instance().setOnException({});
        FrameFixture::TearDown();
    }
    // Key clicks and focus changes need the window to be active, not just visible.
    void show(QWidget& w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QStringList errors;
};

// Runs `action` on the top modal dialog as soon as the modal loop runs.
void whenModal(std::function<void(QWidget*)> action)
{
    // A zero-delay timer fires only once an event loop runs, which is the modal loop of the exec
    // that follows, so the top modal widget is then the screen.
    QTimer::singleShot(0, [action] { action(QApplication::activeModalWidget()); });
}

} // namespace

TEST_F(FormsTest, ToolBarComponentsAsDesigned)
{
    TestScreen s;
    struct Case { const char* name; int left; const char* caption; const char* hint; bool visible; };
    // Buttons are 65 wide and sit side by side from left 74 on; the chart button exists but is
    // hidden.
    for (const Case& c : {Case{"B_Sair", 1, "&Sair", "Fechar a janela", true},
                          Case{"B_Localiza", 74, "&Localizar", "Localiza um registro", true},
                          Case{"b_detalhe", 139, "&Detalhes", "Exibir detalhes do item selecionado", true},
                          Case{"b_imprime", 204, "&Imprime", "Imprimir os dados da consulta", true},
                          Case{"b_grafico", 269, "&Gráfico", "Exibir o gráfico da consulta", false}}) {
        auto* b = s.findChild<QToolButton*>(c.name);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->geometry(), QRect(c.left, 0, 65, 26)) << c.name;
        EXPECT_EQ(b->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(b->isVisibleTo(&s), c.visible) << c.name;
        EXPECT_EQ(b->parentWidget()->objectName(), "ToolBar1");
    }
    for (const char* name : {"Panel_ToolBar", "Panel_TopToolBar", "ToolBar1", "Panel_Separator_1", "Bevel_Panel",
                             "ToolButton1", "PopupMenu3"})
        EXPECT_NE(s.findChild<QObject*>(name), nullptr) << name;
    EXPECT_EQ(s.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(s.Panel_ToolBar->height(), 37);
    s.show();
    EXPECT_EQ(s.windowTitle(), "Tela de teste");  // the screen's own title survives the first show
    s.grab().save(QDir(qEnvironmentVariable("VELOR_TEST_OUT")).filePath("forms_consult.png"));
}

TEST_F(FormsTest, EnterMovesOnExceptInGridAndMemo)
{
    TestScreen s;
    s.Query.open();
    show(s);
    struct Case { const char* start; int column; const char* focusAfter; int columnAfter; };
    // Enter moves to the next control like Tab: in the grid it moves to the next column, wrapping
    // from the third to the first, while in the memo the focus stays.
    for (const Case& c : {Case{"Edt_A", -1, "Edt_B", -1}, Case{"Edt_B", -1, "Memo", -1},
                          Case{"Grid", 0, "Grid", 1}, Case{"Grid", 1, "Grid", 2}, Case{"Grid", 2, "Grid", 0},
                          Case{"Memo", -1, "Memo", -1}}) {
        auto* start = s.findChild<QWidget*>(c.start);
        start->setFocus();
        if (c.column >= 0)
            s.Grid->setSelectedIndex(c.column);
        // Clearing keeps the memo case's line break from piling up between cases.
        s.Memo->clear();
        QTest::keyClick(start, Qt::Key_Return);
        EXPECT_EQ(s.focusWidget()->objectName(), c.focusAfter) << c.start << " " << c.column;
        if (c.columnAfter >= 0) {
            EXPECT_EQ(s.Grid->selectedIndex(), c.columnAfter) << c.column;
        }
    }
    // In the memo the key is not swallowed: it breaks the line.
    s.Memo->setFocus();
    s.Memo->setPlainText("ab");
    s.Memo->moveCursor(QTextCursor::End);
    QTest::keyClick(s.Memo, Qt::Key_Return);
    EXPECT_EQ(s.Memo->toPlainText(), "ab\n");
    // Other keys reach the control untouched.
    s.Edt_A->setFocus();
    s.Edt_A->clear();
    QTest::keyClicks(s.Edt_A, "x1");
    EXPECT_EQ(s.Edt_A->text(), "x1");
    EXPECT_EQ(s.focusWidget(), s.Edt_A);
}

TEST_F(FormsTest, EscAndSairCloseTheModalScreenWithCancel)
{
    for (bool useEsc : {true, false}) {
        TestScreen s;
        whenModal([useEsc, &s](QWidget* modal) {
            ASSERT_EQ(modal, &s);
            ASSERT_TRUE(QTest::qWaitForWindowActive(modal));  // shortcuts need the active window
            if (useEsc)
                QTest::keyClick(s.Edt_A, Qt::Key_Escape);
            else
                s.B_Sair->click();
        });
        // done(99) makes exec return 99, so a screen that never closes fails the check instead of
        // blocking the run.
        QTimer::singleShot(3000, &s, [&s] { s.done(99); });  // a guard against a hang
        EXPECT_EQ(s.exec(), QDialog::Rejected) << (useEsc ? "Esc" : "Sair");
    }
}

TEST_F(FormsTest, LocalizarTakesTheFocusBeforeTheSearch)
{
    TestScreen s;
    show(s);
    bool finished = false;
    // editingFinished proves the edit's text was committed; a null focus widget at search time
    // shows the focus left the edit before the search ran.
    QObject::connect(s.Edt_A, &QLineEdit::editingFinished, [&] { finished = true; });
    s.Edt_A->setFocus();
    s.Edt_A->setText("12");
    s.B_Localiza->click();
    EXPECT_EQ(s.searches, 1);
    EXPECT_TRUE(finished);
    EXPECT_EQ(s.focusAtSearch, nullptr);
}

TEST_F(FormsTest, CliqueTituloRewritesTheOrdering)
{
    const QString select = "select 'b' NOME, 1 CODIGO from dual union all select 'a', 2 from dual";
    struct Case {
        const char* name;
        QStringList before;
        int column;
        QStringList after;
    };
    const QList<Case> cases{
        {"no markers", {select}, 0, {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
        {"replaces the ordering, one WHERE marker",
         {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}, 1,
         {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}},
        {"ordering over several lines",
         {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY", "  2,", "  1"}, 0,
         {select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
        {"marker only on line 0", {"/* Clausula ORDER BY */ " + select}, 0,
         {"/* Clausula ORDER BY */ " + select, "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
    };
    for (const Case& c : cases) {
        TestScreen s;
        s.Query.sql().setLines(c.before);
        s.Query.open();
        s.CliqueTitulo(*s.Grid, c.column);
        EXPECT_EQ(s.Query.sql().lines(), c.after) << c.name;
        // The query is reopened and the busy cursor restored after each rewrite.
        EXPECT_TRUE(s.Query.active()) << c.name;
        EXPECT_TRUE(errors.isEmpty()) << c.name << ": " << errors.join(' ').toStdString();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // The new order is applied: 'a' first when sorted by NOME.
    TestScreen s;
    s.Query.sql().setText(select);
    s.Query.open();
    // The header click takes the same path as CliqueTitulo through the hook installed by
    // sortOnTitleClick.
    emit s.Grid->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(s.Query.fieldByName("NOME").asString(), "a");
}

TEST_F(FormsTest, CliqueTituloErrorGoesToTheErrorDialog)
{
    // The table is created for the first open, then dropped so that the reopen after the rewrite
    // fails.
    run("create table velor.t_ordem (nome varchar2(10))");
    TestScreen s;
    s.Query.sql().setText("select nome from velor.t_ordem");
    s.Query.open();
    // The re-open fails (the table is gone); the field name has a quote.
    run("drop table velor.t_ordem");
    // A quote inside the field name is doubled in the quoted identifier: NO"ME becomes "NO""ME".
    s.Grid->setColumns({{"NO\"ME", "X"}});
    s.CliqueTitulo(*s.Grid, 0);
    // The failure reaches the error handler exactly once, the query stays closed and the cursor is
    // restored.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(s.Query.sql().lines().last(), "ORDER BY \"NO\"\"ME\"");
    EXPECT_FALSE(s.Query.active());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FormsTest, TextsFollowTheLanguage)
{
    TestScreen s;
    struct Case { int language; const char* sair; const char* hint; const char* localiza; };
    // Language 7 is unknown and gives the Portuguese texts; the screen's own title never changes.
    for (const Case& c : {Case{3, "E&xit", "Close the window", "&Search"}, Case{2, "&Salir", "Cerrar la ventana", "&Buscar"},
                          Case{1, "&Sair", "Fechar a janela", "&Localizar"}, Case{7, "&Sair", "Fechar a janela", "&Localizar"}}) {
        s.applyLanguage(c.language);
        EXPECT_EQ(s.B_Sair->text(), QString::fromUtf8(c.sair)) << c.language;
        EXPECT_EQ(s.B_Sair->toolTip(), QString::fromUtf8(c.hint)) << c.language;
        EXPECT_EQ(s.Sair1->text(), QString::fromUtf8(c.sair)) << c.language;
        EXPECT_EQ(s.B_Localiza->text(), QString::fromUtf8(c.localiza)) << c.language;
        EXPECT_EQ(s.windowTitle(), "Tela de teste") << c.language;
    }
    // A screen without a title of its own shows the placeholder in the language.
    TF_Single_Form5 bare;
    for (const auto& [language, title] : {std::pair{3, "<Insert a Title>"}, std::pair{2, "<Insertar un Título>"},
                                          std::pair{1, "<Inserir um Título>"}}) {
        bare.applyLanguage(language);
        EXPECT_EQ(bare.windowTitle(), QString::fromUtf8(title)) << language;
    }
}

// Key preview covers the screen's controls, also one added after it was
// built, and never another window's, even while the screen is hidden.
TEST_F(FormsTest, KeyPreviewWatchesOnlyTheScreensOwnControls)
{
    // Counts key presses that reach the screen's filter from any object outside the screen's
    // window; the count must stay zero.
    struct Counting : TestScreen {
        int foreign = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* w = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::KeyPress && (!w || w->window() != this))
                ++foreign;
            return TestScreen::eventFilter(watched, event);
        }
    };
    Counting s;
    show(s);
    // Added after construction, so Enter moving the focus on shows that key preview still covers
    // it.
    auto* later = new QLineEdit(s.clientArea());
    s.clientArea()->layout()->addWidget(later);
    later->show();
    later->setFocus();
    ASSERT_TRUE(later->hasFocus());
    QTest::keyClick(later, Qt::Key_Return);
    EXPECT_NE(s.focusWidget(), later);  // Enter moved on, as Tab does

    // With the screen hidden, keys typed in another window must not pass through the screen's
    // filter.
    s.hide();
    QLineEdit other;
    show(other);
    QTest::keyClicks(&other, "ab");
    QTest::keyClick(&other, Qt::Key_Return);
    EXPECT_EQ(other.text(), "ab");
    EXPECT_EQ(s.foreign, 0);
}
