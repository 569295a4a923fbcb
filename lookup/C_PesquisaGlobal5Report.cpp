/*
 * Runs a lookup over a caller's SELECT held in parametrosPesquisa. Open wraps the statement as a
 * derived table and binds its fields to fixed view columns and to the field list. It then runs a
 * first search before the modal loop, and a single-row result confirms at once. Each Localizar
 * rebuilds the statement, applies the field, comparison, text and case choices, may append an
 * active/inactive condition, and reopens. In multi-select mode a SEL field backs a check-box
 * column marked through edits. chosenKeys collects the chosen keys, and the record is reset after
 * every Open.
 */
#include "C_PesquisaGlobal5Report.h"

#include "LookupParts.h"
#include "MenuKeys.h"
#include "SearchClause.h"

#include "grid/CxGrid.h"
#include "gui/Application.h"
#include "gui/StatementProgress.h"
#include "gui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace lookup;

// Stays null until createPesquisaGlobal5Report runs, and is set back to null when that instance is
// destroyed or freed.
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// Compared against upper-cased field names, so a field spelled sel or Sel is recognized too.
const QString kSel = QStringLiteral("SEL");

// A check-box glyph in the given state, drawn by the style as the grid draws its boxes.
QIcon checkGlyph(QWidget* w, QStyle::State state)
{
    // The side comes from the style's indicator width, so the glyph has the size of the grid's
    // check boxes.
    const int side = w->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w);
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QStyleOptionButton box;
    box.rect = pm.rect();
    // State_On, State_Off and State_NoChange give a checked, an unchecked and a partly checked
    // box, one for each mark button.
    box.state = QStyle::State_Enabled | state;
    QPainter p(&pm);
    w->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, w);
    return QIcon(pm);
}

QToolButton* makeGlyphButton(QWidget* parent, const QString& objectName, const QString& hint, QStyle::State state)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setAutoRaise(true);
    // NoFocus keeps a click on a mark button from taking focus away from the grid or the entry.
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    b->setIcon(checkGlyph(parent, state));
    b->setFixedSize(23, 22);
    return b;
}

