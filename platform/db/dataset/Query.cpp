/*
 * Implements the query component: SQL text kept as lines, named parameters, typed fields over the
 * current row, and rows fetched lazily as navigation needs them, with forward-only reading and
 * in-memory editing. Every change of the SQL text runs the SqlLines callback, sqlChanged, which
 * closes the query and rebuilds its parameters. open() finds the Database by name in the query's
 * names list, prepares the statement with the assigned parameters, builds the fields and fetches
 * the first row; navigation then pulls further rows through fetchTo and fetchRow into the
 * RowStore. Row numbers count every row fetched, with m_passed rows let go before the store's
 * first in forward-only mode. Links and the after-handlers hear of opening, closing, fetching,
 * scrolling and posting.
 */
#include "db/dataset/Query.h"

#include "db/dataset/Database.h"
#include "db/engine/DatabaseError.h"
#include "db/engine/DayCount.h"
#include "db/engine/NumberText.h"
#include "db/dataset/Session.h"

#include <algorithm>
#include <cmath>

namespace db {

// ---------------------------------------------------------------- SqlLines

void SqlLines::clear()
{
    m_lines.clear();
    // Every edit runs the callback, so even a change to identical text closes the owning query.
    m_changed();
}

void SqlLines::add(const QString& line)
{
    m_lines << line;
    m_changed();
}

void SqlLines::insert(int index, const QString& line)
{
    m_lines.insert(index, line);
    m_changed();
}

void SqlLines::removeAt(int index)
{
    m_lines.removeAt(index);
    m_changed();
}

void SqlLines::replace(int index, const QString& line)
{
    m_lines[index] = line;
    m_changed();
}

void SqlLines::setText(const QString& text)
{
    QString t = text;
    // Windows line breaks are normalised first; a final line break does not leave an empty last
    // line, so "a\nb\n" gives ["a","b"] and setText(text()) keeps the lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_lines = t.split(u'\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    m_changed();
}

void SqlLines::setLines(const QStringList& lines)
{
    m_lines = lines;
    m_changed();
}

QString SqlLines::text() const
{
    QString s;
    // Every line, the last included, ends with "\n"; no lines give an empty string.
    for (const QString& l : m_lines)
        s += l + u'\n';
    return s;
}

// ---------------------------------------------------------------- Param

void Param::setAsString(const QString& v)
{
    // The type stays String even when an empty text makes the value NULL.
    m_value = {DataType::String, v.isEmpty() ? QVariant() : QVariant(v)};
    m_assigned = true;
}

void Param::setAsFloat(double v)
{
    m_value = {DataType::Float, QVariant(v)};
    m_assigned = true;
}

void Param::setAsInteger(long long v)
{
    m_value = {DataType::Integer, QVariant(qlonglong(v))};
    m_assigned = true;
}

void Param::setAsDateTime(double dayCount)
{
    m_value = {DataType::DateTime, QVariant(dayCount)};
    m_assigned = true;
}

void Param::clear()
{
    // Only the value is reset: the type stays, and the parameter counts as assigned, so it is
    // bound as NULL.
    m_value.value = QVariant();
    m_assigned = true;
}

void Param::setValue(const QVariant& v)
{
    // The type is recorded as Unknown; only the variant carries it.
    m_value = {DataType::Unknown, v};
    m_assigned = true;
}

// ---------------------------------------------------------------- Field

Field::Field(Query& q, int index, QString name, DataType type)
    : m_query(q), m_index(index), m_name(std::move(name)), m_type(type)
{}

QVariant Field::value() const
{
    return m_query.currentValue(m_index);
}

bool Field::isNull() const
{
    return value().isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_type) {
    case DataType::DateTime:
        // A date held as text is returned as it is; otherwise the day count is formatted.
        return v.typeId() == QMetaType::QString ? v.toString() : formatDayCount(v.toDouble());
    case DataType::Float:
    case DataType::Integer:
        // A '.' in numberToText's text becomes ',', the decimal separator shown.
        if (v.typeId() == QMetaType::Double)
            return numberToText(v.toDouble()).replace(u'.', u',');
        return v.toString();
    default:
        if (v.typeId() == QMetaType::Double)
            return numberToText(v.toDouble()).replace(u'.', u',');
        return v.toString();
    }
}

double Field::asFloat() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    // Text is first read in the C locale ("1.5"); failing that, dots are dropped as thousands
    // separators and the comma becomes the decimal point: "1.234,5" becomes "1234.5", so 1234.5.
    // Text unreadable both ways throws.
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        bool ok = false;
        double d = s.toDouble(&ok);
        if (!ok) {
            s.remove(u'.').replace(u',', u'.');
            d = s.toDouble(&ok);
        }
        if (!ok)
            throw DatabaseError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

