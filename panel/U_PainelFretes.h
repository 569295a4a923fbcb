#pragma once

#include "PainelFretesDados.h"
#include "PainelFretesGraficos.h"

#include "DataControls.h"
#include "forms/C_Consult_Form5.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QTableWidget;
class QTabWidget;
class QToolButton;
class TF_ConsultaCargasExpedidas;
class TNumEdit;
class TcxDateEdit;

QT_BEGIN_NAMESPACE
class QChartView;
QT_END_NAMESPACE

// Freight panel: for the consultation's company, period, carrier and vehicle,
// the loads' totals per carrier, per delivery month and per vehicle, each
// load, the comparison with the previous period and the same period a year
// before, three charts and the audit alerts of each load. Every figure comes
// from the shipped-loads statement (see PainelFretesDados.h). A click on a
// carrier or a month (in its table or its chart) or on an occupancy band
// narrows the alert list to it; "Todos os alertas" shows every alert again.
// The alert list sorts by any column and filters by kind (with the count of
// each), carrier and month. A double click on an alert or a load opens the
// load's detail screen. Localizar searches again; Imprime prints through the
// system's print dialog, PDF saves the printed pages, Planilha writes an
// .xlsx workbook with charts, CSV the tables as text. Handlers run inside
// the library application's guard.
class TF_PainelFretes : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_PainelFretes(QWidget* parent = nullptr);
    ~TF_PainelFretes() override;

    QWidget* Pn_Top = nullptr;
    TDBLookupComboBox* cmbEmpresa = nullptr;
    TcxDateEdit* EdtDataInicial = nullptr;
    TcxDateEdit* EdtDataFinal = nullptr;
    TNumEdit* Edt_Transportadora = nullptr;
    TNumEdit* Edt_Veiculo = nullptr;
    QLabel* Lbl_Tolerancias = nullptr;
    QToolButton* B_Planilha = nullptr;
    QToolButton* B_Pdf = nullptr;
    QToolButton* B_Csv = nullptr;

    QTabWidget* Pg_Resumo = nullptr;
    QTableWidget* Grid_Transportadoras = nullptr;
    QTableWidget* Grid_Meses = nullptr;
    QTableWidget* Grid_Veiculos = nullptr;
    QTableWidget* Grid_Cargas = nullptr;
    QTableWidget* Grid_Comparacao = nullptr;
    QWidget* Pn_Graficos = nullptr;
    QChartView* Chart_FreteTon = nullptr;
    QChartView* Chart_Meses = nullptr;
    QChartView* Chart_Ocupacao = nullptr;
    QLabel* Lbl_Alertas = nullptr;
    QToolButton* B_TodosAlertas = nullptr;
    QComboBox* Cmb_TipoAlerta = nullptr;            // "Todos os tipos", then each kind with its count
    QComboBox* Cmb_TransportadoraAlerta = nullptr;  // "Todas as transportadoras", then each group
    QComboBox* Cmb_MesAlerta = nullptr;             // "Todos os meses", then each month
    QTableWidget* Grid_Alertas = nullptr;

    db::Query Q_Empresa;
    TDataSource DS_Empresa{&Q_Empresa};

    // Fills the filters before the screen is shown; showing searches with them
    // (without a call, it opens on the current company and the server's month).
    void setFiltro(const cargas::FiltroRomaneio& filtro);

    // What a click on a chart's bar does.
    void filtrarAlertas(painel::Grafico grafico, const QString& chave);
    void B_TodosAlertasClick();

    void FormShow();
    void B_LocalizaClick() override;
    void b_imprimeClick();
    void B_PdfClick();
    void B_PlanilhaClick();
    void B_CsvClick();
    // Opens the detail screen of load `carga` (an index in painelAtual().cargas).
    void abrirDetalhe(int carga);

    // The panel of the last search.
    const painel::Painel& painelAtual() const { return m_painel; }
    // The alerts the list shows (indexes in painelAtual().alertas).
    const std::vector<int>& alertasVisiveis() const { return m_alertasVisiveis; }
    // The lines under the PDF's title for the current filters.
    QStringList cabecalho() const;

    void applyLanguage(int language) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The shared lookup over `lista` (its first field the code) into `campo`.
    void pesquisar(TNumEdit* campo, const QString& lista, int campoInicial);
    void buildFilterPanel();
    void buildBody();
    cargas::FiltroRomaneio filtro() const;
    void mostrar();
    void mostrarAlertas();
    void mostrarCargas();
    void mostrarComparacao();
    void preencherFiltrosAlertas();

    painel::Painel m_painel;
    std::vector<int> m_alertasVisiveis;
    painel::Grafico m_filtroGrafico = painel::Grafico::FreteTon;
    QString m_filtroChave;
    bool m_filtrado = false;
    bool m_filtroDado = false;
    bool m_shown = false;
    bool m_preenchendo = false;  // the alert filters are being refilled
    int m_language = 1;
};

// Opens the panel modally for the consultation's company, period, carrier
// and vehicle as they stand on its screen.
void AbrirPainelDaConsulta(TF_ConsultaCargasExpedidas& consulta);

// Offers the panel on a consultation screen: an item of the grid's context
// menu and the shortcut F9, both opening it for the filters on screen. Only
// objects of its own are added to the screen.
void LigarPainelNaConsulta(TF_ConsultaCargasExpedidas& consulta);

// The panel the host opened last (Ex_F_PainelFretes).
extern QPointer<TF_PainelFretes> F_PainelFretes;