// 1-based position `position` as an index of a list of `count` entries; -1
// (nothing selected) outside it.
int listIndex(const QVariant& position, int count)
{
    // Example: position 3 with 9 entries gives index 2. Position 0 or 10, or a value that is not a
    // number, gives -1, which leaves the combo with no current entry.
    bool ok = false;
    const int p = position.toInt(&ok);
    return ok && p >= 1 && p <= count ? p - 1 : -1;
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(526, 380);
    Query.setCachedUpdates(true);  // the marks are edits of the cached result only

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Builds all four parts first and adds them afterwards in top-to-bottom order; only the grid
    // stretches.
    buildToolBar();
    buildSearchPanel();
    buildGrid();
    buildMarkPanel();
    layout->addWidget(Panel_ToolBar);
    layout->addWidget(Panel1);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlMultiplasSelecao);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = addMenuCommand(PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"),
                                QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = addMenuCommand(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), QKeySequence(Qt::Key_Return));
    Cancela1 = addMenuCommand(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"),
                              QKeySequence(Qt::Key_Escape));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = addMenuCommand(PopupMenu2, QStringLiteral("Localizar2"), QStringLiteral("Localizar"),
                                QKeySequence(Qt::Key_Return));
    // PopupMenu1 is attached to the whole dialog. PopupMenu2, whose single command carries Return,
    // is attached only to the text entry.
    m_keys = new MenuKeys(this);
    m_keys->attach(this, PopupMenu1);
    m_keys->attach(Word_Search, PopupMenu2);
    m_keys->listen();

    const auto ok = [this] { guarded([this] { done(mrOk); }); };
    const auto cancel = [this] { guarded([this] { done(mrCancel); }); };
    const auto search = [this] { guarded([this] { Localizar(); }); };
    connect(B_OK, &QToolButton::clicked, this, ok);
    connect(OK1, &QAction::triggered, this, ok);
    connect(B_Cancela, &QToolButton::clicked, this, cancel);
    connect(Cancela1, &QAction::triggered, this, cancel);
    connect(B_Localiza, &QToolButton::clicked, this, search);
    connect(Localizar1, &QAction::triggered, this, search);
    // Focus moves to the grid only when Localizar returns false, that is, when the search was
    // refused or found nothing. A single-row result has already confirmed the dialog by then.
    connect(Localizar2, &QAction::triggered, this, [this] {
        guarded([this] {
            if (!Localizar())
                cxGrid1->setFocus();
        });
    });
    // A user's click searches; setting the boxes from code does not.
    connect(chkAtivos, &QCheckBox::clicked, this, search);
    connect(chkInativos, &QCheckBox::clicked, this, search);
    connect(Word_Search, &QLineEdit::textChanged, this,
            [this](const QString& text) { B_Localiza->setEnabled(!text.isEmpty()); });
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { guarded([this] { marcar(Marca::Todos); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { guarded([this] { marcar(Marca::Nenhum); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this,
            [this] { guarded([this] { marcar(Marca::Inverter); }); });

    // Starts the record at its defaults. The caller fills it before each Open, and Open resets it
    // again on exit.
    ReiniciarParametros();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    // The view outlives the query member; it must let go of it first.
    cxGrid1DBTableView1->setDataSet(nullptr);
}

// B_Localiza starts disabled, and the textChanged connection enables it only while the entry holds
// text.
void TF_PesquisaGlobal5Report::buildToolBar()
{
    ToolBarPanel tb = makeToolBarPanel(this, QStringLiteral("Panel_ToolBar"), 37);
    Panel_ToolBar = tb.panel;
    B_OK = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_OK"), QStringLiteral("&OK"), 65,
                           QStyle::SP_DialogOkButton, true);
    B_Cancela = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), 65,
                                QStyle::SP_DialogCancelButton, true);
    auto* divider = new QFrame(Panel_ToolBar);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    B_Localiza = makeSpeedButton(Panel_ToolBar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), 65,
                                 QStyle::SP_FileDialogContentsView, true);
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    tb.bar->addWidget(B_OK);
    tb.bar->addWidget(B_Cancela);
    tb.bar->addWidget(divider);
    tb.bar->addWidget(B_Localiza);
    tb.bar->addStretch(1);
}

// ComboBox1 is filled later by bindColumns from the result's field names. ComboBox2 keeps its
// fixed nine comparisons, and DefaultOperator selects among them by 1-based position.
void TF_PesquisaGlobal5Report::buildSearchPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Panel1->setFixedHeight(57);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(130);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                         QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                         QStringLiteral(">="), QStringLiteral("<>")});
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));

    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    // Ativos checked with Inativos clear is also the state Open sets before each first search.
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    auto* flags = new QHBoxLayout(pnlAtivo);
    flags->setContentsMargins(0, 0, 0, 0);
    flags->addWidget(chkAtivos);
    flags->addWidget(chkInativos);
    flags->addStretch(1);

    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(6, 1, 6, 1);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    grid->addWidget(ComboBox1, 0, 0);
    grid->addWidget(ComboBox2, 0, 1);
    grid->addWidget(Word_Search, 0, 2);
    grid->addWidget(pnlAtivo, 1, 0, 1, 3);
    auto* cases = new QVBoxLayout;
    cases->setSpacing(0);
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    // The case radios take column 3 across both rows, beside the combos and the flag boxes.
    grid->addLayout(cases, 0, 3, 2, 1);
    grid->setColumnStretch(2, 1);
}

