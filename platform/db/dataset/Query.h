#pragma once

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dataset/RowStore.h"
#include "db/engine/DataType.h"
#include "db/engine/EngineApi.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace db {

class Database;
class Query;

// What data-aware controls hear of a query they show. A link is told when
// the query opens or closes, when rows have been fetched, when the current
// row moves and when a row's values changed in memory. A query and its links
// may be destroyed in either order: a link leaves its query when it goes, and
// a query that goes first detaches its links and tells them so.
class VELOR_ENGINE_API DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;
    virtual ~DataLink();
    virtual void activeChanged(bool active) = 0;
    virtual void rowsFetched(int first, int last) = 0;
    virtual void recordChanged(int row) = 0;
    virtual void rowChanged(int row) = 0;
    // The query is being destroyed and has already let go of this link; a
    // link must drop every pointer it keeps to it.
    virtual void dataSetDestroyed() = 0;

    // The query this link is attached to, or null.
    Query* linkedDataSet() const { return m_dataSet; }

private:
    friend class Query;
    Query* m_dataSet = nullptr;
};

// SQL text as a list of lines. Any change closes the owning query; the
// parameter list is rebuilt from the new text, keeping values by name.
class VELOR_ENGINE_API SqlLines {
public:
    explicit SqlLines(std::function<void()> changed) : m_changed(std::move(changed)) {}

    void clear();
    void add(const QString& line);
    void insert(int index, const QString& line);
    void removeAt(int index);
    void replace(int index, const QString& line);
    void setText(const QString& text);  // splits on line breaks
    void setLines(const QStringList& lines);
    QString text() const;               // lines joined, each ended by "\n"
    const QStringList& lines() const { return m_lines; }
    int count() const { return int(m_lines.size()); }
    const QString& at(int i) const { return m_lines.at(i); }
    int indexOf(const QString& line) const { return int(m_lines.indexOf(line)); }

private:
    QStringList m_lines;
    std::function<void()> m_changed;
};

// A named parameter of a query. Assigning sets its value and type.
class VELOR_ENGINE_API Param {
public:
    explicit Param(QString name) : m_name(std::move(name)) {}
    const QString& name() const { return m_name; }

    void setAsString(const QString& v);   // an empty text is bound as NULL
    void setAsFloat(double v);
    void setAsInteger(long long v);
    void setAsDateTime(double dayCount);
    void clear();                         // NULL, type kept
    void setValue(const QVariant& v);     // type from the variant
    bool isNull() const { return m_value.value.isNull(); }
    bool assigned() const { return m_assigned; }
    const TypedValue& typed() const { return m_value; }
    QVariant value() const { return m_value.value; }

private:
    QString m_name;
    TypedValue m_value;
    bool m_assigned = false;
};

// A field of the current row of an open query.
class VELOR_ENGINE_API Field {
public:
    Field(Query& q, int index, QString name, DataType type);

    const QString& fieldName() const { return m_name; }
    int index() const { return m_index; }
    DataType dataType() const { return m_type; }
    void setDataType(DataType t) { m_type = t; }

    QVariant value() const;
    bool isNull() const;
    // Text as the field would display it: dates "dd/mm/yyyy[ hh:mm:ss]",
    // numbers without a needless fraction, NULL as empty.
    QString asString() const;
    double asFloat() const;       // NULL and non-numeric text give 0
    long long asInteger() const;  // rounded
    double asDateTime() const;    // day count; NULL gives 0

    // Only while the query is in edit mode with cached updates.
    void setValue(const QVariant& v);

private:
    Query& m_query;
    int m_index;
    QString m_name;
    DataType m_type;
};

// A query component bound by name to a Database of its module's names
// (by default this module's, see DatabaseNames).
// Rows are fetched lazily as navigation reaches them; bookmarks are row
// positions. With cached updates the current row can be edited and posted
// in memory; nothing is ever written back to the database.
class VELOR_ENGINE_API Query {
public:
    Query() : Query(moduleDatabaseNames()) {}
    explicit Query(const QString& databaseName) : Query(moduleDatabaseNames(), databaseName) {}
    explicit Query(const DatabaseNames& names, const QString& databaseName = QStringLiteral("Data_Base"));
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setDatabaseName(const QString& name);
    const QString& databaseName() const { return m_databaseName; }

