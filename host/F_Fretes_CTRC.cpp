/*
 * Builds the reference host's freight list screen and implements the TF_Fretes_CTRC accessors over
 * its widgets and queries. The constructor wires the print component, the "Data_Base" queries with
 * their afterOpen and afterScroll handlers, the filter widgets, a multi-select grid and the
 * buttons. It then loads the companies, sets the period to the server's current day and lists the
 * documents. localizar and imprimir show any database or standard error in a box rather than
 * letting it leave the click. The print buttons run the requests given through setPrintRequests,
 * passing the address of m_variavel, which points at this screen.
 */
#include "F_Fretes_CTRC.h"

#include "FretesStatements.h"

#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"
#include "grid/DBGrid.h"
#include "gui/Dialogs.h"
#include "printkit/FreightScreenDesign.h"
#include "printkit/RDprint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace host {

namespace {

QDateTimeEdit* dateEdit(const QString& name, QWidget* parent)
{
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(name);
    // The display format includes hours and minutes, so the period's end, set to the day's last
    // second, reads as 23:59.
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    e->setCalendarPopup(true);
    return e;
}

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    return c;
}

}  // namespace

TF_Fretes_CTRC_Tela::TF_Fretes_CTRC_Tela(QWidget* parent)
    : QWidget(parent),
      m_fretes(QStringLiteral("Data_Base")),
      m_propriedade(QStringLiteral("Data_Base")),
      m_empresa(QStringLiteral("Data_Base"))
{
    setObjectName(QStringLiteral("F_Fretes_CTRC"));
    setWindowTitle(QStringLiteral(u"Conhecimento de Transportes Rodoviário de Cargas"));
    // The component is parented to the screen, so Qt deletes it together with the widget.
    m_print = new printkit::TRDprint(this);
    m_print->setObjectName(QStringLiteral("RDprint1"));
    printkit::applyFreightScreenDesign(*m_print);

    // Statements and handlers are set here, but Q_Fretes is first opened only by AtualizaFretes at
    // the end. By then the grid, labels and buttons the handlers touch already exist.
    m_fretes.sql().setLines(fretesSql());
    m_propriedade.sql().setLines(propriedadeRuralSql());
    m_fretes.afterOpen = [this](db::Query& q) { Q_FretesAfterOpen(q); };
    m_fretes.afterScroll = [this](db::Query& q) { Q_FretesAfterScroll(q); };

    m_dbLookupComboBox1 = new QComboBox(this);
    m_dbLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    m_dbLookupComboBox1->setMinimumWidth(260);

    auto* situacao = new QGroupBox(QStringLiteral(u"Situação"), this);
    m_cbPendentes = checkBox(QStringLiteral("cbPendentes"), QStringLiteral("Pendentes"), situacao);
    m_cbImpressos = checkBox(QStringLiteral("cbImpressos"), QStringLiteral("Impressos"), situacao);
    m_cbCancelados = checkBox(QStringLiteral("cbCancelados"), QStringLiteral("Cancelados"), situacao);
    // Only Pendentes starts checked, so the first list shows pending documents. The unchecked
    // situations bind a single blank.
    m_cbPendentes->setChecked(true);
    auto* situacaoLayout = new QHBoxLayout(situacao);
    situacaoLayout->addWidget(m_cbPendentes);
    situacaoLayout->addWidget(m_cbImpressos);
    situacaoLayout->addWidget(m_cbCancelados);

    m_adrockDateTimeEdit1 = dateEdit(QStringLiteral("AdrockDateTimeEdit1"), this);
    m_adrockDateTimeEdit2 = dateEdit(QStringLiteral("AdrockDateTimeEdit2"), this);

    auto* localiza = new QPushButton(QStringLiteral("Localizar"), this);
    localiza->setObjectName(QStringLiteral("B_Localiza"));
    m_bVarzelo = new QPushButton(QStringLiteral("Imprimir Varzelo"), this);
    m_bVarzelo->setObjectName(QStringLiteral("B_ImprimirVarzelo"));
    m_bTombelha = new QPushButton(QStringLiteral("Imprimir Tombelha"), this);
    m_bTombelha->setObjectName(QStringLiteral("B_ImprimirTombelha"));

    m_dbGrid1 = new grid::TDBGrid(this);
    m_dbGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Multi-select lets DBGrid1SelectedRows return several bookmarks, in selection order. The
    // print run prints each one on its own page.
    m_dbGrid1->setMultiSelect(true);
    m_dbGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only VALOR_TOTAL gets a number format. The list is kept in m_colunas because
    // Q_FretesAfterOpen applies it again on every open.
    m_colunas = {
        {QStringLiteral("NUMERO_CTRC"), QStringLiteral(u"Número"), {}, 80},
        {QStringLiteral("DATA_EMISSAO"), QStringLiteral(u"Emissão"), {}, 90},
        {QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral(u"Situação"), {}, 80},
        {QStringLiteral("NOME_REMETENTE"), QStringLiteral("Remetente"), {}, 220},
        {QStringLiteral("NOME_DESTINATARIO"), QStringLiteral(u"Destinatário"), {}, 220},
        {QStringLiteral("PAGO_PAGAR"), QStringLiteral("Frete"), {}, 70},
        {QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor"), QStringLiteral("#,###,###,##0.00"), 90},
        {QStringLiteral("PLACA"), QStringLiteral("Placa"), {}, 80},
    };
    m_dbGrid1->setColumns(m_colunas);
    m_dbGrid1->setDataSet(&m_fretes);

    m_situacao = new QLabel(this);
    m_situacao->setObjectName(QStringLiteral("Lbl_Situacao"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("Lbl_Total"));

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Empresa"), this));
    filtros->addWidget(m_dbLookupComboBox1);
    filtros->addWidget(new QLabel(QStringLiteral("Periodo"), this));
    filtros->addWidget(m_adrockDateTimeEdit1);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this));
    filtros->addWidget(m_adrockDateTimeEdit2);
    filtros->addWidget(situacao);
    filtros->addWidget(localiza);
    filtros->addStretch();
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(m_total);
    rodape->addWidget(m_situacao);
    rodape->addStretch();
    rodape->addWidget(m_bVarzelo);
    rodape->addWidget(m_bTombelha);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filtros);
    layout->addWidget(m_dbGrid1, 1);
    layout->addLayout(rodape);
    resize(1100, 600);

    connect(localiza, &QPushButton::clicked, this, [this] { localizar(); });
    connect(m_bVarzelo, &QPushButton::clicked, this, [this] { imprimir(m_imprimirVarzelo); });
    connect(m_bTombelha, &QPushButton::clicked, this, [this] { imprimir(m_imprimirTombelha); });

    // Companies load before AtualizaFretes so that the combo box has a current item. With no
    // company its key is null, AtualizaFretes throws, and so does the constructor.
    carregarEmpresas();
    // The period is the server's day, to its last second: the list compares
    // issue date-times.
    db::Query agora(QStringLiteral("Data_Base"));
    agora.sql().add(QStringLiteral("SELECT TRUNC(SYSDATE) HOJE FROM DUAL"));
    agora.open();
    const double hoje = agora.fieldByName(QStringLiteral("HOJE")).asFloat();
    m_adrockDateTimeEdit1->setDateTime(db::fromDayCount(hoje));
    // Worked example: 86399/86400 of a day is 23 h 59 min 59 s. From day count D, the period runs
    // from D at midnight to D plus that fraction.
    m_adrockDateTimeEdit2->setDateTime(db::fromDayCount(hoje + 86399.0 / 86400.0));
    AtualizaFretes();
}

