#pragma once

#include "WordSearchLookup.h"

#include "db/dataset/Query.h"

#include <QColor>
#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace grid {
class TcxGrid;
class TcxGridColumn;
class TcxGridDBTableView;
struct TcxCustomDrawCell;
} // namespace grid
namespace lookup {
class MenuKeys;
}

// What the caller of the multi-select lookup fills before each Open. Back at
// these defaults when the dialog is created and after every Open.
struct TParametrosPesquisa {
    QString Sql;                 // the caller's complete SELECT
    QVariant ResultField = 1;    // field returned per chosen row: 1-based among all
                                 // fields (single mode) or among those after SEL
    QVariant DefaultField = 2;   // 1-based entry of the search-field list preselected
                                 // (the list leaves out SEL and the flag field)
    QVariant DefaultOperator = 3;  // 1-based comparison preselected ("Contendo")
    QString nomeCampoAtivo;      // upper-case name of the 1/0 active flag field, or empty
    pgStyle Style = pgWordSearch;  // not read: the search panel is always offered
    bool utilizaMultiplasSelecao = false;  // rows are marked through a first field SEL
};

// The lookup that chooses one record or a set of records, typically for a
// report. It searches like TF_PesquisaGlobal5 (same filter line), and adds
// check boxes over a first field SEL of the statement, mark all / none /
// inverse, and a filter on an active flag with inactive rows drawn in red.
// The marks live only in the query's cached result; nothing is ever written
// to the database. The grid has nine data columns, bound to the statement's
// fields at each Open.
class TF_PesquisaGlobal5Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // Runs one lookup with `parametrosPesquisa` and shows the dialog modally.
    // On OK: the field ResultField of every marked row as text (Null gives
    // ""; a result of exactly one row gives that row, marked or not; single
    // mode gives the current row). Not confirmed: no list. An error before
    // the dialog shows (the statement refused, more fields than the grid has
    // columns) or while the keys are collected propagates to the caller; a
    // search error while the dialog is open goes to the library's error
    // display. Whatever the outcome, the query is closed and
    // `parametrosPesquisa` is back at its defaults on return.
    std::optional<QStringList> Open();

    // The comparison part of a filter line (see lookup::Predicado).
    static QString Predicado(const QString& operador, const QString& valor);

    // Not confirmed (any result but OK) resets `parametrosPesquisa` first.
    void done(int r) override;

    TParametrosPesquisa parametrosPesquisa;
    db::Query Query;
    int Tag = 0;

    QWidget* Panel_ToolBar = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    grid::TcxGrid* cxGrid1 = nullptr;
    grid::TcxGridDBTableView* cxGrid1DBTableView1 = nullptr;
    grid::TcxGridColumn* grdColunSelecionado = nullptr;  // position 0
    grid::TcxGridColumn* grdAtivo = nullptr;             // position 10, always hidden
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Localizar1 = nullptr;  // F3
    QAction* OK1 = nullptr;         // Enter
    QAction* Cancela1 = nullptr;    // Esc
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar2 = nullptr;  // Enter in Word_Search, then the grid

    // The view's data columns, positions 1 to 9.
    static constexpr int kDataColumns = 9;
    // Background of the focused row.
    static inline const QColor kFocusedRowColor{10, 36, 106};

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Marca { Todos, Nenhum, Inverter };

    void buildToolBar();
    void buildSearchPanel();
    void buildGrid();
    void buildMarkPanel();

    // Writes the statement lines around the caller's statement; closes the query.
    void MontarConsulta();
    void ReiniciarParametros();
    // Steps of Open: the grid's columns and the search-field list from the
    // open result.
    void bindColumns();
    // Runs the search; true when it ended with the rows counted (one row
    // confirmed, or several with the first made current).
    bool Localizar();
    bool flagFilterOn() const;
    QString flagFilterLine() const;
    lookup::CaseOption caseOption() const;
    void marcar(Marca marca);
    void setMark(int mark);
    void drawCell(grid::TcxCustomDrawCell& cell) const;
    QStringList chosenKeys(int resultField);
    void guarded(const std::function<void()>& handler);

    bool m_multi = false;  // the running lookup's mode
    lookup::MenuKeys* m_keys = nullptr;
};

// The shared instance: screens never create their own.
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

namespace lookup {

// Library start, after the word-search lookups: creates the shared
// multi-select lookup as a form owned by the library's application object.
// Needs the Qt application; does nothing when the dialog already exists.
void createPesquisaGlobal5Report();

// Unload (not LibExit): takes the reference, clears it and frees the dialog.
// The application object freeing its forms has the same effect.
void freePesquisaGlobal5Report();

} // namespace lookup
