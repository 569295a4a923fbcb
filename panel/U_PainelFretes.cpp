/*
 * Implements the freight panel form and its link from the shipped-loads consultation. On first
 * show, or after setFiltro, B_LocalizaClick reads the loads for the filter fields into m_painel.
 * mostrar then renders it into the summary, loads and comparison tables, three charts and the
 * alert list. A click on a carrier or month row or on a chart element narrows the alerts through
 * filtrarAlertas, and three combos narrow them further. Print, PDF, XLSX and CSV all render
 * m_painel as last built, while PainelNaConsulta opens the panel from the consultation's grid menu
 * or F9 with that form's filter.
 */
#include "U_PainelFretes.h"

#include "PainelFretesPdf.h"
#include "PainelFretesPlanilha.h"

#include "DateEdit.h"
#include "DetalheDaCarga.h"
#include "NumEdit.h"
#include "U_ConsultaCargasExpedidas.h"

#include "db/engine/DayCount.h"
#include "core/SharedRoutines.h"
#include "grid/CxGrid.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "lookup/C_PesquisaGlobal5.h"
#include "lookup/SharedLookups.h"

#include <QAction>
#include <QComboBox>
#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

QPointer<TF_PainelFretes> F_PainelFretes;

namespace {

using painel::Grafico;

// Texts keyed by object name and property, in Portuguese, Spanish and English, which applyLanguage
// applies through forms::applyTexts.
const QList<forms::ComponentText>& texts()
{
    using forms::TextProperty;
    static const QList<forms::ComponentText> table{
        {{}, TextProperty::Caption, {"Painel de Fretes", "Panel de Fletes", "Freight Panel"}},
        {"Lbl_Empresa", TextProperty::Caption, {"Empresa", "Empresa", "Company"}},
        {"Lbl_Data", TextProperty::Caption, {"Data", "Fecha", "Date"}},
        {"Lbl_CaptionTransportadora", TextProperty::Caption, {"Transportadora", "Transportista", "Carrier"}},
        {"Lbl_CaptionVeiculo", TextProperty::Caption, {"Veículo", "Vehículo", "Vehicle"}},
        {"b_imprime", TextProperty::Hint, {"Imprimir o painel", "Imprimir el panel", "Print the panel"}},
        {"B_Pdf", TextProperty::Hint, {"Gravar o painel em PDF", "Guardar el panel en PDF", "Save the panel as PDF"}},
        {"B_Csv",
         TextProperty::Hint,
         {"Exportar as tabelas do painel para CSV", "Exportar las tablas del panel a CSV",
          "Export the panel's tables to CSV"}},
        {"B_Planilha", TextProperty::Caption, {"&Planilha", "&Planilla", "S&heet"}},
        {"B_Planilha",
         TextProperty::Hint,
         {"Exportar o painel para planilha (.xlsx)", "Exportar el panel a planilla (.xlsx)",
          "Export the panel to a spreadsheet (.xlsx)"}},
        {"B_TodosAlertas", TextProperty::Caption, {"Todos os alertas", "Todas las alertas", "All alerts"}},
    };
    return table;
}

// Captions of the tables in the three languages.
QStringList titulosResumo(const QString& primeira, int l)
{
    // Sixteen captions per language; with `primeira` in front they make the 17 columns that
    // mostrar sets and linhaResumo fills. `l` must be 0 to 2, as indice returns.
    static const char* const t[3][16] = {
        {"Cargas", "Capacidade (t)", "Peso (t)", "%Ocupação", "Valor Carga", "Frete Terceiros", "Frete Pago",
         "Diferença", "% Frete s/ NF", "Frete R$/Ton", "Custo Frota Própria", "Sem Capacidade", "Km", "Entregas",
         "Frete R$/km", "Frete R$/Entrega"},
        {"Cargas", "Capacidad (t)", "Peso (t)", "%Ocupación", "Valor Carga", "Flete Terceros", "Flete Pagado",
         "Diferencia", "% Flete s/ NF", "Flete R$/Ton", "Costo Flota Propia", "Sin Capacidad", "Km", "Entregas",
         "Flete R$/km", "Flete R$/Entrega"},
        {"Loads", "Capacity (t)", "Weight (t)", "%Occupancy", "Goods Value", "Hired Freight", "Paid Freight",
         "Difference", "% Freight/Goods", "Freight R$/t", "Own Fleet Cost", "No Capacity", "Km", "Deliveries",
         "Freight R$/km", "Freight R$/Delivery"},
    };
    QStringList r{primeira};
    for (const char* s : t[l])
        r << QString::fromUtf8(s);
    return r;
}

// Maps the form's language 1, 2 or 3 to rows 0, 1 or 2 (Portuguese, Spanish, English). Any other
// value, such as 0 or 7, falls back to Portuguese.
int indice(int language)
{
    return language >= 1 && language <= 3 ? language - 1 : 0;
}

// Picks one of the three literals through indice and decodes it as UTF-8.
QString traduz(int language, const char* pt, const char* es, const char* en)
{
    const char* const t[3] = {pt, es, en};
    return QString::fromUtf8(t[indice(language)]);
}

// Every panel table is read-only, selects whole rows one at a time and shows no row numbers.
QTableWidget* novaTabela(QWidget* parent, const QString& name)
{
    auto* t = new QTableWidget(parent);
    t->setObjectName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(20);
    t->setAlternatingRowColors(true);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Fills a table of plain text rows. Cells beyond a row's length come out empty. Column 0 of row r
// keeps chaves[r] under Qt::UserRole only where such a key exists. Passing fewer keys than rows
// therefore leaves the last rows (the total) without data, which the click handlers treat as "not
// a group". Row ultimaNegrito is bold, and -1 bolds none.
void preencher(QTableWidget* t, const std::vector<QStringList>& linhas, const QStringList& chaves, int ultimaNegrito)
{
    t->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            auto* item = new QTableWidgetItem(linhas[size_t(r)].value(c));
            item->setTextAlignment(Qt::AlignVCenter | (c == 0 ? Qt::AlignLeft : Qt::AlignRight));
            if (c == 0 && r < chaves.size())
                item->setData(Qt::UserRole, chaves[r]);
            if (r == ultimaNegrito) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            t->setItem(r, c, item);
        }
    t->resizeColumnsToContents();
}

// Display text of one summary row in titulosResumo's order: tonnes through textoTon, percentages
// through textoPercentual, money and km through textoValor, and counts as plain integers.
QStringList linhaResumo(const painel::Resumo& r)
{
    using namespace painel;
    return {r.rotulo,
            QString::number(r.cargas),
            textoTon(r.capacidadeTon),
            textoTon(r.pesoTon),
            textoPercentual(r.ocupacao),
            textoValor(r.valorCarga),
            textoValor(r.valorFrete),
            textoValor(r.valorPago),
            textoValor(r.diferenca),
            textoPercentual(r.percentualFrete),
            textoValor(r.freteTon),
            textoValor(r.custoFrota),
            QString::number(r.semCapacidade),
            textoValor(r.kmRodado),
            QString::number(r.entregas),
            textoValor(r.freteKm),
            textoValor(r.freteEntrega)};
}

// A cell that sorts by the figure behind its text.
class ItemOrdenavel : public QTableWidgetItem {
public:
    // The sort key goes under Qt::UserRole + 1 so it does not collide with the record index that
    // preencherOrdenavel stores under Qt::UserRole in column 0.
    ItemOrdenavel(const QString& texto, const QVariant& chave) : QTableWidgetItem(texto)
    {
        setData(Qt::UserRole + 1, chave);
    }
    // If either key is text, the comparison is locale-aware; otherwise both keys compare as
    // numbers. So 980 sorts before 1200.5, although as text "980" would come after "1200". A key
    // that does not convert to a number counts as 0.
    bool operator<(const QTableWidgetItem& outro) const override
    {
        const QVariant a = data(Qt::UserRole + 1), b = outro.data(Qt::UserRole + 1);
        if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
            return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
        return a.toDouble() < b.toDouble();
    }
};

// Fills a sortable list: each row's cells as (text, sort key); `linha` of a
// row's first cell keeps `dado` (Qt::UserRole).
void preencherOrdenavel(QTableWidget* t, const std::vector<std::vector<std::pair<QString, QVariant>>>& linhas,
                        const std::vector<int>& dados, const std::vector<int>& aEsquerda)
{
    // Sorting is switched off while filling, because a sorting QTableWidget re-sorts as items are
    // set and rows would move under the loop. It is switched back on once every cell is in.
    t->setSortingEnabled(false);
    t->clearContents();
    // Each entry of `linhas` must hold at least columnCount() cells, and `dados` needs one entry
    // per row, since both are indexed without checks.
    t->setRowCount(int(linhas.size()));
    for (int r = 0; r < int(linhas.size()); ++r)
        for (int c = 0; c < t->columnCount(); ++c) {
            const auto& celula = linhas[size_t(r)][size_t(c)];
            auto* item = new ItemOrdenavel(celula.first, celula.second);
            // Columns listed in aEsquerda are left-aligned; all others are right-aligned.
            const bool esquerda = std::find(aEsquerda.begin(), aEsquerda.end(), c) != aEsquerda.end();
            item->setTextAlignment(Qt::AlignVCenter | (esquerda ? Qt::AlignLeft : Qt::AlignRight));
            // Column 0 keeps the caller's record index (a load or an alert position), so a
            // double-click still finds the right record after the user re-sorts.
            if (c == 0)
                item->setData(Qt::UserRole, dados[size_t(r)]);
            t->setItem(r, c, item);
        }
    t->setSortingEnabled(true);
    t->resizeColumnsToContents();
}

QLabel* captionLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Every chart view is antialiased and at least 220 pixels high.
QChartView* novaVista(QWidget* parent, const QString& name)
{
    auto* v = new QChartView(parent);
    v->setObjectName(name);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(220);
    return v;
}

}  // namespace

