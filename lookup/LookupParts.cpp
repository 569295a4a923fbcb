/*
 * Shared building blocks for the lookup dialogs. They build the white tool bar panel with its flat
 * buttons and context-menu commands, check whether an open query holds exactly one row, and read
 * the case option from the search panel's radio buttons. The panel's `bar` is the row that later
 * receives the buttons made by makeSpeedButton.
 */
#include "LookupParts.h"

#include "db/dataset/Query.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace lookup {

ToolBarPanel makeToolBarPanel(QWidget* parent, const QString& objectName, int height)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(objectName);
    panel->setFixedHeight(height);
    // The palette colour alone is not painted on a plain widget; auto-fill makes the white Window
    // colour fill the panel's background.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);

    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(5);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 0, 4, 0);
    bar->setSpacing(0);
    // Stretch factor 1 gives this row all the height left after the 5-pixel strip and the bottom
    // line, so the buttons fill it.
    column->addLayout(bar, 1);
    auto* line = new QFrame(panel);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    column->addWidget(line);
    return {panel, bar};
}

QToolButton* makeSpeedButton(QWidget* parent, const QString& objectName, const QString& caption,
                             int width, QStyle::StandardPixmap glyph, bool glyphAbove)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setAutoRaise(true);
    // The button never takes keyboard focus, so clicking it leaves the focus on the control that
    // had it.
    b->setFocusPolicy(Qt::NoFocus);
    b->setIcon(parent->style()->standardIcon(glyph));
    b->setToolButtonStyle(glyphAbove ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    if (glyphAbove)
        b->setIconSize(QSize(12, 12));  // glyph and caption fit the 37-pixel bar
    b->setFixedWidth(width);
    // Fixed width but Expanding height, so each button stretches to the full height of the bar
    // row.
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    b->setStyleSheet(QStringLiteral("QToolButton { color: navy; font-weight: bold; }"));
    return b;
}

QAction* addMenuCommand(QMenu* menu, const QString& objectName, const QString& caption,
                        const QKeySequence& key)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(objectName);
    a->setShortcut(key);
    return a;
}

bool hasExactlyOneRow(db::Query& query)
{
    if (query.isEmpty())
        return false;
    // Precondition: the query is open. Step to the second row; eof right after it means there was
    // none. With two rows, next lands on row 2 and eof stays false.
    query.first();
    query.next();
    const bool one = query.eof();
    // Going back to the first row lets the caller read the single row directly.
    query.first();
    return one;
}

CaseOption selectedCaseOption(const QRadioButton* minusculas, const QRadioButton* identico)
{
    if (minusculas->isChecked())
        return CaseOption::Minusculas;
    if (identico->isChecked())
        return CaseOption::Identico;
    // Neither other button checked, which includes none checked at all, gives the upper-case
    // option.
    return CaseOption::Maiusculas;
}

} // namespace lookup