    SqlLines& sql() { return m_sql; }
    const SqlLines& sql() const { return m_sql; }

    Param& paramByName(const QString& name);  // throws when there is none
    Param* findParam(const QString& name);
    int paramCount() const { return int(m_params.size()); }
    Param& param(int i) { return *m_params.at(i); }

    void open();      // runs a statement that returns rows
    void execSQL();   // runs any statement; rows changed in rowsAffected()
    void close();
    bool active() const { return m_active; }
    void setActive(bool on) { on ? open() : close(); }
    long long rowsAffected() const { return m_rowsAffected; }

    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int i) { return *m_fields.at(i); }
    Field& fieldByName(const QString& name);  // throws when there is none
    Field* findField(const QString& name);
    QStringList fieldNames() const;

    // Navigation. recordCount() fetches every row.
    void first();
    void next();
    void prior();
    void last();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty();
    int recordCount();
    int recNo() const { return m_current; }  // 0-based; -1 when empty
    void setRecNo(int row);

    using Bookmark = int;
    Bookmark bookmark() const { return m_current; }
    bool bookmarkValid(Bookmark b);
    void gotoBookmark(Bookmark b);

    // Value of column `col` of row `row`, fetching up to it (grid access).
    QVariant valueAt(int row, int col);
    // Rows fetched so far, and whether the statement has no more.
    int fetchedCount() const { return m_passed + m_rows.size(); }
    bool fetchedAll() const { return m_stmt == nullptr; }
    void fetchMore(int rows);

    // Forward-only reading, for a result read once from start to end (an
    // export): the query keeps only the newest row fetched, so a result of
    // any size reads in the memory of one row. Going back to a row already
    // let go (prior, first after next, a passed bookmark or row number)
    // throws DatabaseError; fetching ahead (valueAt, fetchMore) lets the
    // current row go. Changing it closes the query.
    void setUniDirectional(bool on);
    bool uniDirectional() const { return m_uniDirectional; }

    void setCachedUpdates(bool on) { m_cachedUpdates = on; }
    bool cachedUpdates() const { return m_cachedUpdates; }
    void edit();
    void post();
    void cancel();
    bool editing() const { return m_editing; }

    // Data-aware controls; the query does not own them. A link belongs to
    // one query at a time: adding it here takes it from any other.
    void addDataLink(DataLink* link);
    void removeDataLink(DataLink* link);

    // The owner's handlers: after open and close, and when the current row changes.
    std::function<void(Query&)> afterOpen;
    std::function<void(Query&)> afterClose;
    std::function<void(Query&)> afterScroll;

private:
    friend class Field;
    friend class Database;
    void sqlChanged();
    void rebuildParams();
    ParamValues boundValues() const;
    Connection& connection();
    bool fetchRow();
    void fetchTo(int row);
    void setCurrent(int row);
    QVariant currentValue(int col) const;
    // The row `row` among those fetched; throws when a forward-only query has
    // already let it go.
    std::span<QVariant> keptRow(int row);

    const DatabaseNames* m_names;
    QString m_databaseName;
    Database* m_attachedTo = nullptr;
    SqlLines m_sql;
    std::vector<std::unique_ptr<Param>> m_params;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex;  // by case-folded name, the first field of a name
    std::unique_ptr<Statement> m_stmt;
    RowStore m_rows;
    int m_passed = 0;  // rows let go before m_rows.front() (forward-only reading)
    bool m_uniDirectional = false;
    std::vector<QVariant> m_editBuffer;
    int m_current = -1;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
    bool m_cachedUpdates = false;
    bool m_editing = false;
    long long m_rowsAffected = 0;
    std::vector<DataLink*> m_links;
};

} // namespace db