TF_PainelFretes::TF_PainelFretes(QWidget* parent) : TF_Consult_Form5(parent)
{
    setObjectName(QStringLiteral("F_PainelFretes"));
    setWindowTitle(QStringLiteral("Painel de Fretes"));
    resize(1280, 860);

    // The company list comes from the same statement the consultation uses.
    Q_Empresa.sql().setLines(TF_ConsultaCargasExpedidas::empresaStatement());

    b_detalhe->hide();
    b_imprime->setToolTip(QStringLiteral("Imprimir o painel"));
    // Each button handler runs inside guarded, as the F3, chart and double-click handlers also do.
    connect(b_imprime, &QToolButton::clicked, this, [this] { guarded([this] { b_imprimeClick(); }); });
    B_Planilha = addToolButton(QStringLiteral("B_Planilha"), 139, QStringLiteral("&Planilha"),
                               QStringLiteral("Exportar o painel para planilha (.xlsx)"));
    connect(B_Planilha, &QToolButton::clicked, this, [this] { guarded([this] { B_PlanilhaClick(); }); });
    // Moves the print button to 204, between the positions passed for B_Planilha (139) and B_Pdf
    // (269).
    b_imprime->move(204, b_imprime->y());
    B_Pdf = addToolButton(QStringLiteral("B_Pdf"), 269, QStringLiteral("P&DF"),
                          QStringLiteral("Gravar o painel em PDF"));
    connect(B_Pdf, &QToolButton::clicked, this, [this] { guarded([this] { B_PdfClick(); }); });
    B_Csv = addToolButton(QStringLiteral("B_Csv"), 334, QStringLiteral("&CSV"),
                          QStringLiteral("Exportar as tabelas do painel para CSV"));
    connect(B_Csv, &QToolButton::clicked, this, [this] { guarded([this] { B_CsvClick(); }); });

    // The filter panel must exist before buildBody runs, because buildBody puts Pn_Top at the top
    // of the form's layout.
    buildFilterPanel();
    buildBody();
}

TF_PainelFretes::~TF_PainelFretes()
{
    // Empties the company combo's list source, detaching it from DS_Empresa, which
    // buildFilterPanel set.
    cmbEmpresa->setListSource({}, {}, {});
}

