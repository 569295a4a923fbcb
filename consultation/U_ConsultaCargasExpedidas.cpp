/*
 * Builds and drives the shipped-loads consultation: a filter panel of company, period, carrier and
 * vehicle above a banded grid of the load statement, with an export button below. A search closes
 * the result, checks the period, binds the filters through Qr_RomaneioBeforeOpen and opens the
 * statement under a progress dialog; Qr_RomaneioAfterOpen then enables the detail button and
 * aligns the column formats. Each filter field records its value on entry and closes the result on
 * exit when the value changed. Carrier and vehicle codes are checked against the database on exit,
 * and F3 or the lookup button opens a list whose choice goes through that same check.
 */
#include "U_ConsultaCargasExpedidas.h"

#include "CargasExpedidasSql.h"
#include "ConsultaGlyphs.h"
#include "DateEdit.h"
#include "NumEdit.h"
#include "U_ConsultaCargasExpedidasDetalhe.h"

#include "core/SharedRoutines.h"
#include "grid/CxGrid.h"
#include "gui/Application.h"
#include "gui/StatementProgress.h"
#include "gui/Dialogs.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/SharedLookups.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// Guarded pointer: it reads null once the screen it points to is destroyed.
QPointer<TF_ConsultaCargasExpedidas> F_ConsultaCargasExpedidas;

namespace {

// Colour of the carrier and vehicle name labels.
const QColor kNavy(0, 0, 128);
// Shown in the carrier label while no carrier filters; kTodos plays the same part for the vehicle
// label.
const QString kTodas = QStringLiteral("<Todas>");
const QString kTodos = QStringLiteral("<Todos>");

// Translations by component name, where the empty name stands for the form itself; each entry
// holds a Portuguese, a Spanish and an English text, and applyLanguage hands the whole table to
// forms::applyTexts.
const QList<forms::ComponentText>& texts()
{
    using forms::TextProperty;
    static const QList<forms::ComponentText> table{
        {{}, TextProperty::Caption,
         {"Consulta Cargas Expedidas", "Consulta de Cargas Despachadas", "Shipped Loads Inquiry"}},
        {"Lbl_Empresa", TextProperty::Caption, {"Empresa", "Empresa", "Company"}},
        {"Lbl_Data", TextProperty::Caption, {"Data", "Fecha", "Date"}},
        {"Lbl_CaptionTransportadora", TextProperty::Caption, {"Transportadora", "Transportista", "Carrier"}},
        {"Lbl_CaptionVeiculo", TextProperty::Caption, {"Veículo", "Vehículo", "Vehicle"}},
        {"SpB_Excel", TextProperty::Hint, {"Exportar", "Exportar", "Export"}},
    };
    return table;
}

// Widths of the grid's columns, by field; the view's default for the rest.
int columnWidth(const char* field)
{
    // Built on the first call and kept; keys match exactly, so a field spelled in another case
    // falls through to -1.
    static const QHash<QString, int> widths{
        {"CODIGO_EMPRESA", 55},
        {"SEQUENCIAL_ROMANEIO", 70},
        {"DATA", 75},
        {"DATA_ENTREGA", 80},
        {"MES_ANO_EXTENSO", 70},
        {"UNIDADE_ORIGEM", 120},
        {"DESTINO_REGIAO_VENDA", 150},
        {"UF_DO_CLIENTE", 30},
        {"DESCRICAO_TIPO_TRANSPORTE", 75},
        {"SEQUENCIAL_TRANSPORTADORA", 55},
        {"RAZAO_SOCIAL_TRANSPORTADORA", 200},
        {"PLACA_VEICULO", 70},
        {"DESCRICAO_VEICULO", 110},
        {"CAPACIDADE_CARGA", 160},
        {"PESO_BRUTO", 105},
        {"PERCENTUAL_OCUPACAO", 80},
        {"TOTAL_ENTREGA", 90},
        {"KM_RODADO", 60},
        {"VALOR_CARGA", 115},
        {"VALOR_FRETE", 180},
        {"VALOR_PAGO_CTE", 105},
        {"DIFERENCA", 105},
        {"PERCENTUAL_FRETE", 90},
        {"CUSTO_FRETE", 120},
        {"CUSTO_FRETE_TON", 130},
    };
    return widths.value(QString::fromLatin1(field), -1);
}

// The common style set, used twice by the constructor: once for the grid and once as the base of
// Default2. Every entry uses 8-point Verdana; odd rows are white and even rows light grey, and the
// selection keeps the same dark blue whether or not the grid has the focus.
grid::TcxGridTableViewStyles repositoryStyles()
{
    const QFont verdana(QStringLiteral("Verdana"), 8);
    const QColor face(0xD4, 0xD0, 0xC8);
    const QColor selected(0x0A, 0x24, 0x6A);
    grid::TcxGridTableViewStyles s;
    s.Content = {Qt::white, Qt::black, verdana};
    s.ContentOdd = {Qt::white, Qt::black, verdana};
    s.ContentEven = {QColor(0xF1, 0xF0, 0xED), Qt::black, verdana};
    s.Selection = {selected, Qt::white, verdana};
    s.Inactive = {selected, Qt::white, verdana};
    s.Footer = {face, Qt::black, verdana};
    s.Header = {QColor(0xDE, 0xDE, 0xBC), {}, verdana};
    s.Indicator = {face, Qt::black, verdana};
    s.Group = {Qt::gray, face, verdana};
    s.GroupByBox = {QColor(0x3A, 0x6E, 0xA5), Qt::white, verdana};
    s.Preview = {Qt::white, selected, verdana};
    return s;
}

// Right-aligned caption placed to the left of a filter field.
QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Bold navy label that shows the name found for a code; the 260-pixel minimum keeps room for that
// name.
QLabel* nameLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, kNavy);
    l->setPalette(p);
    l->setMinimumWidth(260);
    return l;
}

