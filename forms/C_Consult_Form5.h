#pragma once

#include "C_Form5.h"

class QPrintDialog;

namespace grid {
class TDBGrid;
}

// The base of consultation screens: the standard buttons and the re-sort of
// a result grid by a click on a column title.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* parent = nullptr);

    QWidget* ToolButton1 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    QToolButton* b_grafico = nullptr;

    // The print dialog derived screens use; made on first use.
    QPrintDialog& PrintDialog1();

    // Takes the focus off the active control, so that its exit handling
    // (which finishes an edit in progress) runs; a derived screen calls this
    // first and then searches.
    virtual void B_LocalizaClick();

    // Re-sorts the grid's query by the field of `column`: the statement's
    // ordering part (from the last "/* Clausula ORDER BY */" line on) is
    // replaced by that field, ascending, and the query reopened. Runs as an
    // event handler: errors go to the error dialog, the cursor is restored.
    void CliqueTitulo(grid::TDBGrid& grid, int column);
    // Wires a grid's title clicks to CliqueTitulo.
    void sortOnTitleClick(grid::TDBGrid& grid);

    void applyLanguage(int language) override;

private:
    QPrintDialog* m_printDialog = nullptr;
};
