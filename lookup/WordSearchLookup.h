#pragma once

#include "SearchClause.h"

#include "db/dataset/Query.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace grid {
class TDBGrid;
}
namespace lookup {
class MenuKeys;
}

// Whether a word-search lookup offers its search panel.
enum pgStyle { pgSingle = 0, pgWordSearch = 1 };

// What sets one word-search lookup apart from the other.
struct WordSearchVariant {
    QStringList operators;     // the comparisons of ComboBox2, in order
    QString firstMenuCaption;  // the grid menu's search command (F3)
    QString enterMenuCaption;  // the Enter-key menu's search command
    bool setsRowIdApart;       // a ROWID field is not offered nor shown
    bool closesOnOneRow;       // a search finding one row confirms it
    bool focusesByTag;         // show: focus by Tag, the value selected
};

// The word-search lookup: the caller's statement wrapped as a derived table
// between marker lines, a filter line that the search writes from a field,
// a comparison, a value and a case option, and an ordering line that a
// column title click writes. TF_PesquisaGlobal5 and TF_PesquisaGlobal2 are
// its two forms; each lays out the widgets made here.
class WordSearchLookup : public QDialog {
    Q_OBJECT
public:
    ~WordSearchLookup() override;

    // The comparison part of a filter line (see lookup::Predicado).
    static QString Predicado(const QString& operador, const QString& valor);

    db::Query Query;
    int Tag = 0;

    QWidget* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    grid::TDBGrid* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Localizar1 = nullptr;  // the search command, F3
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar2 = nullptr;  // the Enter-key search, then the grid

protected:
    WordSearchLookup(QWidget* parent, WordSearchVariant variant);

    // The family's Open: builds the statement around `SQL`, opens it (an
    // error leaves here before the dialog shows), sets up the search panel
    // by `Style`, shows the dialog modally and returns field `ResultField`
    // of the confirmed row, Null otherwise. The query is closed on return.
    QVariant OpenLookup(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                        pgStyle Style, const QString& OrderField);

    // Runs the search; true when it ended with the rows counted (one row
    // confirmed, or several with the first made current).
    bool Localizar();

    void showEvent(QShowEvent* event) override;
    void guarded(const std::function<void()>& handler);

    QHBoxLayout* m_toolBar = nullptr;             // the tool bar row, for the form's own buttons
    QToolButton* m_toolBarSearch = nullptr;       // a search button shown with the panel
    lookup::MenuKeys* m_keys = nullptr;

private:
    lookup::CaseOption caseOption() const;
    void hideRowIdColumns();
    void sortByTitle(int column);

    WordSearchVariant m_variant;
};