// Flat button that never takes the focus, so clicking it does not fire the filter field's exit;
// the lookup handlers set the focus themselves and call the exit check directly.
QToolButton* flatButton(QWidget* parent, const QString& name, const QIcon& glyph, const QString& hint = {})
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(glyph);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    return b;
}

} // namespace

// The layout is made last because it places the three panels that the build functions create;
// before they run, those members are null.
TF_ConsultaCargasExpedidas::TF_ConsultaCargasExpedidas(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_ConsultaCargasExpedidas"));
    setWindowTitle(QStringLiteral("Consulta Cargas Expedidas"));
    resize(1024, 640);

    // Both start from the same styles; Default2 also gains a 10-point Tahoma band header.
    Main_StyleRepository.Styles = repositoryStyles();
    Main_StyleRepository.Default2 = repositoryStyles();
    Main_StyleRepository.Default2.BandHeader = {QColor(0xD4, 0xD0, 0xC8), Qt::black, QFont(QStringLiteral("Tahoma"), 10)};

    Q_Empresa.sql().setLines(empresaStatement());
    Qr_Romaneio.sql().setLines(cargas::romaneioStatement());
    // Runs after every open of the result, whichever handler opened it.
    Qr_Romaneio.afterOpen = [this](db::Query&) { Qr_RomaneioAfterOpen(); };

    // Detail stays disabled until an open finds rows; the print button is hidden on this screen.
    b_detalhe->setEnabled(false);
    b_imprime->hide();
    // Like every handler below, the click runs inside guarded.
    connect(b_detalhe, &QToolButton::clicked, this, [this] { guarded([this] { b_detalheClick(); }); });

    buildFilterPanel();
    buildGrid();
    buildBottomPanel();

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Pn_Top);
    layout->addWidget(Pnl_ALcLIENT, 1);
    layout->addWidget(Pn_Bottom);
}

TF_ConsultaCargasExpedidas::~TF_ConsultaCargasExpedidas()
{
    // The controls are freed after the queries: unlink them first.
    View_Romaneio->setDataSet(nullptr);
    cmbEmpresa->setListSource({}, {}, {});
}