void TF_PesquisaGlobal5Report::buildGrid()
{
    cxGrid1 = new grid::TcxGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->addTableView(QStringLiteral("cxGrid1DBTableView1"), QStringLiteral("cxGrid1Level1"));
    cxGrid1DBTableView1->setGroupByBoxVisible(false);

    // Position 0 is the check-box column, written as 1 or 0. Positions 1 to kDataColumns are data
    // columns named with their position plus one, e.g. position 1 is Column2. grdAtivo comes last,
    // hidden, and holds the flag field for drawCell.
    grdColunSelecionado = cxGrid1DBTableView1->addColumn(
        {.Name = QStringLiteral("grdColunSelecionado"), .Width = 41, .HeaderAlignment = Qt::AlignCenter});
    grdColunSelecionado->setCheckBox(QStringLiteral("1"), QStringLiteral("0"));
    grdColunSelecionado->setEditable(true);
    for (int i = 2; i <= kDataColumns + 1; ++i)
        cxGrid1DBTableView1->addColumn(
            {.Name = QStringLiteral("cxGrid1DBTableView1Column%1").arg(i), .HeaderAlignment = Qt::AlignCenter});
    cxGrid1DBTableView1->column(1)->setMinWidth(50);
    grdAtivo = cxGrid1DBTableView1->addColumn(
        {.Name = QStringLiteral("grdAtivo"), .HeaderAlignment = Qt::AlignCenter, .Visible = false});
    cxGrid1DBTableView1->setDataSet(&Query);

    cxGrid1DBTableView1->OnCustomDrawCell = [this](grid::TcxGridDBTableView&, grid::TcxCustomDrawCell& cell) {
        drawCell(cell);
    };
    // In multi-select mode the double-clicked row is marked before confirming, so chosenKeys
    // includes it. On an empty listing the double-click does nothing.
    cxGrid1DBTableView1->OnDblClick = [this] {
        if (Query.isEmpty())
            return;
        if (m_multi)
            setMark(1);
        B_OK->click();
    };
}

void TF_PesquisaGlobal5Report::buildMarkPanel()
{
    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    pnlMultiplasSelecao->setFixedHeight(25);
    b_SelecionarTodos = makeGlyphButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                        QStringLiteral("Selecionar Todos"), QStyle::State_On);
    b_DesmarcarTodos = makeGlyphButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                       QStringLiteral("Desmarcar Todos"), QStyle::State_Off);
    b_InverterSelecao = makeGlyphButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                        QStringLiteral("Inverter Seleção"), QStyle::State_NoChange);
    auto* row = new QHBoxLayout(pnlMultiplasSelecao);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    row->addWidget(b_SelecionarTodos);
    row->addWidget(b_DesmarcarTodos);
    row->addWidget(b_InverterSelecao);
    row->addStretch(1);
}

QString TF_PesquisaGlobal5Report::Predicado(const QString& operador, const QString& valor)
{
    return lookup::Predicado(operador, valor);
}

void TF_PesquisaGlobal5Report::guarded(const std::function<void()>& handler)
{
    gui::LibraryApplication::instance().guard(this, handler);
}

// Called from the constructor, from done on any result but OK, and by Open on every exit, so each
// Open needs a freshly filled record.
void TF_PesquisaGlobal5Report::ReiniciarParametros()
{
    parametrosPesquisa = TParametrosPesquisa{};
}

// Closes first because the statement text is replaced. Wrapping the caller's SELECT as derived
// table T lets the lines added later refer to its result fields by name. The last two lines are
// the where and order-by markers.
void TF_PesquisaGlobal5Report::MontarConsulta()
{
    Query.close();
    Query.sql().setLines({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql, QStringLiteral(") T "),
                          QString::fromUtf16(kWhereMarker), QString::fromUtf16(kOrderByMarker)});
}

