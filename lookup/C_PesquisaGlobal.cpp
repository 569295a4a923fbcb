/*
 * Runs a modal lookup over a query the caller has already prepared. The grid shows Query. An
 * optional search panel builds a pattern from the typed text and the chosen mode, binds it to the
 * WordSearch parameter and reopens the query. Every program-initiated show runs FormShow, which
 * clears the text, shows or hides the panel according to WordSearch, and reopens the query. On OK,
 * Open copies the current row's fields into Results and returns the ResultField value; GetResults
 * serves the other kept fields afterwards. Each button, menu command and grid event goes through
 * guarded.
 */
#include "C_PesquisaGlobal.h"

#include "ColumnSort.h"
#include "LookupParts.h"
#include "MenuKeys.h"

#include "gui/Application.h"
#include "grid/DBGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lookup;

// Stacks the tool bar, the search panel and the grid from top to bottom. Only the grid has a
// stretch factor, so resizing the dialog grows the listing while both panels keep their fixed
// heights.
TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(426, 336);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBarPanel tb = makeToolBarPanel(this, QStringLiteral("Panel_ToolBar"), 37);
    Panel_ToolBar = tb.panel;
    B_OK = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"), 76,
                           QStyle::SP_DialogOkButton, false);
    B_Cancela = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 76,
                                QStyle::SP_DialogCancelButton, false);
    tb.bar->addWidget(B_OK);
    tb.bar->addWidget(B_Cancela);
    tb.bar->addStretch(1);
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(62);
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* panelRows = new QVBoxLayout(Panel1);
    panelRows->setContentsMargins(6, 4, 6, 4);
    panelRows->setSpacing(4);
    auto* modes = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    RadioButton1 = new QRadioButton(QStringLiteral("Conteúdo"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    // Conteúdo starts checked, and searchMode also falls back to Conteudo when neither of the
    // other two radios is checked.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Iniciado por"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = new QRadioButton(QStringLiteral("Finalizado por"), Panel1);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    modes->addWidget(Label1);
    modes->addWidget(RadioButton1);
    modes->addWidget(RadioButton2);
    modes->addWidget(RadioButton3);
    modes->addStretch(1);
    panelRows->addLayout(modes);
    auto* entry = new QHBoxLayout;
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setFixedWidth(311);
    B_Pesquisa = makeSpeedButton(Panel1, QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), 90,
                                 QStyle::SP_FileDialogContentsView, false);
    entry->addWidget(Word_Search);
    entry->addWidget(B_Pesquisa);
    entry->addStretch(1);
    panelRows->addLayout(entry);
    layout->addWidget(Panel1);

    DBGrid1 = new grid::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid reads the Query member directly, so every close and reopen of Query shows in it.
    // The destructor detaches the grid again.
    DBGrid1->setDataSet(&Query);
    layout->addWidget(DBGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = addMenuCommand(PopupMenu1, QStringLiteral("Pesquisar1"), QStringLiteral("&Pesquisar"),
                                QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = addMenuCommand(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = addMenuCommand(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                              QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = addMenuCommand(PopupMenu2, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                                QKeySequence(Qt::Key_Return));

    // PopupMenu1 goes to the grid and carries Return on OK1. PopupMenu2 goes to the search panel
    // and carries Return on Localizar1. listen is called once, after both attachments.
    auto* keys = new MenuKeys(this);
    keys->attach(DBGrid1, PopupMenu1);
    keys->attach(Panel1, PopupMenu2);
    keys->listen();

    // Each button shares one lambda with its menu command, so B_OK and OK1 act alike, as do the
    // cancel pair and the search pair. done with mrOk or mrCancel ends the exec started in Open.
    const auto ok = [this] { guarded([this] { done(mrOk); }); };
    const auto cancel = [this] { guarded([this] { done(mrCancel); }); };
    const auto search = [this] { guarded([this] { Pesquisar(); }); };
    connect(B_OK, &QToolButton::clicked, this, ok);
    connect(OK1, &QAction::triggered, this, ok);
    connect(B_Cancela, &QToolButton::clicked, this, cancel);
    connect(Cancela1, &QAction::triggered, this, cancel);
    connect(B_Pesquisa, &QToolButton::clicked, this, search);
    connect(Pesquisar1, &QAction::triggered, this, search);
    // Searches and then moves focus to the grid, so a row can be picked right after filtering.
    connect(Localizar1, &QAction::triggered, this, [this] {
        guarded([this] {
            Pesquisar();
            DBGrid1->setFocus();
        });
    });
    // A double-click confirms exactly as OK does. A title click passes the clicked column index to
    // OrdenarPelaColuna.
    DBGrid1->OnDblClick = ok;
    DBGrid1->OnTitleClick = [this](int column) { guarded([this, column] { OrdenarPelaColuna(*DBGrid1, column); }); };
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    // The grid outlives the query member; it must let go of it first.
    DBGrid1->setDataSet(nullptr);
}

// Every UI handler of the dialog is handed, together with this dialog, to the application object's
// guard.
void TF_PesquisaGlobal::guarded(const std::function<void()>& handler)
{
    gui::LibraryApplication::instance().guard(this, handler);
}

// Tests the two non-default radios in turn; whatever else is checked yields Conteudo.
SearchMode TF_PesquisaGlobal::searchMode() const
{
    if (RadioButton2->isChecked())
        return SearchMode::IniciadoPor;
    if (RadioButton3->isChecked())
        return SearchMode::FinalizadoPor;
    return SearchMode::Conteudo;
}

// Requires Query's statement to declare a WordSearch parameter. The pattern depends on both the
// text and the mode, so switching the mode alone takes effect only at the next search.
void TF_PesquisaGlobal::SetPattern()
{
    Query.paramByName(QStringLiteral("WordSearch")).setAsString(wordSearchPattern(Word_Search->text(), searchMode()));
}

// Only shows caused by the program, such as exec, reset the dialog. Spontaneous shows from the
// window system leave the current filter and listing as they are.
void TF_PesquisaGlobal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

void TF_PesquisaGlobal::FormShow()
{
    // Without WordSearch the search command is disabled, the panel is hidden and SetPattern is not
    // called here, so a statement without that parameter still opens.
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        Panel1->show();
        Word_Search->setFocus();
        SetPattern();  // empty text: the first listing is unfiltered
    } else {
        Panel1->hide();
        DBGrid1->setFocus();
    }
    // Closes before opening so the listing reflects the pattern just bound. This happens on every
    // non-spontaneous show, whether or not WordSearch is set.
    Query.close();
    Query.open();
}

void TF_PesquisaGlobal::Pesquisar()
{
    SetPattern();
    Query.close();
    Query.open();
}

QVariant TF_PesquisaGlobal::Open()
{
    // Closes Query on every exit, including an exception from exec or from field access, so each
    // Open ends with the query closed.
    struct Closer {
        db::Query& query;
        ~Closer() { query.close(); }
    } closer{Query};

    // A cancelled dialog returns Null and leaves the Results of the last confirmed Open untouched.
    if (exec() != mrOk)
        return {};
    // An inactive query counts as zero fields, so Results becomes empty and every ResultField
    // yields Null.
    const int count = Query.active() ? Query.fieldCount() : 0;
    const bool empty = Query.isEmpty();
    // Results is resized before the empty check, so an empty listing leaves count Null entries
    // instead of the previous row's values.
    Results.assign(std::size_t(count), QVariant());
    if (!empty)
        for (int i = 0; i < count; ++i)
            Results[std::size_t(i)] = Query.field(i).value();
    // Example: with three fields, ResultField 2 returns Results[1], while ResultField 0 or 4
    // returns Null even though Results still holds all three values.
    if (empty || ResultField < 1 || ResultField > count)
        return {};
    return Results[std::size_t(ResultField - 1)];
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // 1-based like ResultField. With three kept fields, index 3 gives Results[2], and 0 or 4 gives
    // Null.
    if (index < 1 || index > int(Results.size()))
        return {};
    return Results[std::size_t(index - 1)];
}
