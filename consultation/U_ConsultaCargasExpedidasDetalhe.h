#pragma once

#include "DataControls.h"

#include "forms/C_Form5.h"

#include <QPointer>

class TF_ConsultaCargasExpedidas;

namespace grid {
class TcxGrid;
class TcxGridDBBandedTableView;
class TcxGridLevel;
}

// Documents of one shipped load: each outgoing invoice of the load beside the
// received transport document (model "57") that pays its freight. Read-only.
// It shows the load that is current in the consultation screen that opened
// it; that screen's result must stay open with that row while this one
// lives (the detail is modal, so it does).
class TF_ConsultaCargasExpedidasDetalhe : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ConsultaCargasExpedidasDetalhe(TF_ConsultaCargasExpedidas& consulta, QWidget* parent = nullptr);
    ~TF_ConsultaCargasExpedidasDetalhe() override;

    QWidget* Pnl_Top = nullptr;
    TDBText* DBText_Romaneio = nullptr;
    TDBText* DBText_DataEntrega = nullptr;
    TDBText* DBText_Data = nullptr;
    TDBText* DBText_RegiaoVenda = nullptr;
    TDBText* DBText_Transporte = nullptr;
    TDBText* DBText_Transportadora = nullptr;
    TDBText* DBText_Placa = nullptr;

    QWidget* Pnl_Client = nullptr;
    grid::TcxGrid* Grid_NotaSaida = nullptr;
    grid::TcxGridDBBandedTableView* View_NotaSaida = nullptr;
    grid::TcxGridLevel* Lvl_NotaSaida = nullptr;

    db::Query Qr_NotaSaida;
    TDataSource DS_NotaSaida{&Qr_NotaSaida};

    void FormShow();
    void Qr_NotaSaidaBeforeOpen();
    void Qr_NotaSaidaAfterOpen();

    void applyLanguage(int language) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildHeader();
    void buildGrid();

    TF_ConsultaCargasExpedidas& m_consulta;
};

// The detail screen open now, if any.
extern QPointer<TF_ConsultaCargasExpedidasDetalhe> F_ConsultaCargasExpedidasDetalhe;