// Cancel, Escape or closing the window resets the record at once. OK leaves it in place for Open,
// whose own reset runs when Open returns.
void TF_PesquisaGlobal5Report::done(int r)
{
    if (r != mrOk)
        ReiniciarParametros();
    QDialog::done(r);
}

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    // Every way out leaves the record at its defaults and the query closed.
    struct Reset {
        TF_PesquisaGlobal5Report& dialog;
        // Runs on a normal return and also while an exception unwinds, for instance one thrown by
        // bindColumns or chosenKeys.
        ~Reset()
        {
            dialog.ReiniciarParametros();
            dialog.Query.close();
        }
    } reset{*this};

    // A reference, so the ATIVO default below is written into the record itself, which the reset
    // then discards.
    TParametrosPesquisa& p = parametrosPesquisa;
    m_multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(m_multi);
    grdColunSelecionado->setVisible(m_multi);
    // When no flag name is given, any occurrence of ATIVO in the upper-cased statement makes ATIVO
    // the flag field, even one inside a longer word.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(u"ATIVO"))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    // This visibility is what flagFilterOn reads. It therefore decides the flag condition, the red
    // drawing and the refusal check in Localizar.
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    if (flagFilterOn())
        grdAtivo->setFieldName(p.nomeCampoAtivo);

    MontarConsulta();
    Query.open();
    Panel1->setVisible(true);
    B_Localiza->setVisible(true);
    Localizar1->setEnabled(true);
    bindColumns();
    // DefaultField counts the entries of ComboBox1 left after bindColumns removed the flag and SEL
    // fields; e.g. 2 selects the second remaining field.
    ComboBox1->setCurrentIndex(listIndex(p.DefaultField, ComboBox1->count()));
    ComboBox2->setCurrentIndex(listIndex(p.DefaultOperator, ComboBox2->count()));
    Tag = 1;
    // Read before the search because done with a non-OK result resets the record.
    const int resultField = p.ResultField.toInt();

    // The listing at show runs before the loop: a single row confirms
    // itself and the dialog is then never shown.
    setResult(0);
    // setChecked does not emit clicked, so these lines restore Ativos-only without triggering the
    // search connections.
    chkAtivos->setChecked(true);
    chkInativos->setChecked(false);
    guarded([this] { Localizar(); });
    // result() is mrOk here only when the first search found exactly one row and clicked B_OK.
    // setResult(0) above keeps an earlier Open's OK from skipping exec.
    const int modal = result() == mrOk ? mrOk : exec();
    if (modal != mrOk)
        return std::nullopt;
    return chosenKeys(resultField);
}

void TF_PesquisaGlobal5Report::bindColumns()
{
    // The field names fill ComboBox1 in result order. The flag field and SEL are removed from the
    // list afterwards, but they keep their view columns.
    const QStringList fields = Query.fieldNames();
    const QString flag = parametrosPesquisa.nomeCampoAtivo;
    ComboBox1->clear();
    ComboBox1->addItems(fields);
    int flagEntry = -1;
    int selEntry = -1;
    for (int i = 0; i < fields.size(); ++i) {
        const QString upper = fields[i].toUpper();
        // The flag name is compared with the upper-cased field name, so it matches only when given
        // in upper case, as the ATIVO default is.
        if (!flag.isEmpty() && upper == flag)
            flagEntry = i;
        if (m_multi && upper == kSel)
            selEntry = i;
        // Example: in multi-select mode SEL, COD, NOME go to columns 0, 1 and 2, so SEL must come
        // first to land on the check-box column. Otherwise COD, NOME go to columns 1 and 2.
        const int position = m_multi ? i : i + 1;
        grid::TcxGridColumn* column = cxGrid1DBTableView1->column(position);
        // A position the view has no column for throws before the dialog is shown. The message
        // reports the field count and kDataColumns.
        if (!column)
            throw std::out_of_range(QStringLiteral("A pesquisa retorna %1 campos; a grade mostra no máximo %2.")
                                        .arg(fields.size())
                                        .arg(kDataColumns)
                                        .toStdString());
        column->setFieldName(fields[i]);
        column->setCaption(fields[i]);
    }
    // Removing the flag entry shifts later entries down by one, so a SEL index after it is lowered
    // to keep pointing at SEL.
    if (flagEntry >= 0) {
        ComboBox1->removeItem(flagEntry);
        if (selEntry > flagEntry)
            --selEntry;
    }
    // In multi-select mode n still counts SEL, which is yet to be removed; otherwise one is added.
    // Example: COD, NOME, ATIVO with ATIVO as flag leave 2 entries, so n is 3: columns 1 and 2
    // show and column 3 stays hidden.
    const int n = ComboBox1->count() + (m_multi ? 0 : 1);
    for (int position = 1; position <= kDataColumns; ++position)
        cxGrid1DBTableView1->column(position)->setVisible(position < n);
    if (m_multi)
        grdColunSelecionado->setCaption({});
    // With more than three entries (SEL still counted in multi-select mode) the widths are fitted
    // to the content; otherwise the columns share the view's width.
    if (ComboBox1->count() > 3) {
        cxGrid1DBTableView1->setColumnAutoWidth(false);
        // Let the fit see the rows a user would see first, not only the first one.
        Query.fetchMore(grid::TcxGridDBTableView::kBestFitRows);
        Query.first();
        cxGrid1DBTableView1->ApplyBestFit();
        // Rebuilding the columns makes the fitted widths the ones every
        // reopening applies; otherwise the next search loses them.
        cxGrid1DBTableView1->setColumnAutoWidth(false);
    } else {
        cxGrid1DBTableView1->setColumnAutoWidth(true);
    }
    // SEL is removed last, after being counted in n above.
    if (selEntry >= 0)
        ComboBox1->removeItem(selEntry);
}

