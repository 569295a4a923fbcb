#pragma once

#include "db/dataset/Query.h"
#include "spreadsheet/SheetSource.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

namespace grid {

// A column of a data-aware grid bound to a field of the query by name.
struct FieldColumn {
    QString fieldName;
    QString caption;        // the field name when empty
    QString displayFormat;  // format string for numbers; empty: plain
    int width = -1;         // pixels; -1: the view decides
    bool visible = true;
    Qt::Alignment alignment = {};  // none: numbers right, texts left
    Qt::Alignment headerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Table model over a db::Query. Rows are fetched from the query in chunks as
// the view scrolls, never all at once, and no widget exists per row; the
// opening reads the first chunk, so the first paint shows a screenful. The
// model follows the query: opening, closing, moving and in-memory edits.
// Qt::DisplayRole gives the displayed text, Qt::EditRole the raw value.
class QueryModel : public QAbstractTableModel, private db::DataLink {
    Q_OBJECT
public:
    explicit QueryModel(QObject* parent = nullptr);
    ~QueryModel() override;

    void setQuery(db::Query* query);
    db::Query* query() const { return m_query; }

    // Columns shown; an empty list shows every field of the query in order.
    void setColumns(const QList<FieldColumn>& columns);
    const QList<FieldColumn>& columns() const { return m_columns; }
    // The columns in use (given or derived from the open query).
    const QList<FieldColumn>& effectiveColumns() const { return m_effective; }
    // Field index of a column, or -1 when the query has no such field.
    int fieldIndex(int column) const;
    // Text of a value as the grid shows it in a column.
    QString displayText(int column, const QVariant& value) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Rows per fetch when the view asks for more.
    static constexpr int kFetchChunk = 256;

    // Runs `read`, which reads rows of the query ahead of the view (a reader
    // of the whole result, in slices): the rows it reads reach the view when
    // the view asks for more (scrolling) or at showFetched, not each slice.
    void readAhead(const std::function<void()>& read);
    // Tells the view of every row read so far.
    void showFetched() { flushFetched(); }

signals:
    // The query's current row moved (by code or by the user).
    void currentRowChanged(int row);

private:
    void activeChanged(bool active) override;
    void rowsFetched(int first, int last) override;
    void recordChanged(int row) override;
    void rowChanged(int row) override;
    void dataSetDestroyed() override;
    void rebind();
    void flushFetched();

    db::Query* m_query = nullptr;
    QList<FieldColumn> m_columns;
    QList<FieldColumn> m_effective;
    std::vector<int> m_fieldIndex;
    std::vector<db::DataType> m_types;
    int m_known = 0;
    bool m_flushPending = false;
    bool m_readingAhead = false;
};

// Whole content of a query-backed table for the grid export: the visible
// columns with their captions, types and formats, and every row.
class QueryTableSource : public spreadsheet::SheetSource {
public:
    explicit QueryTableSource(QueryModel& model) : m_model(model) {}
    spreadsheet::Sheet toSheet() const override;

private:
    QueryModel& m_model;
};

}  // namespace grid
