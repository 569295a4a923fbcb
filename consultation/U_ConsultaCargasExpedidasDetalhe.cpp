/*
 * Builds and runs the detail dialog of one shipped load: a header of bold data-bound values that
 * read the parent consultation's DS_Romaneio, and a read-only grid with two bands over
 * Qr_NotaSaida. The constructor sets the query's statement and its after-open hook, then lays out
 * the header and the grid. Each non-spontaneous show runs FormShow, which adapts the order column
 * to the configuration table, binds SEQUENCIAL_ROMANEIO from the parent's current Qr_Romaneio row
 * and reopens the query. After each open the money fields get their display format. The parent
 * consultation is held by reference and must outlive the dialog.
 */
#include "U_ConsultaCargasExpedidasDetalhe.h"

#include "CargasExpedidasSql.h"
#include "U_ConsultaCargasExpedidas.h"

#include "core/SharedRoutines.h"
#include "grid/CxGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QMetaObject>
#include <QShowEvent>
#include <QVBoxLayout>

// Guarded pointer: it reads as null by itself once the dialog it points to is destroyed.
QPointer<TF_ConsultaCargasExpedidasDetalhe> F_ConsultaCargasExpedidasDetalhe;

namespace {

// Name of the banded view and prefix of every column name, so FormShow can find the order column
// as kView + "NS_ORDEM_CARREGAMENTO".
const QString kView = QStringLiteral("View_NotaSaida");
// Cell format of the money columns, applied in Qr_NotaSaidaAfterOpen.
const QString kMoney = QStringLiteral("#,###,###,##0.00");
// Format of the footer sums, set once when the columns are built.
const QString kFooter = QStringLiteral("##,###,##0.00");
// Fields that get the money format each time the result opens.
const char* const kMoneyFields[] = {"VALOR_TOTAL", "TOTAL_PRODUTOS", "CTE_VALOR_TOTAL", "VALOR_TOTAL_CTE"};
// Date fields of the result: shown and exported as dates.
struct DetailColumn {
    // Index into the bands buildGrid adds, in the order it adds them.
    int band;  // 0 "Nota Saída", 1 "CTe"
    const char* caption;
    const char* field;
    // Initial column width, passed as TcxColumnDef::Width.
    int width;
};

// Columns in display order. The last one, CTE_VALOR_TOTAL, has no caption and is built hidden; it
// serves only as the field the CTe footer sums.
const DetailColumn kColumns[] = {
    {0, "Ordem", "ORDEM_CARREGAMENTO", 70},
    {0, "Emp", "CODIGO_EMPRESA", 35},
    {0, "Mod", "MODELO_DOCUMENTO", 35},
    {0, "Esp.", "ESPECIE", 40},
    {0, "Série", "SERIE", 40},
    {0, "Documento", "DOCUMENTO", 75},
    {0, "Situação", "DESC_SITUACAO", 130},
    {0, "Categoria", "SEQUENCIAL_CATEGORIA_PEDIDO", 65},
    {0, "Destinatário", "CODIGO_DESTINATARIO", 80},
    {0, "Razão Social", "RAZAO_SOCIAL_DESTINATARIO", 230},
    {0, "Emissão", "DATA_EMISSAO", 75},
    {0, "Saída", "DATA_SAIDA", 125},
    {0, "Valor Total", "VALOR_TOTAL", 100},
    {1, "Mod", "CODIGO_MODELO_DOCUMENTO", 35},
    {1, "Esp.", "ESPECIE_CTE", 40},
    {1, "Série", "SERIE_CTE", 40},
    {1, "Documento", "NUMERO_DOCUMENTO", 75},
    {1, "Emissão", "DATA_EMISSAO_CTE", 75},
    {1, "Valor Total", "VALOR_TOTAL_CTE", 100},
    {1, "", "CTE_VALOR_TOTAL", 80},
};

// Translated captions keyed by object name, three texts per entry, handed to forms::applyTexts;
// the entry with an empty name holds the window caption. Built once, on the first call.
const QList<forms::ComponentText>& texts()
{
    using forms::TextProperty;
    static const QList<forms::ComponentText> table{
        {{}, TextProperty::Caption,
         {"Detalhes Documentos Cargas Expedidas", "Detalles Documentos Cargas Despachadas",
          "Shipped Load Documents"}},
        {"Lbl_Romaneio", TextProperty::Caption, {"Romaneio", "Hoja de carga", "Load"}},
        {"Lbl_DataEntrega", TextProperty::Caption, {"Data Entrega", "Fecha Entrega", "Delivery Date"}},
        {"Lbl_Data", TextProperty::Caption, {"Data", "Fecha", "Date"}},
        {"Lbl_RegiaoVenda", TextProperty::Caption, {"Região Venda", "Región Venta", "Sales Region"}},
        {"Lbl_Transporte", TextProperty::Caption, {"Transporte", "Transporte", "Transport"}},
        {"Lbl_Transportadora", TextProperty::Caption, {"Transportadora", "Transportista", "Carrier"}},
        {"Lbl_Placa", TextProperty::Caption, {"Placa Veículo", "Matrícula Vehículo", "Vehicle Plate"}},
    };
    return table;
}

// True only when the value converts to a number equal to 1. For example "1" and "1.0" give true;
// null, 0 and "S" give false.
bool isOne(const QVariant& v)
{
    bool ok = false;
    // A null value skips the conversion, so ok stays false.
    const double d = v.isNull() ? 0 : v.toDouble(&ok);
    return ok && d == 1;
}

} // namespace

