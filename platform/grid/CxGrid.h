#pragma once

#include "CxGridTableView.h"

#include <QFrame>
#include <QPointer>

namespace grid {

// A level of a grid: the named place that holds one view.
class TcxGridLevel : public QObject {
    Q_OBJECT
public:
    TcxGridLevel(const QString& name, TcxGridDBTableView* view, QObject* parent);
    TcxGridDBTableView* GridView() const { return m_view; }

private:
    QPointer<TcxGridDBTableView> m_view;
};

// The suite's grid control: a frame that shows the view of its first level.
// As an export source it gives that view's content.
class TcxGrid : public QFrame, public spreadsheet::SheetSource {
    Q_OBJECT
public:
    explicit TcxGrid(QWidget* parent = nullptr);

    // Create a view (objectName `viewName`) on a new level (`levelName`),
    // both owned by the grid.
    TcxGridDBTableView* addTableView(const QString& viewName, const QString& levelName);
    TcxGridDBBandedTableView* addBandedTableView(const QString& viewName, const QString& levelName);

    int levelCount() const { return int(m_levels.size()); }
    TcxGridLevel* level(int index) const;
    // The view shown (the first level's), or nullptr.
    TcxGridDBTableView* activeView() const;

    spreadsheet::Sheet toSheet() const override;

private:
    void addLevel(TcxGridDBTableView* view, const QString& viewName, const QString& levelName);

    std::vector<TcxGridLevel*> m_levels;
};

} // namespace grid