// Places the filters on a ten-column grid: captions in columns 0 and 5; the company combo spans
// columns 1 to 3; the dates sit in 1 and 2; column 4 is an empty 24-pixel gap; code, lookup button
// and name label take 6 to 8; column 9 stretches to absorb the spare width.
void TF_ConsultaCargasExpedidas::buildFilterPanel()
{
    Pn_Top = new QWidget(clientArea());
    Pn_Top->setObjectName(QStringLiteral("Pn_Top"));
    auto* g = new QGridLayout(Pn_Top);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);

    cmbEmpresa = new TDBLookupComboBox(Pn_Top);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(320);
    // Keys on CODIGO_EMPRESA and shows RAZAO_SOCIAL, which empresaStatement prefixes with the
    // code; the row with code 0 stands for all companies.
    cmbEmpresa->setListSource(DS_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    // Closing the drop-down searches at once, without waiting for Localizar.
    cmbEmpresa->OnCloseUp = [this] { guarded([this] { cmbEmpresaCloseUp(); }); };

    EdtDataInicial = new TcxDateEdit(Pn_Top);
    EdtDataInicial->setObjectName(QStringLiteral("EdtDataInicial"));
    EdtDataFinal = new TcxDateEdit(Pn_Top);
    EdtDataFinal->setObjectName(QStringLiteral("EdtDataFinal"));
    EdtDataFinal->setAutoSelect(false);
    for (TcxDateEdit* e : {EdtDataInicial, EdtDataFinal})
        e->setFixedWidth(110);
    // Entry records the date and exit compares against it, so only a changed date closes the
    // result.
    EdtDataInicial->OnEnter = [this] { guarded([this] { EdtDataInicialEnter(); }); };
    EdtDataInicial->OnExit = [this] { guarded([this] { EdtDataInicialExit(); }); };
    EdtDataFinal->OnEnter = [this] { guarded([this] { EdtDataFinalEnter(); }); };
    EdtDataFinal->OnExit = [this] { guarded([this] { EdtDataFinalExit(); }); };

    Edt_Transportadora = new TNumEdit(Pn_Top);
    Edt_Transportadora->setObjectName(QStringLiteral("Edt_Transportadora"));
    Edt_Transportadora->setAlignment(taRightJustify);
    Edt_Transportadora->setDecimals(0);
    Edt_Transportadora->setShowSeparator(false);
    Edt_Transportadora->OnEnter = [this] { guarded([this] { Edt_TransportadoraEnter(); }); };
    Edt_Transportadora->OnExit = [this] { guarded([this] { Edt_TransportadoraExit(); }); };
    // The key arrives by reference and the inner lambda captures it by reference, so any change a
    // handler makes to it reaches the edit.
    Edt_Transportadora->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        guarded([&] { Edt_TransportadoraKeyDown(key, shift); });
    };
    Spb_Transportadora = flatButton(Pn_Top, QStringLiteral("Spb_Transportadora"), cargas::lookupGlyph());
    connect(Spb_Transportadora, &QToolButton::clicked, this, [this] { guarded([this] { Spb_TransportadoraClick(); }); });
    // Starts as <Todas>, which matches a zero code.
    Lbl_Transportadora = nameLabel(Pn_Top, QStringLiteral("Lbl_Transportadora"), kTodas);

    Edt_Veiculo = new TNumEdit(Pn_Top);
    Edt_Veiculo->setObjectName(QStringLiteral("Edt_Veiculo"));
    Edt_Veiculo->setAlignment(taRightJustify);
    Edt_Veiculo->setDecimals(0);
    Edt_Veiculo->setShowSeparator(true);
    Edt_Veiculo->OnEnter = [this] { guarded([this] { Edt_VeiculoEnter(); }); };
    Edt_Veiculo->OnExit = [this] { guarded([this] { Edt_VeiculoExit(); }); };
    Edt_Veiculo->OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) {
        guarded([&] { Edt_VeiculoKeyDown(key, shift); });
    };
    Spb_Veiculo = flatButton(Pn_Top, QStringLiteral("Spb_Veiculo"), cargas::lookupGlyph());
    connect(Spb_Veiculo, &QToolButton::clicked, this, [this] { guarded([this] { Spb_VeiculoClick(); }); });
    Lbl_Veiculo = nameLabel(Pn_Top, QStringLiteral("Lbl_Veiculo"), kTodos);
    for (TNumEdit* e : {Edt_Transportadora, Edt_Veiculo})
        e->setFixedWidth(90);

    // Company and period on the left, carrier and vehicle on the right.
    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_Empresa"), QStringLiteral("Empresa")), 0, 0);
    g->addWidget(cmbEmpresa, 0, 1, 1, 3);
    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_Data"), QStringLiteral("Data")), 1, 0);
    g->addWidget(EdtDataInicial, 1, 1);
    g->addWidget(EdtDataFinal, 1, 2);
    g->setColumnMinimumWidth(4, 24);
    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_CaptionTransportadora"), QStringLiteral("Transportadora")),
                 0, 5);
    g->addWidget(Edt_Transportadora, 0, 6);
    g->addWidget(Spb_Transportadora, 0, 7);
    g->addWidget(Lbl_Transportadora, 0, 8);
    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_CaptionVeiculo"), QStringLiteral("Veículo")), 1, 5);
    g->addWidget(Edt_Veiculo, 1, 6);
    g->addWidget(Spb_Veiculo, 1, 7);
    g->addWidget(Lbl_Veiculo, 1, 8);
    g->setColumnStretch(9, 1);

    // Tab order runs company, dates, carrier, vehicle; the lookup buttons take no focus and stay
    // out of it.
    setTabOrder(cmbEmpresa, EdtDataInicial);
    setTabOrder(EdtDataInicial, EdtDataFinal);
    setTabOrder(EdtDataFinal, Edt_Transportadora);
    setTabOrder(Edt_Transportadora, Edt_Veiculo);
}

