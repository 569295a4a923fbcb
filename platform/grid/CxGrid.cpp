/*
 * Builds the grid frame and its levels. Each add call creates a view parented to the grid, wraps
 * it in a TcxGridLevel kept in m_levels, and stacks it in the frame's vertical layout. The first
 * level's view is the one shown, takes the frame's focus, and serves activeView and toSheet.
 */
#include "CxGrid.h"

#include <QVBoxLayout>

namespace grid {

TcxGridLevel::TcxGridLevel(const QString& name, TcxGridDBTableView* view, QObject* parent)
    : QObject(parent), m_view(view)
{
    setObjectName(name);
}

TcxGrid::TcxGrid(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
}

void TcxGrid::addLevel(TcxGridDBTableView* view, const QString& viewName, const QString& levelName)
{
    view->setObjectName(viewName);
    // Levels are Qt children of the grid, and m_levels only keeps their order.
    m_levels.push_back(new TcxGridLevel(levelName, view, this));
    layout()->addWidget(view);
    // Only the first level is shown: the library's grids have no detail levels.
    view->setVisible(m_levels.size() == 1);
    if (m_levels.size() == 1)
        setFocusProxy(view);
}

TcxGridDBTableView* TcxGrid::addTableView(const QString& viewName, const QString& levelName)
{
    auto* view = new TcxGridDBTableView(this);
    addLevel(view, viewName, levelName);
    return view;
}

TcxGridDBBandedTableView* TcxGrid::addBandedTableView(const QString& viewName, const QString& levelName)
{
    auto* view = new TcxGridDBBandedTableView(this);
    addLevel(view, viewName, levelName);
    return view;
}

TcxGridLevel* TcxGrid::level(int index) const
{
    // An out-of-range index gives nullptr rather than failing.
    return index >= 0 && index < int(m_levels.size()) ? m_levels[index] : nullptr;
}

TcxGridDBTableView* TcxGrid::activeView() const
{
    // A level whose view was deleted yields nullptr here through its QPointer.
    return m_levels.empty() ? nullptr : m_levels.front()->GridView();
}

spreadsheet::Sheet TcxGrid::toSheet() const
{
    const TcxGridDBTableView* view = activeView();
    // With no level, or no view, the export is an empty sheet.
    return view ? view->toSheet() : spreadsheet::Sheet();
}

} // namespace grid
