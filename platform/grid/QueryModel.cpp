/*
 * Presents a db::Query as a flat table model. The model registers itself as a data link, and the
 * query calls back into it through activeChanged, rowsFetched, recordChanged, rowChanged and
 * dataSetDestroyed. rebind derives the effective columns and their field indexes. m_known is the
 * number of rows the view has been told about. It can lag behind the query's fetched count until
 * flushFetched announces the difference as an insert. QueryTableSource turns the model's visible
 * columns and every record into a spreadsheet sheet.
 */
#include "QueryModel.h"

#include "DisplayFormat.h"

#include "db/engine/DayCount.h"
#include "db/engine/NumberText.h"

#include <QScopeGuard>
#include <QTimer>

namespace grid {

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

QueryModel::~QueryModel()
{
    // Unregistering keeps the query from calling back into a destroyed model.
    if (m_query)
        m_query->removeDataLink(this);
}

void QueryModel::setQuery(db::Query* query)
{
    beginResetModel();
    if (m_query)
        m_query->removeDataLink(this);
    m_query = query;
    if (m_query)
        m_query->addDataLink(this);
    rebind();
    endResetModel();
}

void QueryModel::dataSetDestroyed()
{
    beginResetModel();
    // The query is gone, so the pointer is dropped without unregistering from it.
    m_query = nullptr;
    rebind();
    endResetModel();
}

void QueryModel::setColumns(const QList<FieldColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    rebind();
    endResetModel();
}

void QueryModel::rebind()
{
    // An empty column list on an active query becomes one left-aligned, visible column per field,
    // captioned by the field name, with width -1. A column whose field is not found gets index -1
    // and shows no data.
    m_effective = m_columns;
    m_fieldIndex.clear();
    m_types.clear();
    const bool active = m_query && m_query->active();
    if (m_effective.isEmpty() && active)
        for (const QString& name : m_query->fieldNames())
            m_effective.append(FieldColumn{name, name, {}, -1, true, {}, Qt::AlignLeft | Qt::AlignVCenter});
    for (const auto& c : m_effective) {
        db::Field* f = active ? m_query->findField(c.fieldName) : nullptr;
        m_fieldIndex.push_back(f ? f->index() : -1);
        m_types.push_back(f ? f->dataType() : db::DataType::Unknown);
    }
    m_known = active ? m_query->fetchedCount() : 0;
}

int QueryModel::fieldIndex(int column) const
{
    return column >= 0 && column < int(m_fieldIndex.size()) ? m_fieldIndex[column] : -1;
}

int QueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_known;
}

int QueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_effective.size());
}

QString QueryModel::displayText(int column, const QVariant& v) const
{
    if (v.isNull())
        return {};
    const int fi = fieldIndex(column);
    // The type is read from the query's field on every call.
    const db::DataType t = fi >= 0 && m_query->active() ? m_query->field(fi).dataType() : db::DataType::Unknown;
    const QString& fmt = m_effective[column].displayFormat;
    const bool numeric = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong
                         || v.typeId() == QMetaType::Int;
    // A numeric value in a DateTime field is a day count and is shown as a date.
    if (t == db::DataType::DateTime && numeric) {
        return db::formatDayCount(v.toDouble());
    }
    if (numeric) {
        // For example, an integer 5 with format "0.00" shows as "5,00".
        if (!fmt.isEmpty())
            return formatFloat(fmt, v.toDouble());
        if (v.typeId() == QMetaType::Double)
            return db::numberToText(v.toDouble()).replace(u'.', u',');
        return v.toString();
    }
    return v.toString();
}

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_query || !m_query->active())
        return {};
    const int fi = fieldIndex(index.column());
    if (fi < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return displayText(index.column(), m_query->valueAt(index.row(), fi));
    case Qt::EditRole:
        return m_query->valueAt(index.row(), fi);
    case Qt::TextAlignmentRole: {
        const auto& c = m_effective[index.column()];
        // A column's own alignment wins. Without one, Float and Integer fields align right and all
        // others align left.
        if (c.alignment)
            return int(c.alignment);
        const auto t = m_query->field(fi).dataType();
        const bool number = t == db::DataType::Float || t == db::DataType::Integer;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_effective.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto& c = m_effective[section];
    if (role == Qt::DisplayRole)
        return c.caption.isEmpty() ? c.fieldName : c.caption;
    if (role == Qt::TextAlignmentRole)
        return int(c.headerAlignment);
    return {};
}

bool QueryModel::canFetchMore(const QModelIndex& parent) const
{
    // More is available while the query has not read all its rows, or has read rows the model has
    // not announced yet.
    return !parent.isValid() && m_query && m_query->active()
           && (!m_query->fetchedAll() || m_known < m_query->fetchedCount());
}

void QueryModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // The query is asked for another chunk only once the model has caught up. Otherwise rows the
    // query already holds are simply announced.
    if (m_known >= m_query->fetchedCount())
        m_query->fetchMore(kFetchChunk);
    flushFetched();
}