// Creates one band per distinct band name, in first-seen order, and puts each column into the band
// at that name's index. For example, columns with bands A, A, B, A produce bands 0 and 1, and the
// fourth column lands in band 0.
void TF_ConsultaCargasExpedidas::buildGrid()
{
    Pnl_ALcLIENT = new QWidget(clientArea());
    Pnl_ALcLIENT->setObjectName(QStringLiteral("Pnl_ALcLIENT"));
    auto* layout = new QVBoxLayout(Pnl_ALcLIENT);
    layout->setContentsMargins(0, 0, 0, 0);

    Grid_Romaneio = new grid::TcxGrid(Pnl_ALcLIENT);
    Grid_Romaneio->setObjectName(QStringLiteral("Grid_Romaneio"));
    layout->addWidget(Grid_Romaneio);
    View_Romaneio = Grid_Romaneio->addBandedTableView(QStringLiteral("View_Romaneio"), QStringLiteral("Lvl_Romaneio"));
    Lvl_Romaneio = Grid_Romaneio->level(0);

    QStringList bands;
    for (const cargas::RomaneioColumn& c : cargas::romaneioColumns()) {
        const QString band = QString::fromUtf8(c.band);
        if (!bands.contains(band)) {
            bands << band;
            View_Romaneio->addBand(band);
        }
        const QString field = QString::fromLatin1(c.field);
        grid::TcxColumnDef def;
        // The name is View_Romaneio followed by the field, the key that Qr_RomaneioAfterOpen uses
        // to find the column again.
        def.Name = QStringLiteral("View_Romaneio") + field;
        def.Caption = QString::fromUtf8(c.caption);
        def.FieldName = field;
        def.Band = int(bands.indexOf(band));
        // Unlisted fields get -1, which leaves the width to the view.
        def.Width = columnWidth(c.field);
        def.DisplayFormat = QString::fromLatin1(c.displayFormat);
        def.HeaderAlignment = Qt::AlignCenter;
        // Only columns marked footerSum get a footer total, each with its own format.
        if (c.footerSum) {
            def.Summary = grid::TcxSummaryKind::skSum;
            def.SummaryFormat = QString::fromLatin1(c.footerFormat);
        }
        def.Visible = c.visible;
        View_Romaneio->addColumn(def);
    }
    View_Romaneio->setEditing(false);
    View_Romaneio->setFooterVisible(true);
    View_Romaneio->setGroupByBoxVisible(false);
    View_Romaneio->setStyles(Main_StyleRepository.Styles);
    View_Romaneio->setDataSet(&Qr_Romaneio);
    View_Romaneio->OnDblClick = [this] { View_RomaneioDblClick(); };
}

// Bottom strip with the export button at the left and stretch after it.
void TF_ConsultaCargasExpedidas::buildBottomPanel()
{
    Pn_Bottom = new QWidget(clientArea());
    Pn_Bottom->setObjectName(QStringLiteral("Pn_Bottom"));
    auto* layout = new QHBoxLayout(Pn_Bottom);
    layout->setContentsMargins(6, 3, 6, 3);
    SpB_Excel = flatButton(Pn_Bottom, QStringLiteral("SpB_Excel"), cargas::spreadsheetGlyph(), QStringLiteral("Exportar"));
    SpB_Excel->setIconSize(QSize(24, 24));
    connect(SpB_Excel, &QToolButton::clicked, this, [this] { guarded([this] { SpB_ExcelClick(); }); });
    layout->addWidget(SpB_Excel);
    layout->addStretch(1);
}