TF_Fretes_CTRC_Tela::~TF_Fretes_CTRC_Tela()
{
    // Members are destroyed before QWidget's destructor deletes the child grid, so m_fretes goes
    // first. The grid is therefore unbound from it, and the handlers capturing this are cleared,
    // so nothing reaches back into a half-destroyed screen.
    m_fretes.afterOpen = nullptr;
    m_fretes.afterScroll = nullptr;
    m_dbGrid1->setDataSet(nullptr);
}

void TF_Fretes_CTRC_Tela::carregarEmpresas()
{
    // Ordered by code, the first company added becomes the combo box's current item. That makes
    // the lowest code the initial filter.
    m_empresa.sql().setLines({QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM VELOR_FIS.EMPRESA"),
                              QStringLiteral(" ORDER BY CODIGO_EMPRESA")});
    m_empresa.open();
    m_dbLookupComboBox1->clear();
    // Each item stores CODIGO_EMPRESA as a double in its data. DBLookupComboBox1KeyValue returns
    // that data for AtualizaFretes to bind.
    for (m_empresa.first(); !m_empresa.eof(); m_empresa.next())
        m_dbLookupComboBox1->addItem(m_empresa.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString(),
                                     m_empresa.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat());
}

QList<db::Query::Bookmark> TF_Fretes_CTRC_Tela::DBGrid1SelectedRows() const
{
    return m_dbGrid1->SelectedRows();
}