// Lays the filters on a grid. The company spans columns 1 to 3 in row 0 and the two dates sit in
// row 1, with a 24-pixel gap in column 4. Carrier and vehicle go in columns 5 and 6 and the
// tolerance label spans both rows of column 7. A stretching column 8 keeps everything packed to
// the left.
void TF_PainelFretes::buildFilterPanel()
{
    Pn_Top = new QWidget(clientArea());
    Pn_Top->setObjectName(QStringLiteral("Pn_Top"));
    auto* g = new QGridLayout(Pn_Top);
    g->setContentsMargins(8, 6, 8, 6);

    cmbEmpresa = new TDBLookupComboBox(Pn_Top);
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(320);
    cmbEmpresa->setListSource(DS_Empresa, QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("RAZAO_SOCIAL"));
    EdtDataInicial = new TcxDateEdit(Pn_Top);
    EdtDataInicial->setObjectName(QStringLiteral("EdtDataInicial"));
    EdtDataFinal = new TcxDateEdit(Pn_Top);
    EdtDataFinal->setObjectName(QStringLiteral("EdtDataFinal"));
    for (TcxDateEdit* e : {EdtDataInicial, EdtDataFinal})
        e->setFixedWidth(110);
    Edt_Transportadora = new TNumEdit(Pn_Top);
    Edt_Transportadora->setObjectName(QStringLiteral("Edt_Transportadora"));
    Edt_Veiculo = new TNumEdit(Pn_Top);
    Edt_Veiculo->setObjectName(QStringLiteral("Edt_Veiculo"));
    // Carrier and vehicle are whole codes: right-aligned, with no decimals and no thousands
    // separator.
    for (TNumEdit* e : {Edt_Transportadora, Edt_Veiculo}) {
        e->setAlignment(taRightJustify);
        e->setDecimals(0);
        e->setShowSeparator(false);
        e->setFixedWidth(90);
    }
    // F3 searches a carrier or a vehicle as the consultation's fields do.
    Edt_Transportadora->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        // Only F3 starts a search and the key is left unchanged; the third argument of pesquisar
        // is passed as given (1 for carriers, 3 for vehicles).
        if (key == Qt::Key_F3)
            guarded([this] {
                pesquisar(Edt_Transportadora, TF_ConsultaCargasExpedidas::transportadoraListStatement(), 1);
            });
    };
    Edt_Veiculo->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F3)
            guarded([this] { pesquisar(Edt_Veiculo, TF_ConsultaCargasExpedidas::veiculoListStatement(), 3); });
    };
    Lbl_Tolerancias = new QLabel(Pn_Top);
    Lbl_Tolerancias->setObjectName(QStringLiteral("Lbl_Tolerancias"));

    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_Empresa"), QStringLiteral("Empresa")), 0, 0);
    g->addWidget(cmbEmpresa, 0, 1, 1, 3);
    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_Data"), QStringLiteral("Data")), 1, 0);
    g->addWidget(EdtDataInicial, 1, 1);
    g->addWidget(EdtDataFinal, 1, 2);
    g->setColumnMinimumWidth(4, 24);
    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_CaptionTransportadora"), QStringLiteral("Transportadora")), 0,
                 5);
    g->addWidget(Edt_Transportadora, 0, 6);
    g->addWidget(captionLabel(Pn_Top, QStringLiteral("Lbl_CaptionVeiculo"), QStringLiteral("Veículo")), 1, 5);
    g->addWidget(Edt_Veiculo, 1, 6);
    g->addWidget(Lbl_Tolerancias, 0, 7, 2, 1);
    g->setColumnStretch(8, 1);
    setTabOrder(cmbEmpresa, EdtDataInicial);
    setTabOrder(EdtDataInicial, EdtDataFinal);
    setTabOrder(EdtDataFinal, Edt_Transportadora);
    setTabOrder(Edt_Transportadora, Edt_Veiculo);
}

// Focuses the field, then opens the global search on `lista` with campoInicial passed through
// twice. A null result leaves the field as it was; any code returned is stored as a double.
void TF_PainelFretes::pesquisar(TNumEdit* campo, const QString& lista, int campoInicial)
{
    campo->setFocus();
    const QVariant codigo = lookup::pesquisaGlobal5().Open(lista, 1, campoInicial, campoInicial, pgWordSearch,
                                                           QString());
    if (!codigo.isNull())
        campo->setValue(codigo.toDouble());
}

