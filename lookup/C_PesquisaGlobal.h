#pragma once

#include "SearchClause.h"

#include "db/dataset/Query.h"

#include <QDialog>
#include <QVariant>

#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace grid {
class TDBGrid;
}

// The simple lookup dialog. The caller writes the statement and parameters
// of `Query` (with a parameter WordSearch when the search panel is wanted),
// sets `ResultField` and `WordSearch`, then calls Open. The user filters
// through the pattern bound to WordSearch and sorts by a column title.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Shows the dialog modally. On OK returns field `ResultField` (1-based)
    // of the current row, Null when the result is empty or has no such field,
    // and keeps every field of that row for GetResults; otherwise returns
    // Null and leaves them. The query is closed on return.
    QVariant Open();

    // Field `index` (1-based) of the row confirmed by the last Open that
    // ended with OK; Null outside the range.
    QVariant GetResults(int index) const;

    db::Query Query;
    int ResultField = 1;
    bool WordSearch = false;

    QWidget* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    grid::TDBGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Pesquisar();
    void SetPattern();
    lookup::SearchMode searchMode() const;
    void guarded(const std::function<void()>& handler);

    std::vector<QVariant> Results;
};