// Lists the companies that VELOR.PERMISSAO_EMPRESA grants, plus a code-0 ' < Todas > ' row joined
// by UNION. Sorting by code puts that all-companies row first. The '09' mask of TO_CHAR writes the
// code with at least two digits, with a leading zero below 10.
QStringList TF_ConsultaCargasExpedidas::empresaStatement()
{
    return {
        QStringLiteral("SELECT /*PRG# 0000*/ CODIGO_EMPRESA,"),
        QStringLiteral("       '(' || TO_CHAR(CODIGO_EMPRESA, '09') || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL"),
        QStringLiteral("  FROM VELOR_FIS.EMPRESA"),
        QStringLiteral(" WHERE VELOR.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"),
        QStringLiteral("UNION"),
        QStringLiteral("SELECT 0 CODIGO_EMPRESA, ' < Todas > ' RAZAO_SOCIAL FROM DUAL"),
        QStringLiteral(" ORDER BY CODIGO_EMPRESA"),
    };
}

// Carrier lookup list: code, trade name cut to 50 characters and company name, joined to the
// entity view on id_entidade.
QString TF_ConsultaCargasExpedidas::transportadoraListStatement()
{
    return QStringLiteral(
        "select T.Sequencial_Transportadora \"Código\", substr(V.Fantasia, 1, 50) \"Nome Fantasia\","
        " T.Razao_Social \"Razão Social\" from VELOR_VEN.Transportadora T, velor_ven.v_entidade v"
        " where T.id_entidade = v.id_entidade");
}

// Vehicle lookup list: equipment code, description cut to 30 characters and plate, one row per
// equipment through distinct and ordered by code. The outer joins add no column, so equipment
// without a parameter or driver row still appears.
QString TF_ConsultaCargasExpedidas::veiculoListStatement()
{
    return QStringLiteral(
        "select distinct e.codigo_equipamento \"Código\","
        " substr(velor_fro.descricao_equipamento(e.codigo_equipamento), 1, 30) \"Descrição\","
        " e.numero_placa \"Placa\""
        " from velor_fro.equipamento e"
        " left join velor_ven.parametro_equipamento p on p.codigo_equipamento = e.codigo_equipamento"
        " left join velor_rh.funcionario f on f.codigo_funcionario = p.codigo_motorista"
        " order by e.codigo_equipamento");
}

// spontaneous() is true for shows sent by the window system, such as restoring a minimised window,
// so those do not reset the filters or search again.
void TF_ConsultaCargasExpedidas::showEvent(QShowEvent* event)
{
    TF_Consult_Form5::showEvent(event);
    if (!event->spontaneous())
        guarded([this] { FormShow(); });
}

// Maximises, reopens the company list, selects the current company, sets both dates to the
// server's today and searches.
void TF_ConsultaCargasExpedidas::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    Q_Empresa.close();
    Q_Empresa.open();
    cmbEmpresa->setKeyValue(EmpresaAtual());
    const double hoje = DataHoraServidor();
    EdtDataInicial->setDate(hoje);
    EdtDataFinal->setDate(hoje);
    B_LocalizaClick();
}

// Closes the result before validating, so a rejected period leaves the grid empty instead of
// showing rows of the old filters. The hourglass and the progress dialog last until the function
// returns, which covers open(); binding the filters just before opening makes each search read the
// fields as they are now.
void TF_ConsultaCargasExpedidas::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    Qr_Romaneio.close();
    if (!ValidarPeriodo(EdtDataInicial, EdtDataFinal, EdtDataInicial->Date(), EdtDataFinal->Date()))
        return;
    gui::HourglassCursor hourglass;
    Qr_RomaneioBeforeOpen();
    // A long search shows its progress and may be cancelled (Esc or Cancelar).
    gui::StatementProgress progress(this, QStringLiteral("Localizando as cargas expedidas..."));
    Qr_Romaneio.open();
}

void TF_ConsultaCargasExpedidas::cmbEmpresaCloseUp()
{
    B_LocalizaClick();
}

