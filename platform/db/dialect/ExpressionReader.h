#pragma once

#include "db/dialect/HostExpressions.h"
#include "db/dialect/TokenCursor.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <vector>

// The expression reader: one pass over a statement's query blocks and
// expressions that learns their types from the tokens and the catalog and
// records the edits that make an engine answer as the host does. Its parts:
// TokenCursor (reading tokens), StatementReader (statements and their
// targets), QueryBlocks (query blocks, their sources and names),
// ExpressionTyping (operators and operands), FunctionTyping (calls),
// ImplicitConversions (the edits that convert) and HostErrors (what the host
// refuses before running).
namespace db::dialect::reader {

inline ValueKind firstKnown(std::initializer_list<ValueKind> kinds)
{
    for (ValueKind k : kinds)
        if (k != ValueKind::Unknown)
            return k;
    return ValueKind::Unknown;
}

struct Expr {
    int first = -1, last = -1;  // solid positions
    ValueKind kind = ValueKind::Unknown;
    bool literalText = false;    // a string literal or a parameter: converted where a date is expected
    bool literalNull = false;    // NULL or ''
    bool literalString = false;  // a string literal other than ''
    bool columnRef = false;
    bool ownKey = false;  // a reference to the primary key of its block's own table
    QString columnName;   // the referenced column's name, for a plain reference
    Stored stored = Stored::AsIs;  // a plain reference read through the server's conversion
};

struct Source {
    QString alias;  // normalized; the table's own name when there is no alias
    QString table;  // "SCHEMA.TABLE" or "TABLE"; empty for a subquery
    std::vector<CatalogColumn> columns;
    bool known = false;
};

// Nesting deeper than any statement of the library is not followed, so that
// no text can exhaust the stack.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d)
    {
        if (++depth > 200)
            throw NotUnderstood{};
    }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// Counts a nesting for as long as it lasts.
struct Nested {
    int& count;
    explicit Nested(int& c) : count(++c) {}
    ~Nested() { --count; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

struct Block {
    Block* parent = nullptr;
    std::vector<Source> sources;
    std::vector<ResultColumn> columns;
    QStringList columnNames;  // normalized, parallel to columns; empty when unnamed
    std::vector<std::pair<int, int>> items;  // solid span of each select-list column; -1 for a star's
    bool columnsKnown = true;
    QSet<int> nullColumns;  // columns written as NULL or '', of any type
    struct SequenceUse {
        QString sequence;  // dotted, upper case
        int first, last;   // solid positions of the written name
        bool next;
    };
    std::vector<SequenceUse> sequenceUses;  // in the order written
    // What the host checks of a grouped block: the block's own columns in
    // its select list outside aggregates, and those its GROUP BY names.
    bool inSelect = false, inGroupBy = false, aggregated = false, grouped = false;
    // The first result column: its last solid position and its alias's
    // (-1 when it has none, or when it is a '*').
    int firstItemLast = -1, firstItemAlias = -1;
    // Whether the filter pins the primary key of the block's table with an
    // equality that every row must pass (no OR or NOT around it), and
    // whether the block is the first of a compound query.
    bool keyEquality = false, filterNotPlain = false, compound = false;
    QSet<QString> groupedColumns;
    QStringList bareColumns;
    bool inWhere = false;
    int counter = 0;  // ROWNUM counter, 0 when unused
};

class Reader : TokenCursor {
public:
    Reader(const std::vector<Token>& tokens, const CatalogFn& catalog, const std::function<int()>& nextCounter,
           bool server)
        : TokenCursor(tokens), m_catalog(catalog), m_nextCounter(nextCounter), m_edits(tokens.size()), m_server(server)
    {}

    ExpressionAnalysis run();

private:
    // ------------------------------------------------------------ edits
    // Wraps the solid range [first, last] in open ... close, outside of any
    // wrapping made before by an inner expression.
    void wrap(int first, int last, const QString& open, const QString& close);

    void wrap(const Expr& e, const QString& open, const QString& close);

    // The host computes NUMBER in decimal: on the embedded engine an
    // arithmetic result is taken at the decimal number it stands for (see
    // VELOR_DECIMAL), so that 0.1 + 0.2 = 0.3. The server computes in numeric.
    void decimalResult(const Expr& e);

    // ------------------------------------------------------------ stored values (server)
    static QString storedOpen(Stored s);
    static QString storedClose(Stored s);
    // A column the server keeps as a timestamp is read as the day count the
    // embedded engine holds, so that every expression over it computes as
    // there.
    void readStored(Expr& e, Stored stored);
    // Takes back readStored() of a plain reference that nothing has wrapped
    // since: the column is then used as the server keeps it.
    void readAsKept(Expr& e);
    // A value stored into a column the server keeps as a timestamp: the day
    // count becomes that moment, at the nearest second.
    void storeInto(const Expr& e, Stored target);
    // A date column compared with a value (a date, a text read as one, or a
    // day count: the host compares a DATE with nothing else): the column as
    // kept, the value as the moment it stands for, so that an index on the
    // column serves. Two such columns compare as day counts.
    void compareKept(Expr& column, const std::vector<Expr*>& others);

    // A text where a date is expected becomes a date by the session's format.
    void toDateWhereText(const Expr& e);

    void toTextWhereDate(const Expr& e);

    // A value where the host takes a text: numbers as TO_CHAR writes them.
    void asText(const Expr& e);

    // A text where a number is expected is read as one (ORA-01722 when it
    // is none).
    void toNumberWhereText(const Expr& e);

    // `e` converted to `kind` as the host converts implicitly.
    void convertTo(ValueKind kind, const Expr& e);

    // ------------------------------------------------------------ errors
    // The host's error for what the statement itself shows, raised before
    // the engine sees it.
    [[noreturn]] void hostError(int code, const QString& text) const;

    static QString typeName(ValueKind k);

    // Values that must share one type (COALESCE, NULLIF, CASE results):
    // the type of the first whose type is known, or ORA-00932.
    ValueKind sameType(const std::vector<const Expr*>& values) const;

    // ------------------------------------------------------------ statements
    void statement(std::vector<ResultColumn>* columns);

    // A target table with an optional alias, as the scope of a DML statement.
    int target(int p, Block* b);

    int insert(int p);

    int update(int p);

    int remove(int p);

    // The filter of an UPDATE or DELETE; ROWNUM there counts the rows that
    // pass it, as in a query block.
    int where(int p, Block* b);

    // A dotted chain of names; its normalized dotted name. Returns the
    // position after it.
    int chain(int p, QString* name);

    int tableName(int p, Source* s, bool inFrom = true);

    // A row takes one value of a sequence however often it names it: its
    // first mention draws the next value, every other one reads it back.
    void oneValuePerRow(const Block& b);

    // A scalar subquery that gives several rows is ORA-01427 on the host;
    // the embedded engine would take the first. Its rows are counted up to
    // two, unless it aggregates without grouping (one row always). The
    // server refuses a second row itself.
    void singleRow(const Block& sub, int first, int last);

    // ------------------------------------------------------------ queries
    // A whole query: WITH list, compound blocks, ORDER BY. The columns are
    // those of the first block.
    int query(int p, Block* first);

    // The blocks of a compound query give each column one type.
    void sameColumnTypes(const Block& first, const Block& other) const;

    int orderList(int p, Block* b);

    // Position of the FROM of the block whose select list starts at p.
    int findFrom(int p) const;

    bool endsFromClause(int p) const;

    int block(int p, Block* b);

    int oneSource(int p, Block* b);

    int sources(int p, Block* b);

    void selectList(int p, int end, Block* b);

    // ------------------------------------------------------------ names
    CatalogColumn column(const Source& s, const QString& name) const;
    ValueKind columnKind(const Source& s, const QString& name) const { return column(s, name).kind; }

    bool hasColumn(const Source& s, const QString& column) const;

    // Whether a column reference names a column of the block's own sources.
    bool ownColumn(const QStringList& parts, const Block* b) const;

    CatalogColumn resolveColumn(const QStringList& parts, const Block* b) const;
    ValueKind resolve(const QStringList& parts, const Block* b) const { return resolveColumn(parts, b).kind; }

    // ------------------------------------------------------------ expressions
    Expr expr(int& p, Block* b);

    Expr span(int first, int p, ValueKind kind) const;

    Expr orExpr(int& p, Block* b);

    Expr andExpr(int& p, Block* b);

    Expr notExpr(int& p, Block* b);

    static bool dateAgainstText(const Expr& a, const Expr& b);

    // A date compared with a text compares dates, a number compared with a
    // text compares numbers.
    void compareAsDates(const Expr& a, const Expr& b);

    Expr predicate(int& p, Block* b);

    // '+', '-' and '||' share one level, as on the host database.
    Expr additive(int& p, Block* b);

    Expr multiplicative(int& p, Block* b);

    Expr unary(int& p, Block* b);

    Expr primary(int& p, Block* b);

    Expr caseExpr(int& p, Block* b);

    Expr call(int& p, int open, const QStringList& parts, Block* b);

    // DECODE's results take the type of the first: a text (NULL counting as
    // one) turns the others into texts as TO_CHAR writes them; a number
    // turns text literals that read as numbers into numbers. Only what the
    // statement shows is known: a result of unknown type is left to the
    // engine, and so is a literal that is no number, which the host refuses
    // only when it is the one chosen while an engine would refuse it always.
    ValueKind decodeResults(const std::vector<Expr>& args);

    bool readsAsNumber(const Expr& literal) const;

    // TRIM([LEADING|TRAILING|BOTH] [c] FROM s) and TRIM(s), written as
    // VELOR_TRIM(side, c, s) in the order the words come.
    Expr trimCall(int& p, int first, int open, Block* b);

    const CatalogFn& m_catalog;
    const std::function<int()>& m_nextCounter;
    TokenEdits m_edits;
    QList<int> m_counters;
    QHash<QString, std::vector<CatalogColumn>> m_ctes;
    int m_depth = 0;
    int m_aggregateArgs = 0;     // depth of aggregate calls whose arguments are being read
    bool m_rowsAllowed = false;  // the next subquery may give several rows
    int m_conditionDepth = 0;    // depth of CASE and calls, whose conditions do not filter rows
    bool m_server = false;
};

}  // namespace db::dialect::reader