void QueryModel::flushFetched()
{
    // The flag is cleared first so that a deferred flush queued earlier does nothing after this
    // one.
    m_flushPending = false;
    if (!m_query || !m_query->active())
        return;
    const int fetched = m_query->fetchedCount();
    // For example, with m_known 50 and 80 fetched, rows 50 to 79 are announced in one insert.
    if (fetched > m_known) {
        beginInsertRows({}, m_known, fetched - 1);
        m_known = fetched;
        endInsertRows();
    }
}

void QueryModel::activeChanged(bool active)
{
    beginResetModel();
    // A view paints its first screen from the rows the opening brings, not
    // from a later fetch: the first chunk is read now, right after the
    // statement's first row. A forward-only query keeps its current row.
    if (active && m_query && !m_query->uniDirectional() && m_query->fetchedCount() < kFetchChunk)
        m_query->fetchMore(kFetchChunk - m_query->fetchedCount());
    rebind();
    endResetModel();
}

void QueryModel::readAhead(const std::function<void()>& read)
{
    // The guard restores the previous flag even if read throws, and it keeps the flag set through
    // nested calls.
    const auto restore = qScopeGuard([this, was = m_readingAhead] { m_readingAhead = was; });
    m_readingAhead = true;
    read();
}

void QueryModel::rowsFetched(int, int)
{
    // Rows read inside readAhead are not announced here; they are announced by a later flush.
    if (m_readingAhead)
        return;
    // Navigation may fetch many rows one by one: tell the view once.
    if (!m_flushPending) {
        m_flushPending = true;
        QTimer::singleShot(0, this, [this] {
            if (m_flushPending)
                flushFetched();
        });
    }
}

void QueryModel::recordChanged(int row)
{
    // The flush comes first so that the grid's followQuery finds the new current row within
    // rowCount.
    flushFetched();
    emit currentRowChanged(row);
}

void QueryModel::rowChanged(int row)
{
    flushFetched();
    // A row the view has not been told about needs no repaint.
    if (row >= 0 && row < m_known)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Only visible columns bound to a field are exported, each with its caption and display format and
// a type mapped from the field. Every record up to recordCount is copied as raw values, not
// display text.
spreadsheet::Sheet QueryTableSource::toSheet() const
{
    spreadsheet::Sheet sheet;
    db::Query* q = m_model.query();
    if (!q || !q->active())
        return sheet;
    std::vector<int> fields;
    for (int c = 0; c < m_model.columnCount(); ++c) {
        const auto& col = m_model.effectiveColumns()[c];
        const int fi = m_model.fieldIndex(c);
        if (!col.visible || fi < 0)
            continue;
        spreadsheet::Column out;
        out.caption = col.caption.isEmpty() ? col.fieldName : col.caption;
        out.displayFormat = col.displayFormat;
        switch (q->field(fi).dataType()) {
        case db::DataType::DateTime:
            out.type = spreadsheet::ValueType::DateTime;
            break;
        case db::DataType::Integer:
            out.type = spreadsheet::ValueType::Integer;
            break;
        case db::DataType::Float:
            out.type = spreadsheet::ValueType::Number;
            break;
        default:
            out.type = spreadsheet::ValueType::Text;
        }
        sheet.columns.append(out);
        fields.push_back(fi);
    }
    const int rows = q->recordCount();
    sheet.rows.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(int(fields.size()));
        for (int fi : fields)
            row << q->valueAt(r, fi);
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

}  // namespace grid
