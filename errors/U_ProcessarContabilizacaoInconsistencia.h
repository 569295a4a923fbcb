#pragma once

#include "forms/C_Form5.h"

#include "db/dataset/Query.h"
#include "report/Report.h"

namespace grid {
class TcxGrid;
class TcxGridDBTableView;
}

// The accounting inconsistencies of a failed online posting, one row each,
// with a printable report. The error dialog creates, shows and releases it;
// the screen never changes data.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    // Opens Q_Inconsistencia (its errors leave the construction), then runs
    // the creation handler (its errors go to the error dialog).
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    db::Query Q_Inconsistencia;
    QWidget* ToolButton1 = nullptr;
    QToolButton* B_Imprime = nullptr;
    grid::TcxGrid* cxGrid1 = nullptr;
    grid::TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;  // footer: the row count
    report::Report Relatorio;
    report::QueryPipeline Q_Relatorio{Q_Inconsistencia};

    void FormCreate();
    void B_ImprimeClick();
    void RelatorioBeforePrint();

    void applyLanguage(int language) override;

private:
    void buildRelatorio();
    int m_language = 1;
};

// Statement of Q_Inconsistencia.
extern const char* const kSqlInconsistencia;
