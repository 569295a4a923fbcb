#pragma once

#include "DataControls.h"

#include "forms/C_Consult_Form5.h"
#include "grid/CxStyles.h"

#include <QPointer>

class QLabel;
class QToolButton;
class TF_ConsultaCargasExpedidasDetalhe;
class TNumEdit;
class TcxDateEdit;

namespace grid {
class TcxGrid;
class TcxGridDBBandedTableView;
class TcxGridLevel;
}

// The style repository of the consultation: the styles of its grid and the
// banded-view style sheet `Default2` that the load detail screen uses.
struct TcxStyleRepository {
    grid::TcxGridTableViewStyles Styles;  // the consultation grid's own
    grid::TcxGridTableViewStyles Default2;
};

// Consultation of shipped loads: one row per load of a company, a period, a
// carrier and a vehicle, with its figures (all computed by the result
// statement) and footer sums. The result is opened only by a search (on
// show, Localizar, closing the company drop-down); leaving a filter with a
// changed value closes it. Every handler runs inside the library
// application's guard: errors reach the error dialog.
class TF_ConsultaCargasExpedidas : public TF_Consult_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaCargasExpedidas(QWidget* parent = nullptr);
    ~TF_ConsultaCargasExpedidas() override;

    // Filter panel.
    QWidget* Pn_Top = nullptr;
    TDBLookupComboBox* cmbEmpresa = nullptr;
    TcxDateEdit* EdtDataInicial = nullptr;
    TcxDateEdit* EdtDataFinal = nullptr;
    TNumEdit* Edt_Transportadora = nullptr;
    QToolButton* Spb_Transportadora = nullptr;
    QLabel* Lbl_Transportadora = nullptr;
    TNumEdit* Edt_Veiculo = nullptr;
    QToolButton* Spb_Veiculo = nullptr;
    QLabel* Lbl_Veiculo = nullptr;

    // Result.
    QWidget* Pnl_ALcLIENT = nullptr;
    grid::TcxGrid* Grid_Romaneio = nullptr;
    grid::TcxGridDBBandedTableView* View_Romaneio = nullptr;
    grid::TcxGridLevel* Lvl_Romaneio = nullptr;
    QWidget* Pn_Bottom = nullptr;
    QToolButton* SpB_Excel = nullptr;

    db::Query Q_Empresa;
    db::Query Qr_Romaneio;
    TDataSource DS_Empresa{&Q_Empresa};
    TDataSource DS_Romaneio{&Qr_Romaneio};
    TcxStyleRepository Main_StyleRepository;

    // Values of the filters when they last received the focus.
    double V_DataInicial_OLD = 0;
    double V_DataFinal_OLD = 0;
    double V_SequencialTransportadora_OLD = 0;
    double V_CodigoVeiculo_OLD = 0;

    // Handlers, each as the screen runs it (inside the guard).
    void FormShow();
    void B_LocalizaClick() override;
    void cmbEmpresaCloseUp();
    void EdtDataInicialEnter();
    void EdtDataInicialExit();
    void EdtDataFinalEnter();
    void EdtDataFinalExit();
    void Edt_TransportadoraEnter();
    void Edt_TransportadoraExit();
    void Edt_TransportadoraKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void Spb_TransportadoraClick();
    void Edt_VeiculoEnter();
    void Edt_VeiculoExit();
    void Edt_VeiculoKeyDown(int& Key, Qt::KeyboardModifiers Shift);
    void Spb_VeiculoClick();
    void Qr_RomaneioBeforeOpen();
    void Qr_RomaneioAfterOpen();
    void View_RomaneioDblClick();
    void b_detalheClick();
    void SpB_ExcelClick();

    // The statements of the company list and of the two lookups.
    static QStringList empresaStatement();
    static QString transportadoraListStatement();
    static QString veiculoListStatement();

    void applyLanguage(int language) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFilterPanel();
    void buildGrid();
    void buildBottomPanel();
    // Whether the result is open and holds a row.
    bool hasRows();

    bool m_shown = false;
};

// The screen the host opened last (Ex_F_ConsultaCargasExpedidas).
extern QPointer<TF_ConsultaCargasExpedidas> F_ConsultaCargasExpedidas;