// On each non-spontaneous show the whole text is selected, so typing replaces the previous search.
void TF_PesquisaGlobal5Report::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Word_Search->setFocus();
    Word_Search->selectAll();
}

bool TF_PesquisaGlobal5Report::flagFilterOn() const
{
    // Uses isHidden rather than isVisible because Open sets the panel before the dialog is shown,
    // when isVisible would still be false.
    return !pnlAtivo->isHidden();
}

QString TF_PesquisaGlobal5Report::flagFilterLine() const
{
    const bool ativos = chkAtivos->isChecked();
    const bool inativos = chkInativos->isChecked();
    // Both boxes checked means no restriction, so no line is added; both clear never reaches here
    // because Localizar refuses it. Example: Ativos only with flag ATIVO gives AND ATIVO = 1.
    if (ativos == inativos)
        return {};
    // The caller's name, as its statement spells it: a name the result lacks
    // is then refused by the database instead of filtering every row out.
    return QStringLiteral("AND ") + parametrosPesquisa.nomeCampoAtivo
           + (ativos ? QStringLiteral(" = 1") : QStringLiteral(" = 0"));
}

CaseOption TF_PesquisaGlobal5Report::caseOption() const
{
    // RadioMaiuscula is not passed in; the choice is derived from the other two radios.
    return selectedCaseOption(RadioMinuscula, RadioIdentico);
}

bool TF_PesquisaGlobal5Report::Localizar()
{
    // With the flag boxes shown, unchecking both is refused with a message, and the query is left
    // as it was.
    if (flagFilterOn() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        gui::messageBox(gui::MessageKind::Information,
                        QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        return false;
    }
    MontarConsulta();
    // Both objects live until the method returns, so they span the statement build and the open
    // below.
    gui::HourglassCursor hourglass;
    gui::StatementProgress progress(this, QStringLiteral("Pesquisando..."));
    applySearch(Query,
                filterLine(ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), caseOption()));
    // After the ORDER BY marker, a mere comment, the line still extends the filter.
    if (flagFilterOn())
        Query.sql().add(flagFilterLine());
    Query.open();
    // An empty listing returns false. Exactly one row clicks B_OK, which ends a shown dialog with
    // OK; during Open's first search it leaves mrOk for Open to see.
    if (Query.isEmpty())
        return false;
    if (hasExactlyOneRow(Query))
        B_OK->click();
    return true;
}

