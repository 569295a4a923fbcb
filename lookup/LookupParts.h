#pragma once

#include "SearchClause.h"

#include <QKeySequence>
#include <QStyle>
#include <QString>

namespace db {
class Query;
}

class QAction;
class QRadioButton;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QWidget;

// Pieces that the lookup dialogs share: modal results, the white tool bar
// along the top, its flat buttons and context-menu commands.
namespace lookup {

// Modal results of the lookup dialogs: any other value (the window closed
// by its frame) counts as not confirmed.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

// The white panel along the top of a dialog: a 5-pixel strip, a tool bar
// row and a bottom line. `bar` receives the buttons.
struct ToolBarPanel {
    QWidget* panel = nullptr;
    QHBoxLayout* bar = nullptr;
};
ToolBarPanel makeToolBarPanel(QWidget* parent, const QString& objectName, int height);

// A flat tool bar button with bold navy caption, `width` pixels wide, its
// glyph beside or above the caption.
QToolButton* makeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             int width, QStyle::StandardPixmap glyph, bool glyphAbove);

// A command of a context menu with its shortcut key.
QAction* addMenuCommand(QMenu* menu, const QString& objectName, const QString& caption,
                        const QKeySequence& key = {});


// True when an open query holds exactly one row; leaves it on its first row.
bool hasExactlyOneRow(db::Query& query);

// The case option the search panel's "Mi&núsculas" and "&Idêntico" buttons
// select; "&Maiúsculas" otherwise.
CaseOption selectedCaseOption(const QRadioButton* minusculas, const QRadioButton* identico);

} // namespace lookup