// Copies the filter fields into cargas::FiltroRomaneio and binds them to the result statement; a
// company key that is empty converts to 0, the same value as the '< Todas >' row.
void TF_ConsultaCargasExpedidas::Qr_RomaneioBeforeOpen()
{
    cargas::FiltroRomaneio filtro;
    filtro.sequencialTransportadora = Edt_Transportadora->Value();
    filtro.dataInicial = EdtDataInicial->Date();
    filtro.dataFinal = EdtDataFinal->Date();
    filtro.codigoEmpresa = cmbEmpresa->KeyValue().toDouble();
    filtro.codigoVeiculo = Edt_Veiculo->Value();
    cargas::bindFiltro(Qr_Romaneio, filtro);
}

// A column's display format is rewritten only when it differs from the declared one; a column not
// found by its name is skipped.
void TF_ConsultaCargasExpedidas::Qr_RomaneioAfterOpen()
{
    b_detalhe->setEnabled(!Qr_Romaneio.isEmpty());
    // Numbers in the formats the screen declares them with; dates come typed.
    for (const cargas::RomaneioColumn& c : cargas::romaneioColumns()) {
        grid::TcxGridColumn* column = View_Romaneio->columnByName(QStringLiteral("View_Romaneio") + QLatin1String(c.field));
        const QString format = QString::fromLatin1(c.displayFormat);
        if (column && column->displayFormat() != format)
            column->setDisplayFormat(format);
    }
}

void TF_ConsultaCargasExpedidas::EdtDataInicialEnter()
{
    V_DataInicial_OLD = EdtDataInicial->Date();
}

// When the date changed, only the result closes; the user must search again to see rows.
void TF_ConsultaCargasExpedidas::EdtDataInicialExit()
{
    if (EdtDataInicial->Date() != V_DataInicial_OLD)
        Qr_Romaneio.close();
}

void TF_ConsultaCargasExpedidas::EdtDataFinalEnter()
{
    V_DataFinal_OLD = EdtDataFinal->Date();
}

void TF_ConsultaCargasExpedidas::EdtDataFinalExit()
{
    if (EdtDataFinal->Date() != V_DataFinal_OLD)
        Qr_Romaneio.close();
}

void TF_ConsultaCargasExpedidas::Edt_TransportadoraEnter()
{
    V_SequencialTransportadora_OLD = Edt_Transportadora->Value();
}

void TF_ConsultaCargasExpedidas::Edt_TransportadoraExit()
{
    // Taking the focus back below enters the field again: compare with the
    // value it had on the entry that is ending.
    const double antes = V_SequencialTransportadora_OLD;
    const double codigo = Edt_Transportadora->Value();
    // A non-zero code is looked up and its name shown; zero means all carriers, so label and field
    // are reset.
    if (codigo != 0) {
        db::Query q(QStringLiteral("Data_Base"));
        q.sql().setLines({
            QStringLiteral("select razao_social, gerar_conhecimento_transporte, utiliza_sistema_monitoramento,"),
            QStringLiteral("       id_entidade"),
            QStringLiteral("  from velor_ven.transportadora"),
            QStringLiteral(" where sequencial_transportadora = :sequencial_transportadora"),
        });
        q.paramByName(QStringLiteral("sequencial_transportadora")).setAsFloat(codigo);
        q.open();
        if (!q.isEmpty()) {
            Lbl_Transportadora->setText(q.fieldByName(QStringLiteral("razao_social")).asString());
        } else {
            gui::messageBox(gui::MessageKind::Error,
                            QStringLiteral("Atenção! Transportadora inválida ou não cadastrada.! "));
            Lbl_Transportadora->setText(kTodas);
            Edt_Transportadora->setFocus();
        }
    } else {
        Lbl_Transportadora->setText(kTodas);
        Edt_Transportadora->setValue(0);
    }
    // Compares with the value at entry: 12 changed to 15 closes the result, while 12 retyped as 12
    // keeps it open.
    if (Edt_Transportadora->Value() != antes)
        Qr_Romaneio.close();
}

// F3 opens the same lookup as the button.
void TF_ConsultaCargasExpedidas::Edt_TransportadoraKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        Spb_TransportadoraClick();
}

