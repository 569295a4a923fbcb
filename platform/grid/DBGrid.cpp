/*
 * Shows a query's records in a table view through an owned QueryModel and keeps the view's current
 * row and the query's current record in step both ways. Query moves arrive through the model's
 * currentRowChanged signal and go to followQuery. User moves reach currentChanged, which writes
 * recNo back. m_syncing stops each direction from echoing into the other. Rows are read from the
 * query on demand by fetchWhileVisible, which runs after resets, inserts, scrolls and resizes. The
 * rows the user selects are recorded in m_selectionOrder in the order they were picked.
 */
#include "DBGrid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

namespace grid {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(this)
{
    setModel(&m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(false);
    // Rows have a fixed height of the font height plus 4 pixels, so a 16-pixel font gives 20-pixel
    // rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(12);
    QFont titleFont = horizontalHeader()->font();
    titleFont.setBold(true);
    horizontalHeader()->setFont(titleFont);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (OnTitleClick)
            OnTitleClick(column);
    });
    connect(&m_model, &QueryModel::currentRowChanged, this, [this](int row) { followQuery(row); });
    // A reset invalidates stored row numbers, so the selection order is dropped. Hidden columns
    // and widths are applied again, and a width below zero keeps the view's default. The fetch is
    // deferred to the next event-loop turn so that row positions reflect the new layout.
    connect(&m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_selectionOrder.clear();
        const auto& cols = m_model.effectiveColumns();
        for (int c = 0; c < cols.size(); ++c) {
            setColumnHidden(c, !cols[c].visible);
            if (cols[c].width >= 0)
                setColumnWidth(c, cols[c].width);
        }
        if (db::Query* q = m_model.query(); q && q->active() && q->recNo() >= 0)
            followQuery(q->recNo());
        QTimer::singleShot(0, this, [this] { fetchWhileVisible(); });
    });
    // The check is deferred for the same reason: the inserted rows have no viewport position until
    // the layout runs.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this,
            [this] { QTimer::singleShot(0, this, [this] { fetchWhileVisible(); }); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fetchWhileVisible(); });
}

// The loop ends once the last known row starts below the viewport's bottom. It also ends when a
// fetch adds no rows, so a model that keeps reporting more data cannot spin forever. An empty
// model fetches straight away.
void TDBGrid::fetchWhileVisible()
{
    const QModelIndex root;
    while (m_model.canFetchMore(root)) {
        const int last = m_model.rowCount() - 1;
        if (last >= 0 && rowViewportPosition(last) > viewport()->height())
            break;
        const int before = m_model.rowCount();
        m_model.fetchMore(root);
        if (m_model.rowCount() == before)
            break;
    }
}

void TDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fetchWhileVisible();
}

void TDBGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // The current row moved while hidden is brought into view at the size
    // the grid is shown with.
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}

void TDBGrid::setDataSet(db::Query* query)
{
    m_model.setQuery(query);
}

void TDBGrid::setColumns(const QList<FieldColumn>& columns)
{
    m_model.setColumns(columns);
}

QString TDBGrid::fieldName(int column) const
{
    const auto& cols = m_model.effectiveColumns();
    return column >= 0 && column < cols.size() ? cols[column].fieldName : QString();
}

int TDBGrid::selectedIndex() const
{
    // Without a current index this reports column 0.
    return currentIndex().isValid() ? currentIndex().column() : 0;
}

void TDBGrid::setSelectedIndex(int column)
{
    // The current row is kept, or row 0 is used when there is none. On an empty model nothing
    // changes.
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    if (m_model.rowCount() > 0)
        setCurrentIndex(m_model.index(row, column));
}

void TDBGrid::setMultiSelect(bool on)
{
    m_multiSelect = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<db::Query::Bookmark> TDBGrid::SelectedRows() const
{
    // With multi-select off this is empty even if a row is selected.
    if (!m_multiSelect)
        return {};
    return QList<db::Query::Bookmark>(m_selectionOrder.begin(), m_selectionOrder.end());
}

void TDBGrid::clearSelectedRows()
{
    clearSelection();
    m_selectionOrder.clear();
}

void TDBGrid::followQuery(int row)
{
    // Rows the model has not exposed yet are ignored. recordChanged flushes fetched rows first so
    // that the query's row normally exists here.
    if (m_syncing || row < 0 || row >= m_model.rowCount())
        return;
    m_syncing = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex idx = m_model.index(row, column);
    // Moving the current row by code keeps the user's multi-row selection.
    selectionModel()->setCurrentIndex(idx, m_multiSelect
                                               ? QItemSelectionModel::NoUpdate
                                               : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A hidden grid has no size to scroll by yet; showing it scrolls.
    if (isVisible())
        scrollTo(idx);
    m_syncing = false;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    db::Query* q = m_model.query();
    // Nothing is written when the query already sits on that row, when the move comes from
    // followQuery, or when the query is closed.
    if (m_syncing || !current.isValid() || !q || !q->active() || current.row() == q->recNo())
        return;
    m_syncing = true;
    q->setRecNo(current.row());
    m_syncing = false;
}

void TDBGrid::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // Only the column-0 index is counted, so each row is recorded once. A deselected row is
    // dropped only if no part of it is still selected.
    for (const QModelIndex& i : deselected.indexes())
        if (i.column() == 0 && !selectionModel()->isRowSelected(i.row(), {}))
            m_selectionOrder.removeAll(i.row());
    for (const QModelIndex& i : selected.indexes())
        if (i.column() == 0 && !m_selectionOrder.contains(i.row()))
            m_selectionOrder.append(i.row());
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    // Only a double click on a cell fires OnDblClick, not one on the empty area below the rows.
    if (OnDblClick && indexAt(event->position().toPoint()).isValid())
        OnDblClick();
}

}  // namespace grid