void TF_PainelFretes::buildBody()
{
    auto* split = new QSplitter(Qt::Vertical, clientArea());
    split->setObjectName(QStringLiteral("Spl_Painel"));

    Pg_Resumo = new QTabWidget(split);
    Pg_Resumo->setObjectName(QStringLiteral("Pg_Resumo"));
    Grid_Transportadoras = novaTabela(Pg_Resumo, QStringLiteral("Grid_Transportadoras"));
    Grid_Meses = novaTabela(Pg_Resumo, QStringLiteral("Grid_Meses"));
    Grid_Veiculos = novaTabela(Pg_Resumo, QStringLiteral("Grid_Veiculos"));
    Grid_Cargas = novaTabela(Pg_Resumo, QStringLiteral("Grid_Cargas"));
    Grid_Comparacao = novaTabela(Pg_Resumo, QStringLiteral("Grid_Comparacao"));
    // The tab order set here fixes the indexes 0 to 5 that applyLanguage renames, so a tab added
    // or moved must be renamed there too.
    Pg_Resumo->addTab(Grid_Transportadoras, QStringLiteral("Transportadoras"));
    Pg_Resumo->addTab(Grid_Meses, QStringLiteral("Meses"));
    Pg_Resumo->addTab(Grid_Veiculos, QStringLiteral("Veículos"));
    Pg_Resumo->addTab(Grid_Cargas, QStringLiteral("Cargas"));
    Pg_Resumo->addTab(Grid_Comparacao, QStringLiteral("Comparação"));
    // Column 0's Qt::UserRole holds the load's index in m_painel.cargas, set by mostrarCargas, so
    // the right load opens even after sorting.
    connect(Grid_Cargas, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (QTableWidgetItem* i = Grid_Cargas->item(row, 0))
            guarded([&] { abrirDetalhe(i->data(Qt::UserRole).toInt()); });
    });
    // Only rows carrying a key react: the total row has no Qt::UserRole data, so clicking it
    // changes nothing. A carrier row filters the alerts just as a click on the carrier chart does.
    connect(Grid_Transportadoras, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (QTableWidgetItem* i = Grid_Transportadoras->item(row, 0); i && i->data(Qt::UserRole).isValid())
            filtrarAlertas(Grafico::FreteTon, i->data(Qt::UserRole).toString());
    });
    // Same for months: a month row filters the alerts like a click on the month chart.
    connect(Grid_Meses, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (QTableWidgetItem* i = Grid_Meses->item(row, 0); i && i->data(Qt::UserRole).isValid())
            filtrarAlertas(Grafico::Meses, i->data(Qt::UserRole).toString());
    });

    // The charts on a page of their own: the carriers down the left at full
    // height, the months and the occupancy bands on the right, each wide
    // enough for a year of months and whole carrier names.
    Pn_Graficos = new QWidget(Pg_Resumo);
    Pn_Graficos->setObjectName(QStringLiteral("Pn_Graficos"));
    auto* h = new QGridLayout(Pn_Graficos);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    Chart_FreteTon = novaVista(Pn_Graficos, QStringLiteral("Chart_FreteTon"));
    Chart_Meses = novaVista(Pn_Graficos, QStringLiteral("Chart_Meses"));
    Chart_Ocupacao = novaVista(Pn_Graficos, QStringLiteral("Chart_Ocupacao"));
    // The carrier chart spans both rows of column 0, and the two columns share the width 2 to 3.
    h->addWidget(Chart_FreteTon, 0, 0, 2, 1);
    h->addWidget(Chart_Meses, 0, 1);
    h->addWidget(Chart_Ocupacao, 1, 1);
    h->setColumnStretch(0, 2);
    h->setColumnStretch(1, 3);
    Pg_Resumo->addTab(Pn_Graficos, QStringLiteral("Gráficos"));

    auto* alertas = new QWidget(split);
    alertas->setObjectName(QStringLiteral("Pn_Alertas"));
    auto* v = new QVBoxLayout(alertas);
    v->setContentsMargins(6, 2, 6, 2);
    auto* linha = new QHBoxLayout;
    Lbl_Alertas = new QLabel(alertas);
    Lbl_Alertas->setObjectName(QStringLiteral("Lbl_Alertas"));
    QFont bold = Lbl_Alertas->font();
    bold.setBold(true);
    Lbl_Alertas->setFont(bold);
    B_TodosAlertas = new QToolButton(alertas);
    B_TodosAlertas->setObjectName(QStringLiteral("B_TodosAlertas"));
    B_TodosAlertas->setText(QStringLiteral("Todos os alertas"));
    // Starts disabled; mostrarAlertas enables it only while a chart or row filter is on.
    B_TodosAlertas->setEnabled(false);
    connect(B_TodosAlertas, &QToolButton::clicked, this, [this] { B_TodosAlertasClick(); });
    Cmb_TipoAlerta = new QComboBox(alertas);
    Cmb_TipoAlerta->setObjectName(QStringLiteral("Cmb_TipoAlerta"));
    Cmb_TipoAlerta->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Cmb_TransportadoraAlerta = new QComboBox(alertas);
    Cmb_TransportadoraAlerta->setObjectName(QStringLiteral("Cmb_TransportadoraAlerta"));
    Cmb_TransportadoraAlerta->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Cmb_MesAlerta = new QComboBox(alertas);
    Cmb_MesAlerta->setObjectName(QStringLiteral("Cmb_MesAlerta"));
    // Refilling the combos fires currentIndexChanged. m_preenchendo keeps those changes from
    // rebuilding the list each time; mostrar rebuilds it once afterwards.
    for (QComboBox* c : {Cmb_TipoAlerta, Cmb_TransportadoraAlerta, Cmb_MesAlerta})
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_preenchendo)
                mostrarAlertas();
        });
    linha->addWidget(Lbl_Alertas, 1);
    linha->addWidget(Cmb_TipoAlerta);
    linha->addWidget(Cmb_TransportadoraAlerta);
    linha->addWidget(Cmb_MesAlerta);
    linha->addWidget(B_TodosAlertas);
    v->addLayout(linha);
    Grid_Alertas = novaTabela(alertas, QStringLiteral("Grid_Alertas"));
    // Here Qt::UserRole holds a position in m_painel.alertas, because mostrarAlertas passes
    // m_alertasVisiveis. The alert's carga index then leads to the load.
    connect(Grid_Alertas, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (QTableWidgetItem* i = Grid_Alertas->item(row, 0))
            guarded([&] { abrirDetalhe(m_painel.alertas[size_t(i->data(Qt::UserRole).toInt())].carga); });
    });
    v->addWidget(Grid_Alertas, 1);

    // The tabs take three parts of the height and the alerts two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Pn_Top);
    layout->addWidget(split, 1);
}

// Opens the company query if it is closed, so setKeyValue can find the company. It then copies the
// filter into the fields and sets m_filtroDado, so FormShow keeps these values instead of applying
// the defaults.
void TF_PainelFretes::setFiltro(const cargas::FiltroRomaneio& f)
{
    if (!Q_Empresa.active())
        Q_Empresa.open();
    cmbEmpresa->setKeyValue(f.codigoEmpresa);
    EdtDataInicial->setDate(f.dataInicial);
    EdtDataFinal->setDate(f.dataFinal);
    Edt_Transportadora->setValue(f.sequencialTransportadora);
    Edt_Veiculo->setValue(f.codigoVeiculo);
    m_filtroDado = true;
}

// Reads the filter back from the fields: the company from the combo's key as a double, and the
// dates as the date edits' day numbers.
cargas::FiltroRomaneio TF_PainelFretes::filtro() const
{
    cargas::FiltroRomaneio f;
    f.sequencialTransportadora = Edt_Transportadora->Value();
    f.dataInicial = EdtDataInicial->Date();
    f.dataFinal = EdtDataFinal->Date();
    f.codigoEmpresa = cmbEmpresa->KeyValue().toDouble();
    f.codigoVeiculo = Edt_Veiculo->Value();
    return f;
}

// Spontaneous show events come from the window system, so only a show requested by the application
// runs FormShow. m_shown limits that to the first one.
void TF_PainelFretes::showEvent(QShowEvent* event)
{
    TF_Consult_Form5::showEvent(event);
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        guarded([this] { FormShow(); });
    }
}

void TF_PainelFretes::FormShow()
{
    if (!m_filtroDado) {
        // Opened by itself: the current company, from the first day of the
        // server's month to its day.
        Q_Empresa.close();
        // Closing and reopening the query reloads the company list before the current company is
        // selected.
        Q_Empresa.open();
        cmbEmpresa->setKeyValue(EmpresaAtual());
        const QDate hoje = db::fromDayCount(DataHoraServidor()).date();
        // A server date on the 17th of a month gives a period from the 1st to the 17th of that
        // month.
        EdtDataInicial->setDate(db::toDayCount(QDate(hoje.year(), hoje.month(), 1)));
        EdtDataFinal->setDate(db::toDayCount(hoje));
    }
    // The search runs in either case, so the panel always opens filled.
    B_LocalizaClick();
}

// The base search runs first, and an invalid period stops here with m_painel unchanged. Otherwise
// the panel is built from the loads and tolerances, given its header, and compared with the
// earlier periods. m_filtrado is reset because a chart or row filter kept from the previous data
// could name a key that no longer exists.
void TF_PainelFretes::B_LocalizaClick()
{
    TF_Consult_Form5::B_LocalizaClick();
    if (!ValidarPeriodo(EdtDataInicial, EdtDataFinal, EdtDataInicial->Date(), EdtDataFinal->Date()))
        return;
    gui::HourglassCursor hourglass;
    const cargas::FiltroRomaneio f = filtro();
    m_painel = painel::montarPainel(painel::lerCargas(f), painel::lerTolerancias(), f.dataInicial, f.dataFinal);
    m_painel.cabecalho = cabecalho();
    painel::compararComAnteriores(m_painel, f);
    m_filtrado = false;
    mostrar();
}

