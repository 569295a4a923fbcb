/*
 * Builds the widgets shared by the word-search lookup forms and drives one lookup through the
 * `Query` member, which the grid shows. `OpenLookup` wraps the caller's statement, opens it, sets
 * up the search panel and runs the dialog modally. While the dialog is open, `Localizar` rewrites
 * the filter line and `sortByTitle` rewrites the ordering line, and each reopens the query. Every
 * button, menu command and grid event runs through `guarded`. The `WordSearchVariant` flags decide
 * ROWID handling, closing on a single row and the focus rule on show.
 */
#include "WordSearchLookup.h"

#include "LookupParts.h"
#include "MenuKeys.h"

#include "gui/Application.h"
#include "gui/StatementProgress.h"
#include "grid/DBGrid.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lookup;

namespace {

// The comparison ignores case, so "rowid" and "RowId" both count as ROWID.
bool isRowId(const QString& fieldName)
{
    return fieldName.toUpper() == u"ROWID";
}

} // namespace

WordSearchLookup::WordSearchLookup(QWidget* parent, WordSearchVariant variant)
    : QDialog(parent), m_variant(std::move(variant))
{
    setWindowTitle(QStringLiteral("Pesquisa "));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBarPanel tb = makeToolBarPanel(this, QStringLiteral("Panel_ToolBar"), 37);
    Panel_ToolBar = tb.panel;
    m_toolBar = tb.bar;
    B_OK = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"), 65,
                           QStyle::SP_DialogOkButton, true);
    B_Cancela = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 65,
                                QStyle::SP_DialogCancelButton, true);
    m_toolBar->addWidget(B_OK);
    m_toolBar->addWidget(B_Cancela);
    layout->addWidget(Panel_ToolBar);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(Panel1);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(150);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(m_variant.operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    // The grid reads the `Query` member directly; the destructor detaches it before the member
    // goes away.
    DBGrid1 = new grid::TDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSet(&Query);
    layout->addWidget(DBGrid1, 1);
    // The grid's model resets whenever the query is reopened, so ROWID columns are hidden again
    // after each open, search and sort.
    if (m_variant.setsRowIdApart)
        connect(&DBGrid1->model(), &QAbstractItemModel::modelReset, this, [this] { hideRowIdColumns(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = addMenuCommand(PopupMenu1, QStringLiteral("Localizar1"), m_variant.firstMenuCaption,
                                QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = addMenuCommand(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = addMenuCommand(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                              QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = addMenuCommand(PopupMenu2, QStringLiteral("Localizar2"), m_variant.enterMenuCaption,
                                QKeySequence(Qt::Key_Return));
    m_keys = new MenuKeys(this);

    // Each confirm or cancel path, including the grid double-click, goes through `guarded` and the
    // application's guard.
    const auto ok = [this] { guarded([this] { done(mrOk); }); };
    const auto cancel = [this] { guarded([this] { done(mrCancel); }); };
    connect(B_OK, &QToolButton::clicked, this, ok);
    connect(OK1, &QAction::triggered, this, ok);
    connect(B_Cancela, &QToolButton::clicked, this, cancel);
    connect(Cancela1, &QAction::triggered, this, cancel);
    connect(Localizar1, &QAction::triggered, this, [this] { guarded([this] { Localizar(); }); });
    // Enter in the value field searches; when `Localizar` returns false, focus moves to the grid.
    connect(Localizar2, &QAction::triggered, this, [this] {
        guarded([this] {
            if (!Localizar())
                DBGrid1->setFocus();
        });
    });
    DBGrid1->OnDblClick = ok;
    DBGrid1->OnTitleClick = [this](int column) { guarded([this, column] { sortByTitle(column); }); };
}

WordSearchLookup::~WordSearchLookup()
{
    // The grid outlives the query member; it must let go of it first.
    DBGrid1->setDataSet(nullptr);
}

QString WordSearchLookup::Predicado(const QString& operador, const QString& valor)
{
    return lookup::Predicado(operador, valor);
}

void WordSearchLookup::guarded(const std::function<void()>& handler)
{
    gui::LibraryApplication::instance().guard(this, handler);
}

CaseOption WordSearchLookup::caseOption() const
{
    return selectedCaseOption(RadioMinuscula, RadioIdentico);
}

void WordSearchLookup::hideRowIdColumns()
{
    // Only columns the grid currently shows are checked, and each one named ROWID is hidden.
    for (int c = 0; c < DBGrid1->columnCountShown(); ++c)
        if (isRowId(DBGrid1->fieldName(c)))
            DBGrid1->setColumnHidden(c, true);
}

QVariant WordSearchLookup::OpenLookup(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                      pgStyle Style, const QString& OrderField)
{
    // The query is closed on every way out of `OpenLookup`, including an exception from `open` or
    // `exec`.
    struct Closer {
        db::Query& query;
        ~Closer() { query.close(); }
    } closer{Query};

    // Any earlier statement is closed before its lines are replaced.
    Query.close();
    // The caller's SQL becomes a derived table, followed by the filter marker line and the
    // ordering marker line; for example, an `OrderField` of " NOME " adds a quoted, trimmed ORDER
    // BY line after the markers.
    QStringList lines{QStringLiteral("SELECT * FROM ("), SQL, QStringLiteral(")"), QString::fromUtf16(kWhereMarker),
                      QString::fromUtf16(kOrderByMarker)};
    if (!OrderField.isEmpty())
        lines << QStringLiteral("ORDER BY ") + sqlQuotedIdentifier(OrderField.trimmed());
    Query.sql().setLines(lines);
    Query.open();

    // With `pgSingle`, the panel and the tool-bar search button are hidden and the F3 command is
    // disabled.
    const bool search = Style == pgWordSearch;
    Panel1->setVisible(search);
    if (m_toolBarSearch)
        m_toolBarSearch->setVisible(search);
    Localizar1->setEnabled(search);
    if (search) {
        const QStringList fields = Query.fieldNames();
        ComboBox1->clear();
        ComboBox1->addItems(fields);
        // If several fields are named ROWID, the last one found is the one removed.
        int rowId = -1;
        if (m_variant.setsRowIdApart)
            for (int i = 0; i < fields.size(); ++i)
                if (isRowId(fields[i]))
                    rowId = i;
        // The preselection counts a ROWID field like any other.
        ComboBox1->setCurrentIndex(DefaultField - 1 < ComboBox1->count() ? DefaultField - 1 : -1);
        // Removing the ROWID entry keeps a later selection on its field: with fields A, ROWID, B
        // and `DefaultField` 3, B stays selected at index 1, while a selected ROWID clears the
        // selection.
        if (rowId >= 0) {
            const bool wasSelected = ComboBox1->currentIndex() == rowId;
            ComboBox1->removeItem(rowId);
            if (wasSelected)
                ComboBox1->setCurrentIndex(-1);
        }
        // `DefaultOperator` follows the same 1-based rule as `DefaultField`.
        ComboBox2->setCurrentIndex(DefaultOperator - 1 < ComboBox2->count() ? DefaultOperator - 1 : -1);
        // `Tag` 1 marks a search-style lookup; `showEvent` reads it when `focusesByTag` is set.
        Tag = 1;
    } else {
        Tag = 0;
    }

    // A cancelled dialog, an inactive or empty query, or a `ResultField` outside 1 to `fieldCount`
    // all give a null QVariant.
    if (exec() != mrOk || !Query.active() || Query.isEmpty() || ResultField < 1 || ResultField > Query.fieldCount())
        return {};
    return Query.field(ResultField - 1).value();
}

void WordSearchLookup::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shows sent by the window system leave focus where it is; only the show from `exec` places
    // it.
    if (event->spontaneous())
        return;
    const bool toValue = m_variant.focusesByTag ? Tag == 1 : Panel1->isVisibleTo(this);
    if (toValue) {
        Word_Search->setFocus();
        if (m_variant.focusesByTag)
            Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Each search replaces the previous filter line rather than adding to it, then reopens the query.
bool WordSearchLookup::Localizar()
{
    gui::HourglassCursor hourglass;
    gui::StatementProgress progress(this, QStringLiteral("Pesquisando..."));
    applySearch(Query,
                filterLine(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), caseOption()));
    Query.open();
    // The result is false when the variant does not close on one row or when no rows were found;
    // with exactly one row, clicking OK ends the dialog confirmed.
    if (!m_variant.closesOnOneRow || Query.isEmpty())
        return false;
    if (hasExactlyOneRow(Query))
        B_OK->click();
    return true;
}

void WordSearchLookup::sortByTitle(int column)
{
    gui::HourglassCursor hourglass;
    // The ordering line is written for the clicked column's field name.
    applySort(Query.sql(), DBGrid1->fieldName(column));
    Query.open();
}
