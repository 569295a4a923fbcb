#pragma once

// The reference host's freight document list screen F_Fretes_CTRC,
// "Conhecimento de Transportes Rodoviário de Cargas": the documents of a
// company for a period and a set of situations, several rows selectable, and
// two print buttons that hand the screen to the library's print exports.

#include "U_Fretes_CTRC.h"

#include "grid/QueryModel.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPushButton;

namespace grid {
class TDBGrid;
}

namespace host {

class TF_Fretes_CTRC_Tela : public QWidget, public TF_Fretes_CTRC {
    Q_OBJECT
public:
    // A print request gets the reference to the screen's variable, the
    // argument of the library's print exports.
    using PrintRequest = std::function<void(TF_Fretes_CTRC** formRef)>;

    // Loads the companies and lists today's pending documents of the first
    // one; needs the "Data_Base" database. Throws on a database error.
    explicit TF_Fretes_CTRC_Tela(QWidget* parent = nullptr);
    ~TF_Fretes_CTRC_Tela() override;

    db::Query& Q_Fretes() override { return m_fretes; }
    db::Query& Q_PropriedadeRural() override { return m_propriedade; }
    printkit::TRDprint& RDprint1() override { return *m_print; }
    QList<db::Query::Bookmark> DBGrid1SelectedRows() const override;
    bool cbPendentesChecked() const override;
    bool cbImpressosChecked() const override;
    bool cbCanceladosChecked() const override;
    QVariant DBLookupComboBox1KeyValue() const override;
    double AdrockDateTimeEdit1Date() const override;
    double AdrockDateTimeEdit2Date() const override;

    // The buttons "Imprimir Varzelo" and "Imprimir Tombelha" call these; an
    // error they throw is shown in an error box.
    void setPrintRequests(PrintRequest varzelo, PrintRequest tombelha);

    // The host's variable that holds this screen.
    TF_Fretes_CTRC** variavel() { return &m_variavel; }

private:
    void Q_FretesAfterOpen(db::Query& q);
    void Q_FretesAfterScroll(db::Query& q);
    void carregarEmpresas();
    void localizar();
    void imprimir(const PrintRequest& request);

    TF_Fretes_CTRC* m_variavel = this;
    db::Query m_fretes;
    db::Query m_propriedade;
    db::Query m_empresa;
    printkit::TRDprint* m_print = nullptr;
    QList<grid::FieldColumn> m_colunas;
    PrintRequest m_imprimirVarzelo;
    PrintRequest m_imprimirTombelha;

    QComboBox* m_dbLookupComboBox1 = nullptr;
    QCheckBox* m_cbPendentes = nullptr;
    QCheckBox* m_cbImpressos = nullptr;
    QCheckBox* m_cbCancelados = nullptr;
    QDateTimeEdit* m_adrockDateTimeEdit1 = nullptr;
    QDateTimeEdit* m_adrockDateTimeEdit2 = nullptr;
    grid::TDBGrid* m_dbGrid1 = nullptr;
    QLabel* m_situacao = nullptr;
    QLabel* m_total = nullptr;
    QPushButton* m_bVarzelo = nullptr;
    QPushButton* m_bTombelha = nullptr;
};

}  // namespace host