// Renders all of m_painel in the current language: the tolerance label, the three summary tables,
// loads, comparison, charts, alert combos and alert list.
void TF_PainelFretes::mostrar()
{
    const int l = indice(m_language);
    const painel::Tolerancias& t = m_painel.tolerancias;
    Lbl_Tolerancias->setText(
        traduz(m_language, "Tolerância: R$ %1 ou %2% do frete\nOcupação mínima: %3%",
               "Tolerancia: R$ %1 o %2% del flete\nOcupación mínima: %3%",
               "Tolerance: R$ %1 or %2% of freight\nMinimum occupancy: %3%")
            .arg(painel::textoValor(t.valor), painel::textoValor(t.percentual), painel::textoValor(t.ocupacaoMinima)));
    Lbl_Tolerancias->setToolTip(painel::textoTolerancias(t));

    Grid_Transportadoras->setColumnCount(17);
    Grid_Transportadoras->setHorizontalHeaderLabels(
        titulosResumo(traduz(m_language, "Transportadora", "Transportista", "Carrier"), l));
    Grid_Meses->setColumnCount(17);
    Grid_Meses->setHorizontalHeaderLabels(titulosResumo(traduz(m_language, "Mês", "Mes", "Month"), l));
    Grid_Veiculos->setColumnCount(17);
    Grid_Veiculos->setHorizontalHeaderLabels(titulosResumo(traduz(m_language, "Placa", "Placa", "Plate"), l));
    std::vector<QStringList> linhas;
    QStringList chaves;
    // Carrier and month rows carry their keys for the click filters. Vehicle rows get none, and
    // the vehicles table has no click handler.
    for (const painel::Resumo& r : m_painel.transportadoras) {
        linhas.push_back(linhaResumo(r));
        chaves << r.chave;
    }
    linhas.push_back(linhaResumo(m_painel.total));
    preencher(Grid_Transportadoras, linhas, chaves, int(linhas.size()) - 1);
    linhas.clear();
    chaves.clear();
    for (const painel::Resumo& r : m_painel.meses) {
        linhas.push_back(linhaResumo(r));
        chaves << r.chave;
    }
    linhas.push_back(linhaResumo(m_painel.total));
    preencher(Grid_Meses, linhas, chaves, int(linhas.size()) - 1);
    linhas.clear();
    for (const painel::Resumo& r : m_painel.veiculos)
        linhas.push_back(linhaResumo(r));
    linhas.push_back(linhaResumo(m_painel.total));
    // Each summary ends with the panel total, which preencher makes bold.
    preencher(Grid_Veiculos, linhas, {}, int(linhas.size()) - 1);
    mostrarCargas();
    mostrarComparacao();

    // Chart clicks reach filtrarAlertas inside guarded.
    const painel::CliqueGrafico clique = [this](Grafico g, const QString& chave) {
        guarded([&] { filtrarAlertas(g, chave); });
    };
    // Each chart is rebuilt from the new panel. setChart hands the new chart to the view but does
    // not delete the old one, so it is deleted here once the view has switched.
    for (auto [vista, grafico] : {std::pair{Chart_FreteTon, Grafico::FreteTon}, std::pair{Chart_Meses, Grafico::Meses},
                                  std::pair{Chart_Ocupacao, Grafico::Ocupacao}}) {
        QChart* antigo = vista->chart();
        vista->setChart(painel::criarGrafico(grafico, m_painel, m_language, clique));
        delete antigo;
    }
    // The combos are refilled before the list, so mostrarAlertas reads them back on their "all"
    // entries.
    preencherFiltrosAlertas();
    mostrarAlertas();
}

// Sets the chart or row filter; the three combos still apply on top of it in mostrarAlertas.
void TF_PainelFretes::filtrarAlertas(Grafico grafico, const QString& chave)
{
    m_filtrado = true;
    m_filtroGrafico = grafico;
    m_filtroChave = chave;
    mostrarAlertas();
}

// Drops only the chart or row filter; the combo selections stay as they are.
void TF_PainelFretes::B_TodosAlertasClick()
{
    m_filtrado = false;
    mostrarAlertas();
}

void TF_PainelFretes::mostrarCargas()
{
    Grid_Cargas->setColumnCount(12);
    Grid_Cargas->setHorizontalHeaderLabels(
        {traduz(m_language, "Romaneio", "Romaneo", "Load"),
         traduz(m_language, "Data Entrega", "Fecha Entrega", "Delivery"),
         traduz(m_language, "Transportadora", "Transportista", "Carrier"),
         traduz(m_language, "Placa", "Placa", "Plate"), traduz(m_language, "Peso (t)", "Peso (t)", "Weight (t)"),
         traduz(m_language, "%Ocupação", "%Ocupación", "%Occupancy"), traduz(m_language, "Km", "Km", "Km"),
         traduz(m_language, "Entregas", "Entregas", "Deliveries"),
         traduz(m_language, "Frete/Custo", "Flete/Costo", "Freight/Cost"),
         traduz(m_language, "Frete R$/Ton", "Flete R$/Ton", "Freight R$/t"),
         traduz(m_language, "Frete R$/km", "Flete R$/km", "Freight R$/km"),
         traduz(m_language, "Frete R$/Entrega", "Flete R$/Entrega", "Freight R$/Delivery")});
    std::vector<std::vector<std::pair<QString, QVariant>>> linhas;
    std::vector<int> dados;
    // Freight per unit, rounded to cents, or 0 when either side is not positive. For example, 1500
    // over 420 km is 3.5714, which rounds to 357 / 100 = 3.57.
    const auto razao = [](double valor, double base) {
        return valor > 0 && base > 0 ? std::round(valor / base * 100) / 100 : 0.0;
    };
    for (int i = 0; i < int(m_painel.cargas.size()); ++i) {
        const painel::Carga& c = m_painel.cargas[size_t(i)];
        const double km = razao(c.valorFrete, c.kmRodado), entrega = razao(c.valorFrete, c.entregas);
        // Weight shows in tonnes (peso / 1000) but sorts by the raw figure, which gives the same
        // order. Carrier and plate use their own text as the key, so they sort by locale.
        linhas.push_back({{QString::number(qlonglong(c.romaneio)), c.romaneio},
                          {painel::textoData(c.dataEntrega), c.dataEntrega},
                          {painel::grupoDaCarga(c), painel::grupoDaCarga(c)},
                          {c.placa, c.placa},
                          {painel::textoTon(c.peso / 1000), c.peso},
                          {painel::textoPercentual(c.ocupacao), c.ocupacao},
                          {painel::textoValor(c.kmRodado), c.kmRodado},
                          {QString::number(qlonglong(c.entregas)), c.entregas},
                          {painel::textoValor(c.valorFrete), c.valorFrete},
                          {painel::textoValor(painel::freteTonCarga(c)), painel::freteTonCarga(c)},
                          {painel::textoValor(km), km},
                          {painel::textoValor(entrega), entrega}});
        // The row's position in m_painel.cargas, kept in column 0 for the double-click.
        dados.push_back(i);
    }
    // Date, carrier and plate are left-aligned; the rest, including the load number, are
    // right-aligned.
    preencherOrdenavel(Grid_Cargas, linhas, dados, {1, 2, 3});
}