long long Field::asInteger() const
{
    const QVariant v = value();
    // A 64-bit integer is returned exactly; anything else goes through asFloat and llround, which
    // rounds halves away from zero: 2.5 gives 3, -2.5 gives -3.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    return std::llround(asFloat());
}

double Field::asDateTime() const
{
    const QVariant v = value();
    if (v.isNull())
        return 0.0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        // Text is read with parseDayCount; text it rejects throws.
        if (!parseDayCount(v.toString(), &d))
            throw DatabaseError(QStringLiteral("'%1' is not a valid date").arg(v.toString()));
        return d;
    }
    return v.toDouble();
}

void Field::setValue(const QVariant& v)
{
    // Only the edit buffer changes; the kept row takes the value at post().
    if (!m_query.m_editing)
        throw DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    m_query.m_editBuffer[m_index] = v;
}

// ---------------------------------------------------------------- Query

Query::Query(const DatabaseNames& names, const QString& databaseName)
    : m_names(&names), m_databaseName(databaseName), m_sql([this] { sqlChanged(); })
{}

Query::~Query()
{
    // Closing first detaches the query from its Database and tells the links it is inactive before
    // they are let go.
    close();
    // Links that outlive the query must not reach back into it.
    const std::vector<DataLink*> links = std::move(m_links);
    // A moved-from vector is valid but unspecified, so it is cleared to leave the list definitely
    // empty.
    m_links.clear();
    for (DataLink* l : links) {
        // The back pointer is cleared before the callback, so a link destroyed during
        // dataSetDestroyed does not call removeDataLink on this query.
        l->m_dataSet = nullptr;
        l->dataSetDestroyed();
    }
}

void Query::addDataLink(DataLink* link)
{
    // A null link, or one already here, is ignored, so no link is listed twice.
    if (!link || link->m_dataSet == this)
        return;
    // A link belongs to one query, so it leaves its previous one first.
    if (link->m_dataSet)
        link->m_dataSet->removeDataLink(link);
    m_links.push_back(link);
    link->m_dataSet = this;
}

void Query::removeDataLink(DataLink* link)
{
    if (!link || link->m_dataSet != this)
        return;
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    link->m_dataSet = nullptr;
}

// ---------------------------------------------------------------- DataLink

DataLink::~DataLink()
{
    // Leaving the query stops it from calling a destroyed link.
    if (m_dataSet)
        m_dataSet->removeDataLink(this);
}

void Query::setDatabaseName(const QString& name)
{
    // Closing first detaches the open result from the Database it was opened on.
    close();
    m_databaseName = name;
}

void Query::sqlChanged()
{
    close();
    rebuildParams();
}

void Query::rebuildParams()
{
    std::vector<std::unique_ptr<Param>> old;
    old.swap(m_params);
    // Parameters follow the order parameterNames gives. A name found again (ignoring case) keeps
    // its object and value; the rest are dropped with `old`. The `o &&` test skips entries already
    // moved out, so a name listed twice gets a new Param the second time.
    for (const QString& name : Connection::parameterNames(m_sql.text())) {
        std::unique_ptr<Param> p;
        for (auto& o : old)
            if (o && o->name().compare(name, Qt::CaseInsensitive) == 0) {
                p = std::move(o);
                break;
            }
        m_params.push_back(p ? std::move(p) : std::make_unique<Param>(name));
    }
}

Param* Query::findParam(const QString& name)
{
    for (auto& p : m_params)
        if (p->name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

Param& Query::paramByName(const QString& name)
{
    if (Param* p = findParam(name))
        return *p;
    throw DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name), m_sql.text());
}

ParamValues Query::boundValues() const
{
    ParamValues v;
    // Parameters never assigned are left out entirely, unlike cleared ones, which are bound as
    // NULL.
    for (const auto& p : m_params)
        if (p->assigned())
            v.set(p->name(), p->typed());
    return v;
}

Connection& Query::connection()
{
    // The Database is looked up by name on each call, and db->connection() opens it if needed;
    // m_attachedTo is set only once that has succeeded.
    Database* db = findDatabase(*m_names, m_databaseName);
    if (!db)
        throw DatabaseError(QStringLiteral("Unknown database: %1").arg(m_databaseName), m_sql.text());
    Connection& c = db->connection();
    m_attachedTo = db;
    return c;
}