TF_ConsultaCargasExpedidasDetalhe::TF_ConsultaCargasExpedidasDetalhe(TF_ConsultaCargasExpedidas& consulta,
                                                                     QWidget* parent)
    : TF_Single_Form5(parent), m_consulta(consulta)
{
    setObjectName(QStringLiteral("F_ConsultaCargasExpedidasDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Documentos Cargas Expedidas"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    resize(1000, 560);

    // Every open of the query, the reopen in FormShow included, ends in Qr_NotaSaidaAfterOpen.
    Qr_NotaSaida.sql().setLines(cargas::notaSaidaStatement());
    Qr_NotaSaida.afterOpen = [this](db::Query&) { Qr_NotaSaidaAfterOpen(); };

    // Both builders create the panels (Pnl_Top, Pnl_Client) that the layout below adds, so they
    // must run first.
    buildHeader();
    buildGrid();
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Pnl_Top);
    // Stretch 1 gives the grid panel all extra height; the header keeps its natural height.
    layout->addWidget(Pnl_Client, 1);
}

TF_ConsultaCargasExpedidasDetalhe::~TF_ConsultaCargasExpedidasDetalhe()
{
    // The grid is freed after the query: unlink it first.
    View_NotaSaida->setDataSet(nullptr);
}

// Puts seven label/value pairs on a grid layout of three rows, in the column pairs 0–1, 2–3 and
// 4–5; column 6 stretches so the pairs stay packed to the left. The values are bound to the
// parent's DS_Romaneio and follow its current row.
void TF_ConsultaCargasExpedidasDetalhe::buildHeader()
{
    Pnl_Top = new QWidget(clientArea());
    Pnl_Top->setObjectName(QStringLiteral("Pnl_Top"));
    auto* g = new QGridLayout(Pnl_Top);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(3);

    const TDataSource source = m_consulta.DS_Romaneio;
    auto pair = [&](const char* labelName, const char* caption, const char* field, TDBText*& text, int row,
                    int column) {
        auto* label = new QLabel(QString::fromUtf8(caption), Pnl_Top);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text = new TDBText(Pnl_Top);
        // The value's name is the label's name with its first four characters ("Lbl_") dropped:
        // Lbl_Placa becomes DBText_Placa.
        text->setObjectName(QStringLiteral("DBText_") + QString::fromLatin1(labelName).mid(4));
        QFont f = text->font();
        f.setBold(true);
        text->setFont(f);
        QPalette p = text->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 128));
        text->setPalette(p);
        // Values in the first column pair get a minimum width of 90, the others 80.
        text->setMinimumWidth(column == 0 ? 90 : 80);
        text->setDataField(source, QString::fromLatin1(field));
        g->addWidget(label, row, column);
        g->addWidget(text, row, column + 1);
    };
    pair("Lbl_Romaneio", "Romaneio", "SEQUENCIAL_ROMANEIO", DBText_Romaneio, 0, 0);
    pair("Lbl_DataEntrega", "Data Entrega", "DATA_ENTREGA", DBText_DataEntrega, 1, 0);
    // Data is the only pair in columns 2–3, beside Data Entrega on row 1.
    pair("Lbl_Data", "Data", "DATA", DBText_Data, 1, 2);
    pair("Lbl_RegiaoVenda", "Região Venda", "DESCRICAO_REGIAO_VENDA", DBText_RegiaoVenda, 2, 0);
    pair("Lbl_Transporte", "Transporte", "DESCRICAO_TIPO_TRANSPORTE", DBText_Transporte, 0, 4);
    pair("Lbl_Transportadora", "Transportadora", "DESCRICAO_TRANSPORTADORA", DBText_Transportadora, 1, 4);
    pair("Lbl_Placa", "Placa Veículo", "PLACA_VEICULO", DBText_Placa, 2, 4);
    g->setColumnStretch(6, 1);
}