void TF_PainelFretes::mostrarComparacao()
{
    const painel::Periodo antes = painel::periodoAnterior(m_painel.dataInicial, m_painel.dataFinal);
    const painel::Periodo ano = painel::mesmoPeriodoAnoAnterior(m_painel.dataInicial, m_painel.dataFinal);
    const auto periodo = [](double a, double b) {
        return painel::textoData(a) + QStringLiteral(" a ") + painel::textoData(b);
    };
    // The period captions are the actual date ranges of the current period, the period before it
    // and the same period a year earlier, as periodoAnterior and mesmoPeriodoAnoAnterior give
    // them.
    Grid_Comparacao->setColumnCount(6);
    Grid_Comparacao->setHorizontalHeaderLabels(
        {traduz(m_language, "Indicador", "Indicador", "Figure"), periodo(m_painel.dataInicial, m_painel.dataFinal),
         periodo(antes.inicio, antes.fim), traduz(m_language, "Variação", "Variación", "Change"),
         periodo(ano.inicio, ano.fim), traduz(m_language, "Variação", "Variación", "Change")});
    // Each figure is written as its row asks: as a whole number, a percentage or money.
    const auto valor = [](const painel::LinhaComparacao& l, double v) {
        return l.inteiro      ? QString::number(qlonglong(v))
               : l.percentual ? painel::textoPercentual(v)
                              : painel::textoValor(v);
    };
    // A missing variation shows "-", and a positive one gets a "+" in front.
    const auto variacao = [](bool tem, double v) {
        return tem ? (v > 0 ? QStringLiteral("+") : QString()) + painel::textoPercentual(v) : QStringLiteral("-");
    };
    std::vector<QStringList> linhas;
    for (const painel::LinhaComparacao& l : m_painel.comparacao)
        linhas.push_back({l.indicador, valor(l, l.atual), valor(l, l.anterior),
                          variacao(l.temVariacaoAnterior, l.variacaoAnterior), valor(l, l.anoAnterior),
                          variacao(l.temVariacaoAnoAnterior, l.variacaoAnoAnterior)});
    // With no keys and -1, no comparison row is bold or reacts to clicks.
    preencher(Grid_Comparacao, linhas, {}, -1);
}

// Counts the alerts per type (a.tipo must lie below kTiposAlerta). The type combo gets an "all"
// entry with data -1 and the total, then only the types that occur, each with its count. Clearing
// and refilling a combo makes its first entry current, so every refill resets all three selections
// to "all".
void TF_PainelFretes::preencherFiltrosAlertas()
{
    m_preenchendo = true;
    int porTipo[painel::kTiposAlerta] = {};
    for (const painel::Alerta& a : m_painel.alertas)
        ++porTipo[int(a.tipo)];
    Cmb_TipoAlerta->clear();
    Cmb_TipoAlerta->addItem(traduz(m_language, "Todos os tipos (%1)", "Todos los tipos (%1)", "Every kind (%1)")
                                .arg(m_painel.alertas.size()),
                            -1);
    for (int i = 0; i < painel::kTiposAlerta; ++i)
        if (porTipo[i] > 0)
            Cmb_TipoAlerta->addItem(
                QStringLiteral("%1 (%2)").arg(painel::nomeAlerta(painel::TipoAlerta(i))).arg(porTipo[i]), i);
    Cmb_TransportadoraAlerta->clear();
    Cmb_TransportadoraAlerta->addItem(traduz(m_language, "Todas as transportadoras", "Todos los transportistas",
                                             "Every carrier"),
                                      QString());
    for (const painel::Resumo& t : m_painel.transportadoras)
        Cmb_TransportadoraAlerta->addItem(t.rotulo, t.chave);
    Cmb_MesAlerta->clear();
    Cmb_MesAlerta->addItem(traduz(m_language, "Todos os meses", "Todos los meses", "Every month"), QVariant());
    // Only months that have loads are offered.
    for (const painel::Resumo& m : m_painel.meses)
        if (m.cargas > 0)
            Cmb_MesAlerta->addItem(painel::mesCurto(m), m.chave);
    m_preenchendo = false;
}