void Query::open()
{
    // An open query is not run again; new parameter values take effect only after close().
    if (m_active)
        return;
    Connection& conn = connection();
    auto stmt = conn.prepare(m_sql.text(), boundValues());
    // A statement without columns, such as an update, is refused here; execSQL runs those.
    if (stmt->columnCount() == 0)
        throw DatabaseError(QStringLiteral("Error creating cursor handle"), stmt->sql());
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < stmt->columnCount(); ++i) {
        m_fields.push_back(std::make_unique<Field>(*this, i, stmt->columnName(i), stmt->declaredType(i)));
        // Names are keyed case-folded, and only the first column of a repeated name is found by
        // name; the others are reachable by index only.
        const QString key = m_fields.back()->fieldName().toCaseFolded();
        if (!m_fieldIndex.contains(key))
            m_fieldIndex.insert(key, i);
    }
    m_stmt = std::move(stmt);
    // The row store is as wide as the result's columns.
    m_rows.reset(int(m_fields.size()));
    m_passed = 0;
    // Attaching before the first fetch lets close() detach again if that fetch throws.
    m_attachedTo->attachDataSet(this);
    try {
        fetchRow();  // links hear of the first row with the opening
    } catch (...) {
        close();
        throw;
    }
    // m_active is still false during the first fetch, so fetchRow sends no rowsFetched for it.
    m_active = true;
    // An empty result leaves no current row (-1) with both eof and bof true.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    // The links are walked in a copy so a handler may add or remove links.
    for (DataLink* l : std::vector(m_links))
        l->activeChanged(true);
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Query::execSQL()
{
    close();
    // The query is closed and gets no fields; only the count of rows changed is kept.
    m_rowsAffected = connection().execute(m_sql.text(), boundValues());
}

void Query::close()
{
    // Notifications go out only if the query was open; closing a closed query is silent but still
    // detaches it.
    const bool was = m_active;
    m_stmt.reset();
    m_rows.clear();
    m_passed = 0;
    m_fields.clear();
    m_fieldIndex.clear();
    m_editBuffer.clear();
    m_editing = false;
    m_active = false;
    m_current = -1;
    m_eof = m_bof = true;
    if (m_attachedTo) {
        m_attachedTo->detachDataSet(this);
        m_attachedTo = nullptr;
    }
    if (was)
        for (DataLink* l : std::vector(m_links))
            l->activeChanged(false);
    if (was && afterClose)
        afterClose(*this);
}

bool Query::fetchRow()
{
    // A null statement means every row has been fetched; reaching the end drops it, which is what
    // makes fetchedAll() true.
    if (!m_stmt)
        return false;
    if (!m_stmt->step()) {
        m_stmt.reset();
        return false;
    }
    // Forward-only, the one row kept takes the new values in place.
    std::span<QVariant> row;
    // Forward-only, each fetch after the first overwrites the single kept row and counts one more
    // passed: after three fetches m_passed is 2 and the store holds row 2.
    if (m_uniDirectional && !m_rows.empty()) {
        ++m_passed;
        row = m_rows.back();
    } else {
        row = m_rows.append();
    }
    for (int i = 0; i < int(row.size()); ++i) {
        row[i] = m_stmt->value(i);
        Field& f = *m_fields[i];
        // Expressions carry no declared type: take it from the first value.
        if (f.dataType() == DataType::Unknown && !row[i].isNull())
            f.setDataType(m_stmt->valueType(i));
    }
    // The new row's number counts passed rows too, and is reported as both first and last.
    if (m_active) {
        const int r = fetchedCount() - 1;
        for (DataLink* l : std::vector(m_links))
            l->rowsFetched(r, r);
    }
    return true;
}

void Query::fetchTo(int row)
{
    // Stops once row `row` is fetched or the statement runs out.
    while (fetchedCount() <= row && fetchRow()) {
    }
}

std::span<QVariant> Query::keptRow(int row)
{
    // Rows before m_passed are gone; rows beyond those fetched throw std::out_of_range instead.
    if (row < m_passed)
        throw DatabaseError(QStringLiteral("Operation not allowed on a unidirectional dataset"));
    if (row - m_passed >= m_rows.size())
        throw std::out_of_range("Query::keptRow");
    return m_rows.row(row - m_passed);
}

void Query::setUniDirectional(bool on)
{
    // Closing first keeps the kept rows consistent with the mode they were fetched in.
    close();
    m_uniDirectional = on;
}

void Query::fetchMore(int rows)
{
    for (int i = 0; i < rows && fetchRow(); ++i) {
    }
}

void Query::setCurrent(int row)
{
    // Moving the current row posts any pending edit first.
    if (m_editing)
        post();
    m_current = row;
    for (DataLink* l : std::vector(m_links))
        l->recordChanged(row);
    if (afterScroll)
        afterScroll(*this);
}

QVariant Query::currentValue(int col) const
{
    // While editing, the current row reads from the edit buffer.
    if (m_editing)
        return m_editBuffer.at(col);
    // Forward-only, a row fetched ahead has let the current one go.
    if (m_current < m_passed || m_current >= fetchedCount())
        return {};
    return m_rows.row(m_current - m_passed)[size_t(col)];
}

