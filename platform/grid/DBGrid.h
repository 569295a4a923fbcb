#pragma once

#include "QueryModel.h"

#include <QTableView>

#include <functional>

namespace grid {

// The framework's plain data-aware grid: one row per record of a query,
// bold clickable titles, the current row following the query both ways,
// optional multi-row selection kept in the order the user made it.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);

    void setDataSet(db::Query* query);
    db::Query* dataSet() const { return m_model.query(); }
    QueryModel& model() { return m_model; }

    // Columns shown; empty: every field of the query.
    void setColumns(const QList<FieldColumn>& columns);
    int columnCountShown() const { return m_model.columnCount(); }
    QString fieldName(int column) const;

    // Index of the selected (current) column.
    int selectedIndex() const;
    void setSelectedIndex(int column);

    // Whole-row selection of several rows (ctrl and shift clicks).
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multiSelect; }
    // Bookmarks of the selected rows in the order they were selected.
    QList<db::Query::Bookmark> SelectedRows() const;
    void clearSelectedRows();

    // Click on a column title (the column index).
    std::function<void(int column)> OnTitleClick;
    // Double click on a data row.
    std::function<void()> OnDblClick;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followQuery(int row);
    // Fetches rows while the last one known is inside the viewport. Qt's own
    // check looks at the first column only, which may be hidden.
    void fetchWhileVisible();

    QueryModel m_model;
    bool m_multiSelect = false;
    bool m_syncing = false;
    QList<int> m_selectionOrder;
};

}  // namespace grid