// Rebuilds m_alertasVisiveis and the alert table. An alert enters when it matches the chart or row
// filter, if one is on, and every combo not on its first entry. With a month filter and a type
// chosen in the combo, only that month's alerts of that type remain.
void TF_PainelFretes::mostrarAlertas()
{
    m_alertasVisiveis.clear();
    // Index 0 is the "all" entry, so it is tested by position rather than by its data.
    const int tipo = Cmb_TipoAlerta->currentIndex() > 0 ? Cmb_TipoAlerta->currentData().toInt() : -1;
    const QVariant transportadora = Cmb_TransportadoraAlerta->currentIndex() > 0
                                        ? Cmb_TransportadoraAlerta->currentData()
                                        : QVariant();
    const QVariant mes = Cmb_MesAlerta->currentIndex() > 0 ? Cmb_MesAlerta->currentData() : QVariant();
    QString rotulo;
    for (int i = 0; i < int(m_painel.alertas.size()); ++i) {
        const painel::Alerta& a = m_painel.alertas[size_t(i)];
        const painel::Carga& c = m_painel.cargas[size_t(a.carga)];
        bool entra = !m_filtrado;
        if (m_filtrado) {
            switch (m_filtroGrafico) {
            case Grafico::FreteTon:
                // "Outros" stands for every carrier the chart does not show by name.
                if (m_filtroChave == QLatin1String("*")) {
                    entra = true;
                    // A load counts as "Outros" when its key differs from every principal
                    // carrier's key.
                    for (const painel::Resumo& r : painel::principaisTransportadoras(m_painel))
                        entra = entra && r.chave != painel::chaveDaCarga(c);
                } else {
                    entra = painel::chaveDaCarga(c) == m_filtroChave;
                }
                break;
            case Grafico::Meses:
                entra = c.mesAno == m_filtroChave;
                break;
            case Grafico::Ocupacao:
                // Finds the load's band with faixaOcupacao and compares that band's label with the
                // clicked label.
                entra = m_painel.ocupacao[size_t(painel::faixaOcupacao(c))].rotulo == m_filtroChave;
                break;
            }
        }
        entra = entra && (tipo < 0 || int(a.tipo) == tipo);
        entra = entra && (!transportadora.isValid() || painel::chaveDaCarga(c) == transportadora.toString());
        entra = entra && (!mes.isValid() || c.mesAno == mes.toString());
        if (entra)
            m_alertasVisiveis.push_back(i);
    }
    // The label depends on the filter. Unfiltered, it shows only the count. A carrier filter shows
    // its key, name and count, with "Outros" as the name for "*". A month filter shows the key, or
    // "sem data" in the current language when the key is empty. A band filter shows the band's
    // label.
    if (!m_filtrado)
        rotulo = traduz(m_language, "Alertas: %1", "Alertas: %1", "Alerts: %1").arg(m_alertasVisiveis.size());
    else if (m_filtroGrafico == Grafico::FreteTon) {
        for (const painel::Resumo& t : m_painel.transportadoras)
            if (t.chave == m_filtroChave)
                rotulo = t.rotulo;
        if (m_filtroChave == QLatin1String("*"))
            rotulo = QStringLiteral("Outros");
        rotulo = traduz(m_language, "Alertas da transportadora %1 - %2: %3", "Alertas del transportista %1 - %2: %3",
                        "Alerts of carrier %1 - %2: %3")
                     .arg(m_filtroChave, rotulo)
                     .arg(m_alertasVisiveis.size());
    } else if (m_filtroGrafico == Grafico::Meses)
        rotulo = traduz(m_language, "Alertas do mês %1: %2", "Alertas del mes %1: %2", "Alerts of month %1: %2")
                     .arg(m_filtroChave.isEmpty() ? traduz(m_language, "sem data", "sin fecha", "without date")
                                                  : m_filtroChave)
                     .arg(m_alertasVisiveis.size());
    else
        rotulo = traduz(m_language, "Alertas da faixa de ocupação %1: %2", "Alertas del rango de ocupación %1: %2",
                        "Alerts of occupancy band %1: %2")
                     .arg(m_filtroChave)
                     .arg(m_alertasVisiveis.size());
    Lbl_Alertas->setText(rotulo);
    // The button is enabled only while a chart or row filter is on.
    B_TodosAlertas->setEnabled(m_filtrado);

    Grid_Alertas->setColumnCount(9);
    Grid_Alertas->setHorizontalHeaderLabels(
        {traduz(m_language, "Romaneio", "Romaneo", "Load"),
         traduz(m_language, "Data Entrega", "Fecha Entrega", "Delivery"),
         traduz(m_language, "Transportadora", "Transportista", "Carrier"),
         traduz(m_language, "Placa", "Placa", "Plate"), traduz(m_language, "Valor Frete", "Valor Flete", "Freight"),
         traduz(m_language, "Frete Pago", "Flete Pagado", "Paid"),
         traduz(m_language, "%Ocupação", "%Ocupación", "%Occupancy"), traduz(m_language, "Alerta", "Alerta", "Alert"),
         traduz(m_language, "Motivo", "Motivo", "Reason")});
    std::vector<std::vector<std::pair<QString, QVariant>>> linhas;
    for (int i : m_alertasVisiveis) {
        const painel::Alerta& a = m_painel.alertas[size_t(i)];
        const painel::Carga& c = m_painel.cargas[size_t(a.carga)];
        linhas.push_back({{QString::number(qlonglong(c.romaneio)), c.romaneio},
                          {painel::textoData(c.dataEntrega), c.dataEntrega},
                          {painel::grupoDaCarga(c), painel::grupoDaCarga(c)},
                          {c.placa, c.placa},
                          {painel::textoValor(c.valorFrete), c.valorFrete},
                          {painel::textoValor(c.valorPago), c.valorPago},
                          {painel::textoPercentual(c.ocupacao), c.ocupacao},
                          {painel::nomeAlerta(a.tipo), painel::nomeAlerta(a.tipo)},
                          {a.motivo, a.motivo}});
    }
    // The visible alert positions go into column 0, so a double-click maps back to
    // m_painel.alertas even after sorting. Date, carrier, plate, alert and reason are
    // left-aligned.
    preencherOrdenavel(Grid_Alertas, linhas, m_alertasVisiveis, {1, 2, 3, 7, 8});
}

// Ignores indexes outside m_painel.cargas. The detail search is limited to the load's own day:
// floor drops the time part, so a load at day 100.75 searches day 100 to 100. If the load is not
// found, an information message names its load number.
void TF_PainelFretes::abrirDetalhe(int carga)
{
    if (carga < 0 || carga >= int(m_painel.cargas.size()))
        return;
    const painel::Carga& c = m_painel.cargas[size_t(carga)];
    cargas::FiltroRomaneio f;
    f.sequencialTransportadora = c.transportadora;
    f.dataInicial = std::floor(c.data);
    f.dataFinal = std::floor(c.data);
    f.codigoEmpresa = c.codigoEmpresa;
    f.codigoVeiculo = c.codigoVeiculo;
    if (!AbrirDetalheDaCarga(f, c.romaneio, this))
        gui::messageBox(gui::MessageKind::Information,
                        QStringLiteral("O romaneio %1 não foi encontrado.").arg(qlonglong(c.romaneio)));
}

// Builds the header lines from the filter fields as they currently read and the company name shown
// in the combo, trimmed.
QStringList TF_PainelFretes::cabecalho() const
{
    return painel::cabecalhoFiltro(filtro(), cmbEmpresa->currentText().trimmed());
}

// Defaults to landscape. Cancelling the dialog prints nothing; otherwise the pages are drawn from
// m_painel.
void TF_PainelFretes::b_imprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Painel de Fretes"));
    QPrintDialog dialogo(&printer, this);
    dialogo.setObjectName(QStringLiteral("Dlg_ImprimirPainel"));
    if (dialogo.exec() != QDialog::Accepted)
        return;
    gui::HourglassCursor hourglass;
    painel::desenharPainel(m_painel, cabecalho(), printer);
}