void TF_PesquisaGlobal5Report::setMark(int mark)
{
    // Writes the mark with a type matching the SEL field: 1.0 for a float field, "1" for a string
    // field, and an integer for any other type.
    db::Field& sel = Query.fieldByName(grdColunSelecionado->fieldName());
    QVariant value = qlonglong(mark);
    if (sel.dataType() == db::DataType::Float)
        value = double(mark);
    else if (sel.dataType() == db::DataType::String)
        value = QString::number(mark);
    Query.edit();
    sel.setValue(value);
    Query.post();
}

void TF_PesquisaGlobal5Report::marcar(Marca marca)
{
    if (Query.isEmpty())
        return;
    gui::HourglassCursor hourglass;
    // The current row is restored after the walk, so marking does not move the user's position.
    const db::Query::Bookmark current = Query.bookmark();
    for (Query.first(); !Query.eof(); Query.next()) {
        // Under Inverter any nonzero mark counts as set, so marks 1, 0, 2 become 0, 1, 0.
        int mark = marca == Marca::Todos ? 1 : 0;
        if (marca == Marca::Inverter)
            mark = Query.fieldByName(grdColunSelecionado->fieldName()).asInteger() != 0 ? 0 : 1;
        setMark(mark);
    }
    Query.gotoBookmark(current);
}

void TF_PesquisaGlobal5Report::drawCell(grid::TcxCustomDrawCell& cell) const
{
    // The focused row is drawn white on kFocusedRowColor. Other rows are red when the flag filter
    // is shown and the row's flag text is not 1, e.g. 0 or empty.
    if (cell.Selected) {
        cell.TextColor = Qt::white;
        cell.Color = kFocusedRowColor;
        return;
    }
    const bool active = cxGrid1DBTableView1->DisplayText(cell.Row, grdAtivo) == u"1";
    cell.TextColor = !active && flagFilterOn() ? Qt::red : Qt::black;
}

QStringList TF_PesquisaGlobal5Report::chosenKeys(int resultField)
{
    // A search that failed left no result, and an empty result has no
    // current row: no key was chosen, so the list is empty.
    if (!Query.active() || (!m_multi && Query.isEmpty()))
        return {};
    // In multi-select mode the position counts the fields after SEL.
    const int index = m_multi ? resultField : resultField - 1;
    // Example: ResultField 1 reads field 0 normally but field 1 when SEL occupies field 0. An
    // out-of-range position throws, and Open's reset still runs.
    if (index < 0 || index >= Query.fieldCount())
        throw std::out_of_range(QStringLiteral("Campo de resultado %1 fora dos %2 campos da pesquisa.")
                                    .arg(resultField)
                                    .arg(Query.fieldCount())
                                    .toStdString());
    QStringList keys;
    if (!m_multi) {
        keys << Query.field(index).asString();
        return keys;
    }
    Query.first();
    // A single-row result returns its key whether or not that row was marked.
    if (Query.recordCount() == 1) {
        keys << Query.field(index).asString();
        return keys;
    }
    // Otherwise each row whose SEL is 1 contributes its key, so marks 1, 0, 1 give two keys. The
    // cursor is left at the end of the result.
    for (Query.first(); !Query.eof(); Query.next())
        if (Query.fieldByName(kSel).asInteger() == 1)
            keys << Query.field(index).asString();
    return keys;
}

namespace lookup {

void createPesquisaGlobal5Report()
{
    // A second call while the instance exists does nothing.
    if (F_PesquisaGlobal5Report)
        return;
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;  // owned by the application object
    gui::LibraryApplication::instance().addForm(F_PesquisaGlobal5Report);
    // Freed by the application object at unload: the reference must not dangle.
    QObject::connect(F_PesquisaGlobal5Report, &QObject::destroyed, [] { F_PesquisaGlobal5Report = nullptr; });
}

void freePesquisaGlobal5Report()
{
    // The global is cleared before the delete, so the destroyed handler only sets it to null
    // again. With no instance, deleting a null pointer does nothing.
    TF_PesquisaGlobal5Report* dialog = F_PesquisaGlobal5Report;
    F_PesquisaGlobal5Report = nullptr;
    delete dialog;  // the application object's list forgets it by itself
}

} // namespace lookup