void Query::first()
{
    if (!m_active)
        return;
    fetchTo(0);
    if (m_passed > 0)
        keptRow(0);  // throws: the first row is gone
    m_bof = true;
    m_eof = m_rows.empty();
    setCurrent(m_rows.empty() ? -1 : 0);
}

void Query::next()
{
    if (!m_active || m_eof)
        return;
    // Fetches at most one row ahead; at the end it sets eof without moving or notifying.
    fetchTo(m_current + 1);
    if (m_current + 1 < fetchedCount()) {
        m_bof = false;
        setCurrent(m_current + 1);
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    if (!m_active || m_bof)
        return;
    // At row 0 it only sets bof; in forward-only mode keptRow throws before the row moves.
    if (m_current > 0) {
        keptRow(m_current - 1);
        m_eof = false;
        setCurrent(m_current - 1);
    } else {
        m_bof = true;
    }
}

void Query::last()
{
    if (!m_active)
        return;
    // Fetches every remaining row; an empty result leaves no current row with bof and eof true.
    fetchTo(INT_MAX - 1);
    m_eof = true;
    m_bof = m_rows.empty();
    setCurrent(fetchedCount() - 1);
}

void Query::moveBy(int distance)
{
    // Steps one row at a time and stops at either edge; each step notifies the links and
    // afterScroll.
    for (; distance > 0 && !m_eof; --distance)
        next();
    for (; distance < 0 && !m_bof; ++distance)
        prior();
}

bool Query::isEmpty()
{
    if (!m_active)
        return true;
    // Fetches at most the first row to answer.
    fetchTo(0);
    return m_rows.empty();
}

int Query::recordCount()
{
    if (!m_active)
        return 0;
    // Fetches every row; in forward-only mode the passed rows are counted too.
    fetchTo(INT_MAX - 1);
    return fetchedCount();
}

void Query::setRecNo(int row)
{
    if (!m_active)
        return;
    fetchTo(row);
    if (m_rows.empty())
        return;
    // A row past the end is clamped: row 10 of 4 rows goes to 3, a negative row to 0. eof stays
    // false even on the last row.
    row = std::clamp(row, 0, fetchedCount() - 1);
    keptRow(row);
    m_bof = row == 0;
    m_eof = false;
    setCurrent(row);
}

bool Query::bookmarkValid(Bookmark b)
{
    if (!m_active || b < 0)
        return false;
    // Fetches up to the bookmark; a negative bookmark or a closed query gives false.
    fetchTo(b);
    return b < fetchedCount();
}

void Query::gotoBookmark(Bookmark b)
{
    if (!bookmarkValid(b))
        throw DatabaseError(QStringLiteral("Record not found"));
    // In forward-only mode a passed bookmark throws here, before the row moves.
    keptRow(b);
    m_bof = m_eof = false;
    setCurrent(b);
}

QVariant Query::valueAt(int row, int col)
{
    // Fetching ahead in forward-only mode overwrites the kept row, so the current row may then
    // read as empty. A negative row fetches nothing and gives an empty value.
    fetchTo(row);
    if (row < 0 || row >= fetchedCount())
        return {};
    // The current row being edited reads from the edit buffer, not the store.
    if (m_editing && row == m_current)
        return m_editBuffer.at(col);
    return keptRow(row)[size_t(col)];
}

Field& Query::fieldByName(const QString& name)
{
    if (Field* f = findField(name))
        return *f;
    throw DatabaseError(QStringLiteral("Field '%1' not found").arg(name), m_sql.text());
}

Field* Query::findField(const QString& name)
{
    // Names compare without regard to case: case-folded, as
    // QString::compare(Qt::CaseInsensitive) compares them.
    const auto it = m_fieldIndex.constFind(name.toCaseFolded());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->fieldName();
    return names;
}

void Query::edit()
{
    if (!m_active)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    // Editing needs cached updates turned on.
    if (!m_cachedUpdates)
        throw DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
    if (m_current < 0)
        throw DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // A second edit keeps the pending buffer.
    if (m_editing)
        return;
    // Throws in forward-only mode when the current row has been let go.
    const std::span<QVariant> row = keptRow(m_current);
    m_editBuffer.assign(row.begin(), row.end());
    m_editing = true;
}

void Query::post()
{
    if (!m_editing)
        return;
    // The buffer is copied into the kept current row only, and then the links hear rowChanged.
    std::copy(m_editBuffer.begin(), m_editBuffer.end(), keptRow(m_current).begin());
    m_editing = false;
    for (DataLink* l : std::vector(m_links))
        l->rowChanged(m_current);
}

void Query::cancel()
{
    // The store is left untouched and no link is told.
    m_editing = false;
    m_editBuffer.clear();
}

}  // namespace db