// Creates the grid with one banded view and its level, adds band 0 "Nota Saída" and band 1 "CTe",
// adds one column per kColumns entry and binds the view to Qr_NotaSaida last.
void TF_ConsultaCargasExpedidasDetalhe::buildGrid()
{
    Pnl_Client = new QWidget(clientArea());
    Pnl_Client->setObjectName(QStringLiteral("Pnl_Client"));
    auto* layout = new QVBoxLayout(Pnl_Client);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid_NotaSaida = new grid::TcxGrid(Pnl_Client);
    Grid_NotaSaida->setObjectName(QStringLiteral("Grid_NotaSaida"));
    layout->addWidget(Grid_NotaSaida);
    View_NotaSaida = Grid_NotaSaida->addBandedTableView(kView, QStringLiteral("Lvl_NotaSaida"));
    Lvl_NotaSaida = Grid_NotaSaida->level(0);
    View_NotaSaida->addBand(QStringLiteral("Nota Saída"));
    View_NotaSaida->addBand(QStringLiteral("CTe"));

    for (const DetailColumn& c : kColumns) {
        const QString field = QString::fromLatin1(c.field);
        grid::TcxColumnDef def;
        // For example band 0 with ORDEM_CARREGAMENTO gives "View_NotaSaidaNS_ORDEM_CARREGAMENTO",
        // the name FormShow looks up.
        def.Name = kView + (c.band == 0 ? QStringLiteral("NS_") : QStringLiteral("CTe_")) + field;
        def.Caption = QString::fromUtf8(c.caption);
        def.FieldName = field;
        def.Band = c.band;
        def.Width = c.width;
        def.HeaderAlignment = Qt::AlignCenter;
        // CTE_VALOR_TOTAL is the only hidden column.
        def.Visible = field != QLatin1String("CTE_VALOR_TOTAL");
        // Each band's total column gets a footer sum. The note total sums the field
        // VALOR_TOTAL_NOTA and the CTe total sums the hidden CTE_VALOR_TOTAL, not their own
        // fields.
        if (field == QLatin1String("VALOR_TOTAL")) {
            def.Summary = grid::TcxSummaryKind::skSum;
            def.SummaryFormat = kFooter;
            def.SummaryFieldName = QStringLiteral("VALOR_TOTAL_NOTA");
        } else if (field == QLatin1String("VALOR_TOTAL_CTE")) {
            def.Summary = grid::TcxSummaryKind::skSum;
            def.SummaryFormat = kFooter;
            def.SummaryFieldName = QStringLiteral("CTE_VALOR_TOTAL");
        }
        View_NotaSaida->addColumn(def);
    }
    View_NotaSaida->setEditing(false);
    View_NotaSaida->setFooterVisible(true);
    View_NotaSaida->setGroupByBoxVisible(false);
    View_NotaSaida->setHeaderAutoHeight(true);
    View_NotaSaida->setStyles(m_consulta.Main_StyleRepository.Default2);
    View_NotaSaida->setDataSet(&Qr_NotaSaida);
}

// Spontaneous shows, such as the window system restoring the window, are ignored. FormShow, and
// with it the query reopen, runs only when the program itself shows the dialog.
void TF_ConsultaCargasExpedidasDetalhe::showEvent(QShowEvent* event)
{
    TF_Single_Form5::showEvent(event);
    if (event->spontaneous())
        return;
    // The reject is queued rather than called here, so the dialog closes after the current show
    // event has finished.
    if (!guarded([this] { FormShow(); }))
        // The error has been shown: the screen closes and its creator frees it.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// The order column's caption and width follow the configuration: a value of 1 gives "Ordem
// Carregamento" with width 100, anything else gives "Ordem Embarque" with width 70. Errors from
// ValorConfiguracao or the query reach showEvent's guarded call.
void TF_ConsultaCargasExpedidasDetalhe::FormShow()
{
    grid::TcxGridColumn* ordem = View_NotaSaida->columnByName(kView + QStringLiteral("NS_ORDEM_CARREGAMENTO"));
    if (isOne(ValorConfiguracao(QStringLiteral("ORDEM_CARREGAMENTO_ROMANEIO")))) {
        ordem->setCaption(QStringLiteral("Ordem Carregamento"));
        ordem->setWidth(100);
    } else {
        ordem->setCaption(QStringLiteral("Ordem Embarque"));
        ordem->setWidth(70);
    }
    // The parameter is set while the query is closed, so the reopen reads the load that is current
    // in the parent now.
    Qr_NotaSaida.close();
    Qr_NotaSaidaBeforeOpen();
    Qr_NotaSaida.open();
    // The window is maximized only after the data has loaded.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Takes the load key from the parent's current Qr_Romaneio row, as a float.
void TF_ConsultaCargasExpedidasDetalhe::Qr_NotaSaidaBeforeOpen()
{
    Qr_NotaSaida.paramByName(QStringLiteral("SEQUENCIAL_ROMANEIO"))
        .setAsFloat(m_consulta.Qr_Romaneio.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asFloat());
}

// Gives kMoney to every column whose field is in kMoneyFields, searching the view's display order;
// columns that already have that format are left untouched. Footer formats stay kFooter.
void TF_ConsultaCargasExpedidasDetalhe::Qr_NotaSaidaAfterOpen()
{
    for (const char* field : kMoneyFields) {
        for (grid::TcxGridColumn* column : View_NotaSaida->displayOrder())
            if (column->fieldName() == QLatin1String(field) && column->displayFormat() != kMoney)
                column->setDisplayFormat(kMoney);
    }
}

void TF_ConsultaCargasExpedidasDetalhe::applyLanguage(int language)
{
    // The base class applies its texts first, then this form's own captions override them.
    TF_Single_Form5::applyLanguage(language);
    forms::applyTexts(this, texts(), language);
}