// An empty path means the dialog was left without a name. The hourglass scope closes before the
// message, so the normal cursor shows with it. If gravarPdf throws, the exception leaves through
// guarded and no success message appears.
void TF_PainelFretes::B_PdfClick()
{
    const QString path = gui::saveFileName(QStringLiteral("Gravar o painel em PDF"),
                                           QStringLiteral("PDF (*.pdf)|*.PDF"), QStringLiteral("pdf"));
    if (path.isEmpty())
        return;
    {
        gui::HourglassCursor hourglass;
        painel::gravarPdf(m_painel, cabecalho(), path);
    }
    gui::messageBox(gui::MessageKind::Information, QStringLiteral("Painel gravado em %1.").arg(path));
}

// SpreadsheetError is rethrown as std::runtime_error with its message, the same exception type the
// PDF and CSV saves throw.
void TF_PainelFretes::B_PlanilhaClick()
{
    const QString path = gui::saveFileName(QStringLiteral("Exportar o painel"),
                                           QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    try {
        gui::HourglassCursor hourglass;
        painel::gravarXlsx(m_painel, path);
    } catch (const spreadsheet::SpreadsheetError& e) {
        throw std::runtime_error(e.message().toStdString());
    }
    gui::messageBox(gui::MessageKind::Information, QStringLiteral("Painel exportado para %1.").arg(path));
}

// Same flow as the PDF: no path, no file; the success message shows only after gravarCsv returns.
void TF_PainelFretes::B_CsvClick()
{
    const QString path = gui::saveFileName(QStringLiteral("Exportar o painel em CSV"),
                                           QStringLiteral("CSV (*.csv)|*.CSV"), QStringLiteral("csv"));
    if (path.isEmpty())
        return;
    {
        gui::HourglassCursor hourglass;
        painel::gravarCsv(m_painel, path);
    }
    gui::messageBox(gui::MessageKind::Information, QStringLiteral("Painel exportado para %1.").arg(path));
}

// m_language must be set before mostrar, which translates through it. The tab indexes follow the
// addTab order in buildBody. Before the first show nothing is rendered, since FormShow will call
// mostrar then.
void TF_PainelFretes::applyLanguage(int language)
{
    TF_Consult_Form5::applyLanguage(language);
    forms::applyTexts(this, texts(), language);
    m_language = language;
    Pg_Resumo->setTabText(0, traduz(language, "Transportadoras", "Transportistas", "Carriers"));
    Pg_Resumo->setTabText(1, traduz(language, "Meses", "Meses", "Months"));
    Pg_Resumo->setTabText(2, traduz(language, "Veículos", "Vehículos", "Vehicles"));
    Pg_Resumo->setTabText(3, traduz(language, "Cargas", "Cargas", "Loads"));
    Pg_Resumo->setTabText(4, traduz(language, "Comparação", "Comparación", "Comparison"));
    Pg_Resumo->setTabText(5, traduz(language, "Gráficos", "Gráficos", "Charts"));
    if (m_shown)
        mostrar();
}

// Copies the consultation's filter fields and validates the period before creating anything. The
// panel then opens modally, and the unique_ptr deletes it when exec returns.
void AbrirPainelDaConsulta(TF_ConsultaCargasExpedidas& consulta)
{
    cargas::FiltroRomaneio f;
    f.sequencialTransportadora = consulta.Edt_Transportadora->Value();
    f.dataInicial = consulta.EdtDataInicial->Date();
    f.dataFinal = consulta.EdtDataFinal->Date();
    f.codigoEmpresa = consulta.cmbEmpresa->KeyValue().toDouble();
    f.codigoVeiculo = consulta.Edt_Veiculo->Value();
    // The same check as the consultation's search, before anything opens.
    if (!ValidarPeriodo(consulta.EdtDataInicial, consulta.EdtDataFinal, f.dataInicial, f.dataFinal))
        return;
    auto tela = std::make_unique<TF_PainelFretes>(&consulta);
    tela->setFiltro(f);
    tela->exec();
}

namespace {

// The consultation's way to the panel: its grid's context menu and F9.
class PainelNaConsulta : public QObject {
public:
    // The object is a child of the consultation, so it is destroyed along with it.
    explicit PainelNaConsulta(TF_ConsultaCargasExpedidas& consulta) : QObject(&consulta), m_consulta(consulta)
    {
        setObjectName(QStringLiteral("PainelNaConsulta"));
        m_acao = new QAction(this);
        m_acao->setObjectName(QStringLiteral("Act_PainelFretes"));
        m_acao->setShortcut(QKeySequence(Qt::Key_F9));
        connect(m_acao, &QAction::triggered, this, [this] { abrir(); });
        // A QAction's shortcut works only while the action sits on a widget, and here it sits only
        // in the short-lived menu. The QShortcut on the consultation form makes F9 work anywhere
        // in that form, and both paths call abrir.
        auto* atalho = new QShortcut(QKeySequence(Qt::Key_F9), &consulta);
        atalho->setObjectName(QStringLiteral("Sc_PainelFretes"));
        connect(atalho, &QShortcut::activated, this, [this] { abrir(); });
        // Keeps the action's caption in the consultation's current language.
        forms::followLanguage(this, [this](int l) {
            m_acao->setText(traduz(l, "Painel de fretes...", "Panel de fletes...", "Freight panel..."));
        });
        // Lets eventFilter take over the grid's context-menu events.
        consulta.Grid_Romaneio->installEventFilter(this);
    }

    QAction* acao() const { return m_acao; }

protected:
    // Replaces the grid's context menu with one holding only the panel action, and other events
    // pass on unchanged. Returning true keeps the grid from handling the menu event itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return QObject::eventFilter(watched, event);
        QMenu menu(m_consulta.Grid_Romaneio);
        menu.setObjectName(QStringLiteral("Pm_PainelFretes"));
        menu.addAction(m_acao);
        menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }

private:
    void abrir()
    {
        // Runs as the consultation's own handlers do: errors reach the error dialog.
        gui::LibraryApplication::instance().guard(&m_consulta, [this] { AbrirPainelDaConsulta(m_consulta); });
    }

    // Stays valid for this object's whole life, since the object is the consultation's child.
    TF_ConsultaCargasExpedidas& m_consulta;
    QAction* m_acao = nullptr;
};

}  // namespace

// The new object is owned by its parent, the consultation, so no pointer to it needs to be kept.
void LigarPainelNaConsulta(TF_ConsultaCargasExpedidas& consulta)
{
    new PainelNaConsulta(consulta);
}