bool TF_Fretes_CTRC_Tela::cbPendentesChecked() const
{
    return m_cbPendentes->isChecked();
}

bool TF_Fretes_CTRC_Tela::cbImpressosChecked() const
{
    return m_cbImpressos->isChecked();
}

bool TF_Fretes_CTRC_Tela::cbCanceladosChecked() const
{
    return m_cbCancelados->isChecked();
}

QVariant TF_Fretes_CTRC_Tela::DBLookupComboBox1KeyValue() const
{
    return m_dbLookupComboBox1->currentData();
}

double TF_Fretes_CTRC_Tela::AdrockDateTimeEdit1Date() const
{
    // db::toDayCount gives the date-time as a day count, with the time of day as its fraction.
    // AtualizaFretes binds this value as Data_Inicial.
    return db::toDayCount(m_adrockDateTimeEdit1->dateTime());
}

double TF_Fretes_CTRC_Tela::AdrockDateTimeEdit2Date() const
{
    return db::toDayCount(m_adrockDateTimeEdit2->dateTime());
}

void TF_Fretes_CTRC_Tela::setPrintRequests(PrintRequest varzelo, PrintRequest tombelha)
{
    // The buttons call whatever request is stored at the moment of the click, so the requests may
    // be set after construction. An empty request makes the click do nothing.
    m_imprimirVarzelo = std::move(varzelo);
    m_imprimirTombelha = std::move(tombelha);
}

void TF_Fretes_CTRC_Tela::Q_FretesAfterOpen(db::Query& q)
{
    m_dbGrid1->setColumns(m_colunas);  // the grid takes the date field's type
    // recordCount is read right after each open, so the count follows every re-read by the screen
    // or by a print run.
    m_total->setText(QStringLiteral("%1 conhecimento(s)").arg(q.recordCount()));
}

void TF_Fretes_CTRC_Tela::Q_FretesAfterScroll(db::Query& q)
{
    // An empty list clears the situation label and disables both print buttons, so neither can be
    // clicked without a current row.
    const bool vazio = q.isEmpty();
    m_situacao->setText(vazio ? QString() : q.fieldByName(QStringLiteral("DESCRICAO_SITUACAO")).asString());
    m_bVarzelo->setEnabled(!vazio);
    m_bTombelha->setEnabled(!vazio);
}

void TF_Fretes_CTRC_Tela::localizar()
{
    try {
        AtualizaFretes();
    } catch (const db::DatabaseError& e) {
        gui::messageBox(gui::MessageKind::Error, e.message());
    } catch (const std::exception& e) {
        gui::messageBox(gui::MessageKind::Error, QString::fromUtf8(e.what()));
    }
}

void TF_Fretes_CTRC_Tela::imprimir(const PrintRequest& request)
{
    if (!request)
        return;
    try {
        // The export receives the address of m_variavel and reaches the screen through it. An
        // error it rethrows after closing the job and refreshing the list ends up in the boxes
        // below.
        request(&m_variavel);
    } catch (const db::DatabaseError& e) {
        gui::messageBox(gui::MessageKind::Error, e.message());
    } catch (const std::exception& e) {
        gui::messageBox(gui::MessageKind::Error, QString::fromUtf8(e.what()));
    }
}

}  // namespace host