// Focuses the field first; a null lookup result leaves everything as it was. A chosen code is
// written and then checked through the exit handler directly, because the field did not lose the
// focus.
void TF_ConsultaCargasExpedidas::Spb_TransportadoraClick()
{
    Edt_Transportadora->setFocus();
    const QVariant codigo = lookup::pesquisaGlobal5().Open(transportadoraListStatement(), 1, 1, 1, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    Edt_Transportadora->setValue(codigo.toDouble());
    Edt_TransportadoraExit();
}

void TF_ConsultaCargasExpedidas::Edt_VeiculoEnter()
{
    V_CodigoVeiculo_OLD = Edt_Veiculo->Value();
}

// Same steps as the carrier check, with three differences: a zero code only resets the label; an
// unknown vehicle raises a warning instead of an error; the found name is the description, ' - '
// and the plate.
void TF_ConsultaCargasExpedidas::Edt_VeiculoExit()
{
    const double antes = V_CodigoVeiculo_OLD;
    const double codigo = Edt_Veiculo->Value();
    if (codigo != 0) {
        db::Query q(QStringLiteral("Data_Base"));
        q.sql().setLines({
            QStringLiteral("select distinct substr(velor_fro.descricao_equipamento(e.codigo_equipamento), 1, 30) descricao,"),
            QStringLiteral("       e.numero_placa placa"),
            QStringLiteral("  from velor_fro.equipamento e"),
            QStringLiteral("  left join velor_ven.parametro_equipamento p on p.codigo_equipamento = e.codigo_equipamento"),
            QStringLiteral("  left join velor_rh.funcionario f on f.codigo_funcionario = p.codigo_motorista"),
            QStringLiteral(" where e.codigo_equipamento = :codigo_equipamento"),
        });
        q.paramByName(QStringLiteral("codigo_equipamento")).setAsFloat(codigo);
        q.open();
        if (!q.isEmpty()) {
            Lbl_Veiculo->setText(q.fieldByName(QStringLiteral("descricao")).asString() + QStringLiteral(" - ")
                                 + q.fieldByName(QStringLiteral("PLACA")).asString());
        } else {
            gui::messageBox(gui::MessageKind::Warning, QStringLiteral("Veículo inválido ou não cadastrado."));
            Lbl_Veiculo->setText(kTodos);
            Edt_Veiculo->setFocus();
        }
    } else {
        Lbl_Veiculo->setText(kTodos);
    }
    if (Edt_Veiculo->Value() != antes)
        Qr_Romaneio.close();
}

// F3 opens the same lookup as the button.
void TF_ConsultaCargasExpedidas::Edt_VeiculoKeyDown(int& Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_F3)
        Spb_VeiculoClick();
}

// Same flow as the carrier lookup, using the vehicle list.
void TF_ConsultaCargasExpedidas::Spb_VeiculoClick()
{
    Edt_Veiculo->setFocus();
    const QVariant codigo = lookup::pesquisaGlobal5().Open(veiculoListStatement(), 1, 3, 3, pgWordSearch, QString());
    if (codigo.isNull())
        return;
    Edt_Veiculo->setValue(codigo.toDouble());
    Edt_VeiculoExit();
}

bool TF_ConsultaCargasExpedidas::hasRows()
{
    return Qr_Romaneio.active() && !Qr_Romaneio.isEmpty();
}

// Double-clicking a closed or empty grid does nothing.
void TF_ConsultaCargasExpedidas::View_RomaneioDblClick()
{
    if (hasRows())
        b_detalheClick();
}

void TF_ConsultaCargasExpedidas::b_detalheClick()
{
    if (!hasRows())
        return;
    // Without owner, modal, released when it closes (also when showing fails).
    auto detalhe = std::make_unique<TF_ConsultaCargasExpedidasDetalhe>(*this);
    // The global pointer is set before exec; the unique_ptr frees the dialog when this function
    // leaves, normally or by an exception.
    F_ConsultaCargasExpedidasDetalhe = detalhe.get();
    detalhe->exec();
}

// Exports only when there are rows, handing ExportarGrid the whole grid.
void TF_ConsultaCargasExpedidas::SpB_ExcelClick()
{
    if (hasRows())
        ExportarGrid(*Grid_Romaneio);
}

// Base texts first, then this screen's table sets its captions and the export hint by component
// name.
void TF_ConsultaCargasExpedidas::applyLanguage(int language)
{
    TF_Consult_Form5::applyLanguage(language);
    forms::applyTexts(this, texts(), language);
}
