#include "db/dialect/HostExpressions.h"

#include "db/engine/DatabaseError.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace db::dialect {

QString normalizedName(const Token& t)
{
    if (t.kind == TokenKind::QuotedIdent)
        return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t.text.toUpper();
}

namespace {

// The reader gives up on a statement it does not follow.
struct NotUnderstood {};

const QSet<QString>& reservedWords()
{
    static const QSet<QString> words = {
        "SELECT", "FROM", "WHERE", "GROUP", "BY", "HAVING", "ORDER", "UNION", "ALL", "INTERSECT", "MINUS",
        "EXCEPT", "AND", "OR", "NOT", "IS", "NULL", "IN", "LIKE", "BETWEEN", "CASE", "WHEN", "THEN", "ELSE",
        "END", "AS", "ON", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER", "CROSS", "NATURAL", "USING",
        "ASC", "DESC", "NULLS", "DISTINCT", "UNIQUE", "CONNECT", "START", "WITH", "PRIOR", "EXISTS", "ESCAPE",
        "FOR", "SET", "VALUES", "INTO", "OVER", "PARTITION"};
    return words;
}

ValueKind firstKnown(std::initializer_list<ValueKind> kinds)
{
    for (ValueKind k : kinds)
        if (k != ValueKind::Unknown)
            return k;
    return ValueKind::Unknown;
}

struct Expr {
    int first = -1, last = -1;  // solid positions
    ValueKind kind = ValueKind::Unknown;
    bool literalText = false;   // a string literal or a parameter: converted where a date is expected
    bool literalNull = false;   // NULL or ''
    bool literalString = false; // a string literal other than ''
    bool columnRef = false;
    bool ownKey = false;        // a reference to the primary key of its block's own table
    QString columnName;         // the referenced column's name, for a plain reference
};

struct Source {
    QString alias;   // normalized; the table's own name when there is no alias
    QString table;   // "SCHEMA.TABLE" or "TABLE"; empty for a subquery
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

class Reader {
public:
    Reader(const std::vector<Token>& tokens, const CatalogFn& catalog, const std::function<int()>& nextCounter,
           bool server)
        : m_tokens(tokens), m_catalog(catalog), m_nextCounter(nextCounter), m_edits(tokens.size()), m_server(server)
    {
        for (int i = 0; i < int(tokens.size()); ++i)
            if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment)
                m_solid.push_back(i);
    }

    ExpressionAnalysis run()
    {
        ExpressionAnalysis out;
        try {
            statement(&out.columns);
            out.edits = std::move(m_edits);
            out.rownumCounters = m_counters;
            out.understood = true;
        } catch (const NotUnderstood&) {
            out.edits = TokenEdits(m_tokens.size());
            out.columns.clear();
        }
        return out;
    }

private:
    // ------------------------------------------------------------ tokens

    int size() const { return int(m_solid.size()); }
    const Token& tok(int p) const
    {
        static const Token none{TokenKind::Space, QString()};
        return p >= 0 && p < size() ? m_tokens[m_solid[p]] : none;
    }
    bool word(int p, const char* w) const
    {
        return tok(p).kind == TokenKind::Ident && tok(p).text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool sym(int p, const char* s) const { return tok(p).kind == TokenKind::Symbol && tok(p).text == QLatin1String(s); }
    bool atEnd(int p) const { return p >= size() || (p == size() - 1 && sym(p, ";")); }
    void expectSym(int& p, const char* s)
    {
        if (!sym(p, s))
            throw NotUnderstood{};
        ++p;
    }
    void expectWord(int& p, const char* w)
    {
        if (!word(p, w))
            throw NotUnderstood{};
        ++p;
    }
    bool isName(int p) const
    {
        const Token& t = tok(p);
        return t.kind == TokenKind::QuotedIdent
               || (t.kind == TokenKind::Ident && !reservedWords().contains(t.text.toUpper()));
    }
    // Position after the ')' matching the '(' at p.
    int skipParens(int p) const
    {
        int depth = 0;
        for (; p < size(); ++p) {
            if (sym(p, "("))
                ++depth;
            else if (sym(p, ")") && --depth == 0)
                return p + 1;
        }
        throw NotUnderstood{};
    }

    // ------------------------------------------------------------ edits

    // Wraps the solid range [first, last] in open ... close, outside of any
    // wrapping made before by an inner expression.
    void wrap(int first, int last, const QString& open, const QString& close)
    {
        m_edits.before[m_solid[first]].prepend(open);
        m_edits.after[m_solid[last]].append(close);
    }
    void wrap(const Expr& e, const QString& open, const QString& close) { wrap(e.first, e.last, open, close); }

    // A text where a date is expected becomes a date by the session's format.
    void toDateWhereText(const Expr& e)
    {
        if (e.literalText || e.kind == ValueKind::Text)
            wrap(e, QStringLiteral("VELOR_AS_DATE("), QStringLiteral(")"));
    }
    void toTextWhereDate(const Expr& e)
    {
        if (e.kind == ValueKind::Date)
            wrap(e, QStringLiteral("VELOR_DATE_TEXT("), QStringLiteral(")"));
    }
    // A value where the host takes a text: numbers as TO_CHAR writes them.
    void asText(const Expr& e)
    {
        if (e.kind == ValueKind::Number)
            wrap(e, QStringLiteral("VELOR_TEXT("), QStringLiteral(")"));
        else
            toTextWhereDate(e);
    }
    // A text where a number is expected is read as one (ORA-01722 when it
    // is none).
    void toNumberWhereText(const Expr& e)
    {
        if (e.kind == ValueKind::Text && !e.literalNull)
            wrap(e, QStringLiteral("TO_NUMBER("), QStringLiteral(")"));
    }
    // `e` converted to `kind` as the host converts implicitly.
    void convertTo(ValueKind kind, const Expr& e)
    {
        if (kind == ValueKind::Text)
            asText(e);
        else if (kind == ValueKind::Date)
            toDateWhereText(e);
        else if (kind == ValueKind::Number)
            toNumberWhereText(e);
    }

    // ------------------------------------------------------------ errors

    // The host's error for what the statement itself shows, raised before
    // the engine sees it.
    [[noreturn]] void hostError(int code, const QString& text) const
    {
        QString sql;
        for (const Token& t : m_tokens)
            sql += t.text;
        throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), sql, code);
    }
    static QString typeName(ValueKind k)
    {
        switch (k) {
        case ValueKind::Number:
            return QStringLiteral("NUMBER");
        case ValueKind::Date:
            return QStringLiteral("DATE");
        default:
            return QStringLiteral("CHAR");
        }
    }
    // Values that must share one type (COALESCE, NULLIF, CASE results):
    // the type of the first whose type is known, or ORA-00932.
    ValueKind sameType(const std::vector<const Expr*>& values) const
    {
        ValueKind k = ValueKind::Unknown;
        for (const Expr* e : values) {
            if (e->literalNull || e->kind == ValueKind::Unknown)
                continue;
            if (k == ValueKind::Unknown)
                k = e->kind;
            else if (e->kind != k)
                hostError(932, QStringLiteral("inconsistent datatypes: expected %1 got %2")
                                   .arg(typeName(k), typeName(e->kind)));
        }
        return k;
    }

    // ------------------------------------------------------------ statements

    void statement(std::vector<ResultColumn>* columns)
    {
        int p = 0;
        if (size() == 0)
            throw NotUnderstood{};
        Block top;
        if (word(p, "SELECT") || word(p, "WITH") || sym(p, "(")) {
            p = query(p, &top);
            *columns = top.columnsKnown ? top.columns : std::vector<ResultColumn>{};
        } else if (word(p, "INSERT")) {
            p = insert(p + 1);
        } else if (word(p, "UPDATE")) {
            p = update(p + 1);
        } else if (word(p, "DELETE")) {
            p = remove(p + 1);
        } else {
            throw NotUnderstood{};
        }
        if (!atEnd(p))
            throw NotUnderstood{};
        if (p == size() - 1)  // the host takes one statement, without its ';'
            hostError(911, QStringLiteral("invalid character"));
    }

    // A target table with an optional alias, as the scope of a DML statement.
    int target(int p, Block* b)
    {
        Source s;
        p = tableName(p, &s, false);
        if (isName(p) && !word(p, "SET") && !word(p, "WHERE"))
            s.alias = normalizedName(tok(p++));
        b->sources.push_back(std::move(s));
        return p;
    }

    int insert(int p)
    {
        expectWord(p, "INTO");
        Block b;
        p = target(p, &b);
        const Source& s = b.sources.front();
        std::vector<ValueKind> targetKinds;
        if (sym(p, "(") && !word(p + 1, "SELECT")) {
            ++p;
            for (;;) {
                if (!isName(p))
                    throw NotUnderstood{};
                targetKinds.push_back(columnKind(s, normalizedName(tok(p++))));
                if (sym(p, ")"))
                    break;
                expectSym(p, ",");
            }
            ++p;
        } else {
            for (const auto& c : s.columns)
                targetKinds.push_back(c.kind);
        }
        if (word(p, "VALUES")) {
            ++p;
            expectSym(p, "(");
            int count = 0;
            for (;; ++count) {
                const Expr e = expr(p, &b);
                if (count < int(targetKinds.size()))
                    convertTo(targetKinds[count] == ValueKind::Text ? ValueKind::Unknown : targetKinds[count], e);
                if (sym(p, ")"))
                    break;
                expectSym(p, ",");
            }
            ++count;
            oneValuePerRow(b);
            if (!targetKinds.empty() && count < int(targetKinds.size()))
                hostError(947, QStringLiteral("not enough values"));
            if (!targetKinds.empty() && count > int(targetKinds.size()))
                hostError(913, QStringLiteral("too many values"));
            return p + 1;
        }
        Block q;
        return query(p, &q);
    }

    int update(int p)
    {
        Block b;
        p = target(p, &b);
        expectWord(p, "SET");
        for (;;) {
            if (!isName(p))
                throw NotUnderstood{};
            QString name;
            const int chainEnd = chain(p, &name);
            const QString col = name.section(u'.', -1);
            p = chainEnd;
            expectSym(p, "=");
            const Expr e = expr(p, &b);
            const ValueKind k = columnKind(b.sources.front(), col);
            convertTo(k == ValueKind::Text ? ValueKind::Unknown : k, e);
            if (!sym(p, ","))
                break;
            ++p;
        }
        oneValuePerRow(b);
        return where(p, &b);
    }

    int remove(int p)
    {
        if (word(p, "FROM"))
            ++p;
        Block b;
        p = target(p, &b);
        return where(p, &b);
    }

    // The filter of an UPDATE or DELETE; ROWNUM there counts the rows that
    // pass it, as in a query block.
    int where(int p, Block* b)
    {
        if (!word(p, "WHERE"))
            return p;
        ++p;
        const int first = p;
        b->inWhere = true;
        expr(p, b);
        b->inWhere = false;
        if (b->counter)
            wrap(first, p - 1, QStringLiteral("VELOR_ROWNUM_PASS(%1, CASE WHEN (").arg(b->counter),
                 QStringLiteral(") THEN 1 ELSE 0 END)"));
        return p;
    }

    // A dotted chain of names; its normalized dotted name. Returns the
    // position after it.
    int chain(int p, QString* name)
    {
        QString n = normalizedName(tok(p));
        ++p;
        while (sym(p, ".") && (tok(p + 1).kind == TokenKind::Ident || tok(p + 1).kind == TokenKind::QuotedIdent)) {
            n += u'.' + normalizedName(tok(p + 1));
            p += 2;
        }
        *name = n;
        return p;
    }

    int tableName(int p, Source* s, bool inFrom = true)
    {
        if (!isName(p))
            throw NotUnderstood{};
        QString name;
        p = chain(p, &name);
        if (inFrom && sym(p, "("))
            throw NotUnderstood{};  // table functions are not followed
        s->table = name;
        s->alias = name.section(u'.', -1);
        if (m_ctes.contains(name)) {
            s->columns = m_ctes.value(name);
            s->known = true;
        } else if (m_catalog) {
            s->columns = m_catalog(name);
            s->known = !s->columns.empty();
        }
        return p;
    }

    // A row takes one value of a sequence however often it names it: its
    // first mention draws the next value, every other one reads it back.
    void oneValuePerRow(const Block& b)
    {
        QSet<QString> drawn, seen;
        for (const auto& use : b.sequenceUses)
            if (use.next)
                drawn.insert(use.sequence);
        for (const auto& use : b.sequenceUses) {
            if (!drawn.contains(use.sequence))
                continue;
            const bool firstMention = !seen.contains(use.sequence);
            seen.insert(use.sequence);
            if (firstMention == use.next)
                continue;
            m_edits.replace(m_solid[use.first],
                            QStringLiteral("VELOR_%1('%2')")
                                .arg(firstMention ? QStringLiteral("NEXTVAL") : QStringLiteral("CURRVAL"),
                                     use.sequence));
            for (int k = use.first + 1; k <= use.last; ++k)
                m_edits.replace(m_solid[k], QString());
        }
    }

    // A scalar subquery that gives several rows is ORA-01427 on the host;
    // the embedded engine would take the first. Its rows are counted up to
    // two, unless it aggregates without grouping (one row always). The
    // server refuses a second row itself.
    void singleRow(const Block& sub, int first, int last)
    {
        if (m_server || (sub.aggregated && !sub.grouped) || sub.firstItemLast < 0)
            return;
        if (sub.keyEquality && !sub.filterNotPlain && !sub.compound && !sub.grouped && sub.sources.size() == 1)
            return;  // one row by its key
        const QString value = sub.firstItemAlias >= 0 ? tok(sub.firstItemAlias).text : QStringLiteral("VELOR_SINGLE");
        if (sub.firstItemAlias < 0)
            m_edits.after[m_solid[sub.firstItemLast]].append(QStringLiteral(" AS VELOR_SINGLE"));
        m_edits.before[m_solid[first]].prepend(
            QStringLiteral("SELECT CASE WHEN COUNT(*) > 1 THEN VELOR_TOO_MANY_ROWS() ELSE MAX(%1) END FROM (")
                .arg(value));
        m_edits.after[m_solid[last]].append(QStringLiteral(" LIMIT 2)"));
    }

    // ------------------------------------------------------------ queries

    // A whole query: WITH list, compound blocks, ORDER BY. The columns are
    // those of the first block.
    int query(int p, Block* first)
    {
        const DepthGuard guard(m_depth);
        if (word(p, "WITH")) {
            ++p;
            for (;;) {
                if (!isName(p))
                    throw NotUnderstood{};
                const QString name = normalizedName(tok(p++));
                expectWord(p, "AS");
                expectSym(p, "(");
                Block cte;
                cte.parent = first->parent;
                p = query(p, &cte);
                expectSym(p, ")");
                std::vector<CatalogColumn> cols;
                for (int i = 0; i < int(cte.columns.size()); ++i)
                    cols.push_back({cte.columnNames.value(i), cte.columns[i].kind});
                m_ctes.insert(name, cols);
                if (!sym(p, ","))
                    break;
                ++p;
            }
        }
        bool isFirst = true;
        for (;;) {
            Block other;
            other.parent = first->parent;
            Block* b = isFirst ? first : &other;
            if (sym(p, "(")) {
                ++p;
                p = query(p, b);
                expectSym(p, ")");
            } else {
                p = block(p, b);
            }
            if (!isFirst) {
                sameColumnTypes(*first, *b);
                first->compound = true;
            }
            isFirst = false;
            if (word(p, "UNION")) {
                ++p;
                if (word(p, "ALL"))
                    ++p;
            } else if (word(p, "INTERSECT") || word(p, "MINUS") || word(p, "EXCEPT")) {
                ++p;
            } else {
                break;
            }
        }
        if (word(p, "ORDER")) {
            ++p;
            expectWord(p, "BY");
            p = orderList(p, first);
        }
        if (word(p, "FOR") && word(p + 1, "UPDATE")) {
            while (!atEnd(p) && !sym(p, ")"))
                ++p;
        }
        return p;
    }

    // The blocks of a compound query give each column one type.
    void sameColumnTypes(const Block& first, const Block& other) const
    {
        if (!first.columnsKnown || !other.columnsKnown || first.columns.size() != other.columns.size())
            return;
        for (size_t i = 0; i < first.columns.size(); ++i) {
            const ValueKind a = first.columns[i].kind, b = other.columns[i].kind;
            if (a != ValueKind::Unknown && b != ValueKind::Unknown && a != b && !other.nullColumns.contains(int(i))
                && !first.nullColumns.contains(int(i)))
                hostError(1790, QStringLiteral("expression must have same datatype as corresponding expression"));
        }
    }

    int orderList(int p, Block* b)
    {
        for (;;) {
            expr(p, b);
            bool descending = false;
            if (word(p, "ASC") || word(p, "DESC"))
                descending = word(p++, "DESC");
            if (word(p, "NULLS")) {
                ++p;
                if (!word(p, "FIRST") && !word(p, "LAST"))
                    throw NotUnderstood{};
                ++p;
            } else if (!m_server) {
                // NULL sorts above every value on the host; the server
                // already agrees.
                m_edits.after[m_solid[p - 1]].append(descending ? QStringLiteral(" NULLS FIRST")
                                                                : QStringLiteral(" NULLS LAST"));
            }
            if (!sym(p, ","))
                return p;
            ++p;
        }
    }

    // Position of the FROM of the block whose select list starts at p.
    int findFrom(int p) const
    {
        int depth = 0;
        for (; p < size(); ++p) {
            if (sym(p, "("))
                ++depth;
            else if (sym(p, ")")) {
                if (--depth < 0)
                    return -1;
            } else if (depth == 0 && (word(p, "FROM")))
                return p;
            else if (depth == 0 && (word(p, "UNION") || word(p, "INTERSECT") || word(p, "MINUS")))
                return -1;
        }
        return -1;
    }

    bool endsFromClause(int p) const
    {
        static const char* const enders[] = {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION",
                                             "INTERSECT", "MINUS", "EXCEPT", "FOR"};
        if (atEnd(p) || sym(p, ")"))
            return true;
        for (const char* w : enders)
            if (word(p, w))
                return true;
        return false;
    }

    int block(int p, Block* b)
    {
        // The block's own filter, even inside an outer CASE or call.
        const int outerConditions = std::exchange(m_conditionDepth, 0);
        expectWord(p, "SELECT");
        if (word(p, "DISTINCT") || word(p, "UNIQUE") || word(p, "ALL"))
            ++p;
        const int from = findFrom(p);
        if (from < 0)
            hostError(923, QStringLiteral("FROM keyword not found where expected"));
        int fromEnd = sources(from + 1, b);
        const int fromLast = fromEnd - 1;
        b->inSelect = true;
        selectList(p, from, b);
        b->inSelect = false;
        p = fromEnd;
        bool& grouped = b->grouped;
        int whereFirst = -1, whereLast = -1;
        for (;;) {
            if (word(p, "WHERE")) {
                ++p;
                whereFirst = p;
                b->inWhere = true;
                expr(p, b);
                b->inWhere = false;
                whereLast = p - 1;
            } else if (word(p, "GROUP") && word(p + 1, "BY")) {
                p += 2;
                grouped = true;
                b->inGroupBy = true;
                for (;;) {
                    expr(p, b);
                    if (!sym(p, ","))
                        break;
                    ++p;
                }
                b->inGroupBy = false;
            } else if (word(p, "HAVING")) {
                ++p;
                expr(p, b);
            } else if (word(p, "START") && word(p + 1, "WITH")) {
                p += 2;
                expr(p, b);
            } else if (word(p, "CONNECT") && word(p + 1, "BY")) {
                p += 2;
                if (word(p, "NOCYCLE"))
                    ++p;
                expr(p, b);
            } else {
                break;
            }
        }
        oneValuePerRow(*b);
        if (grouped || b->aggregated) {
            for (const QString& column : std::as_const(b->bareColumns)) {
                if (b->groupedColumns.contains(column))
                    continue;
                if (grouped)
                    hostError(979, QStringLiteral("not a GROUP BY expression"));
                hostError(937, QStringLiteral("not a single-group group function"));
            }
        }
        if (b->counter) {
            // Rows are numbered as they pass the block's filter, before any
            // sort: the filter becomes one test that counts what passes.
            const QString pass = QStringLiteral("VELOR_ROWNUM_PASS(%1, ").arg(b->counter);
            if (whereFirst >= 0)
                wrap(whereFirst, whereLast, pass + QStringLiteral("CASE WHEN ("), QStringLiteral(") THEN 1 ELSE 0 END)"));
            else
                m_edits.after[m_solid[fromLast]].append(QStringLiteral(" WHERE ") + pass + QStringLiteral("1)"));
        }
        m_conditionDepth = outerConditions;
        return p;
    }

    int oneSource(int p, Block* b)
    {
        Source s;
        if (sym(p, "(")) {
            ++p;
            Block sub;
            sub.parent = b;
            p = query(p, &sub);
            expectSym(p, ")");
            s.known = sub.columnsKnown;
            for (int i = 0; i < int(sub.columns.size()); ++i)
                s.columns.push_back({sub.columnNames.value(i), sub.columns[i].kind});
        } else {
            p = tableName(p, &s);
        }
        if (isName(p))
            s.alias = normalizedName(tok(p++));
        b->sources.push_back(std::move(s));
        return p;
    }

    int sources(int p, Block* b)
    {
        p = oneSource(p, b);
        for (;;) {
            if (sym(p, ",")) {
                p = oneSource(p + 1, b);
                continue;
            }
            int q = p;
            if (word(q, "NATURAL"))
                ++q;
            if (word(q, "INNER") || word(q, "CROSS")) {
                ++q;
            } else if (word(q, "LEFT") || word(q, "RIGHT") || word(q, "FULL")) {
                ++q;
                if (word(q, "OUTER"))
                    ++q;
            }
            if (word(q, "JOIN")) {
                p = oneSource(q + 1, b);
                if (word(p, "ON")) {
                    ++p;
                    expr(p, b);
                } else if (word(p, "USING") && sym(p + 1, "(")) {
                    p = skipParens(p + 1);
                }
                continue;
            }
            if (!endsFromClause(p))
                throw NotUnderstood{};
            return p;
        }
    }

    void selectList(int p, int end, Block* b)
    {
        for (;;) {
            if (sym(p, "*") || (isName(p) && sym(p + 1, ".") && sym(p + 2, "*"))
                || (isName(p) && sym(p + 1, ".") && isName(p + 2) && sym(p + 3, ".") && sym(p + 4, "*"))) {
                // All columns of every source, or of one.
                QString qualifier;
                if (!sym(p, "*")) {
                    p = chain(p, &qualifier);
                    ++p;  // '*'
                }
                ++p;
                for (const Source& s : b->sources) {
                    if (!qualifier.isEmpty() && s.alias != qualifier && s.table != qualifier)
                        continue;
                    if (!s.known)
                        b->columnsKnown = false;
                    for (const auto& c : s.columns) {
                        // A subquery's columns keep the names the host gave them there.
                        b->columns.push_back({c.kind, s.table.isEmpty() ? c.name : QString()});
                        b->columnNames.push_back(c.name);
                    }
                }
            } else {
                const int first = p;
                const Expr e = expr(p, b);
                QString alias;
                const bool firstItem = b->columns.empty() && b->firstItemLast < 0;
                if (firstItem)
                    b->firstItemLast = e.last;
                if (word(p, "AS")) {
                    ++p;
                    if (!isName(p) && tok(p).kind != TokenKind::Ident)
                        throw NotUnderstood{};
                    if (firstItem)
                        b->firstItemAlias = p;
                    alias = normalizedName(tok(p++));
                } else if (isName(p)) {
                    if (firstItem)
                        b->firstItemAlias = p;
                    alias = normalizedName(tok(p++));
                }
                if (e.literalNull)
                    b->nullColumns.insert(int(b->columns.size()));
                ResultColumn c{e.kind, {}};
                QString name = alias;
                if (name.isEmpty() && e.columnRef)
                    name = e.columnName;
                if (name.isEmpty()) {
                    // The host names an expression by its text without blanks,
                    // in upper case but for quoted names.
                    for (int k = first; k <= e.last; ++k) {
                        const Token& t = tok(k);
                        c.expressionName += t.kind == TokenKind::QuotedIdent ? t.text : t.text.toUpper();
                    }
                    name = c.expressionName;
                }
                b->columns.push_back(c);
                b->columnNames.push_back(name);
            }
            if (p == end)
                return;
            const Token& t = tok(p);
            if (t.kind == TokenKind::Number || t.kind == TokenKind::String || isName(p))
                hostError(923, QStringLiteral("FROM keyword not found where expected"));
            expectSym(p, ",");
        }
    }

    // ------------------------------------------------------------ names

    ValueKind columnKind(const Source& s, const QString& column) const
    {
        for (const auto& c : s.columns)
            if (c.name == column)
                return c.kind;
        return ValueKind::Unknown;
    }

    bool hasColumn(const Source& s, const QString& column) const
    {
        for (const auto& c : s.columns)
            if (c.name == column)
                return true;
        return false;
    }

    // Whether a column reference names a column of the block's own sources.
    bool ownColumn(const QStringList& parts, const Block* b) const
    {
        for (const Source& s : b->sources) {
            if (parts.size() == 1 ? hasColumn(s, parts[0])
                                  : parts.size() == 2 && s.alias == parts[0] && hasColumn(s, parts[1]))
                return true;
        }
        return false;
    }

    ValueKind resolve(const QStringList& parts, const Block* b) const
    {
        for (; b; b = b->parent) {
            for (const Source& s : b->sources) {
                if (parts.size() == 1) {
                    if (hasColumn(s, parts[0]))
                        return columnKind(s, parts[0]);
                } else if (parts.size() == 2) {
                    if (s.alias == parts[0] && hasColumn(s, parts[1]))
                        return columnKind(s, parts[1]);
                } else if (parts.size() == 3) {
                    if (s.table == parts[0] + u'.' + parts[1] && hasColumn(s, parts[2]))
                        return columnKind(s, parts[2]);
                }
            }
        }
        return ValueKind::Unknown;
    }

    // ------------------------------------------------------------ expressions

    Expr expr(int& p, Block* b)
    {
        const DepthGuard guard(m_depth);
        return orExpr(p, b);
    }

    Expr span(int first, int p, ValueKind kind) const
    {
        Expr e;
        e.first = first;
        e.last = p - 1;
        e.kind = kind;
        return e;
    }

    Expr orExpr(int& p, Block* b)
    {
        const int first = p;
        Expr e = andExpr(p, b);
        if (word(p, "OR") && b->inWhere)
            b->filterNotPlain = true;
        while (word(p, "OR")) {
            ++p;
            andExpr(p, b);
            e = span(first, p, ValueKind::Number);
        }
        return e;
    }

    Expr andExpr(int& p, Block* b)
    {
        const int first = p;
        Expr e = notExpr(p, b);
        while (word(p, "AND")) {
            ++p;
            notExpr(p, b);
            e = span(first, p, ValueKind::Number);
        }
        return e;
    }

    Expr notExpr(int& p, Block* b)
    {
        const DepthGuard guard(m_depth);
        const int first = p;
        if (word(p, "NOT")) {
            ++p;
            if (b->inWhere)
                b->filterNotPlain = true;
            notExpr(p, b);
            return span(first, p, ValueKind::Number);
        }
        if (word(p, "EXISTS")) {
            ++p;
            expectSym(p, "(");
            Block sub;
            sub.parent = b;
            p = query(p, &sub);
            expectSym(p, ")");
            return span(first, p, ValueKind::Number);
        }
        return predicate(p, b);
    }

    static bool dateAgainstText(const Expr& a, const Expr& b)
    {
        return a.kind == ValueKind::Date && (b.literalText || b.kind == ValueKind::Text);
    }

    // A date compared with a text compares dates, a number compared with a
    // text compares numbers.
    void compareAsDates(const Expr& a, const Expr& b)
    {
        if (dateAgainstText(a, b))
            toDateWhereText(b);
        else if (dateAgainstText(b, a))
            toDateWhereText(a);
        else if (a.kind == ValueKind::Number)
            toNumberWhereText(b);
        else if (b.kind == ValueKind::Number)
            toNumberWhereText(a);
    }

    Expr predicate(int& p, Block* b)
    {
        const int first = p;
        Expr left = additive(p, b);
        static const char* const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
        for (const char* op : comparisons) {
            if (!sym(p, op))
                continue;
            ++p;
            if (word(p, "ANY") || word(p, "SOME") || word(p, "ALL")) {
                ++p;
                m_rowsAllowed = true;  // the subquery compared gives any number of rows
                additive(p, b);
                m_rowsAllowed = false;
            } else {
                const Expr right = additive(p, b);
                compareAsDates(left, right);
                if (QLatin1String(op) == QLatin1String("=") && b->inWhere && !m_conditionDepth
                    && (left.ownKey || right.ownKey))
                    b->keyEquality = true;
            }
            return span(first, p, ValueKind::Number);
        }
        int q = p;
        const bool negated = word(q, "NOT");
        if (negated)
            ++q;
        if (word(q, "LIKE")) {
            p = q + 1;
            asText(left);
            const Expr pattern = additive(p, b);
            asText(pattern);
            if (word(p, "ESCAPE")) {
                ++p;
                additive(p, b);
            } else if (m_server) {
                // The host has no escape character unless ESCAPE names one;
                // the server's default is the backslash.
                m_edits.after[m_solid[pattern.last]].append(QStringLiteral(" ESCAPE ''"));
            }
            return span(first, p, ValueKind::Number);
        }
        if (word(q, "BETWEEN")) {
            p = q + 1;
            const Expr low = additive(p, b);
            if (!word(p, "AND"))
                hostError(905, QStringLiteral("missing keyword"));
            ++p;
            const Expr high = additive(p, b);
            compareAsDates(left, low);
            compareAsDates(left, high);
            return span(first, p, ValueKind::Number);
        }
        if (word(q, "IN")) {
            p = q + 1;
            expectSym(p, "(");
            if (word(p, "SELECT") || word(p, "WITH")) {
                Block sub;
                sub.parent = b;
                p = query(p, &sub);
            } else {
                for (;;) {
                    const Expr item = expr(p, b);
                    compareAsDates(left, item);
                    if (!sym(p, ","))
                        break;
                    ++p;
                }
            }
            expectSym(p, ")");
            return span(first, p, ValueKind::Number);
        }
        if (negated)
            throw NotUnderstood{};
        if (word(p, "IS")) {
            ++p;
            if (word(p, "NOT"))
                ++p;
            expectWord(p, "NULL");
            return span(first, p, ValueKind::Number);
        }
        return left;
    }

    // '+', '-' and '||' share one level, as on the host database.
    Expr additive(int& p, Block* b)
    {
        const int first = p;
        Expr e = multiplicative(p, b);
        std::vector<Expr> concat{e};
        std::vector<int> concatOps;
        auto closeConcat = [&] {
            if (concat.size() < 2)
                return;
            for (const Expr& part : concat) {
                toTextWhereDate(part);
                // The server's CONCAT takes texts: each part is written as the host writes it.
                if (m_server)
                    wrap(part, QStringLiteral("VELOR_TEXT("), QStringLiteral(")"));
            }
            for (int op : concatOps)
                m_edits.replace(m_solid[op], QStringLiteral(","));
            wrap(concat.front().first, concat.back().last, QStringLiteral("CONCAT("), QStringLiteral(")"));
            e = span(concat.front().first, concat.back().last + 1, ValueKind::Text);
        };
        for (;;) {
            if (sym(p, "||")) {
                concatOps.push_back(p++);
                const Expr r = multiplicative(p, b);
                concat.push_back(r);
                continue;
            }
            if (sym(p, "+") || sym(p, "-")) {
                closeConcat();
                const bool minus = sym(p, "-");
                ++p;
                const Expr r = multiplicative(p, b);
                ValueKind k = ValueKind::Number;
                if (e.kind == ValueKind::Date && r.kind == ValueKind::Date && !minus)
                    hostError(975, QStringLiteral("date + date not allowed"));
                if (e.kind == ValueKind::Date && r.kind == ValueKind::Date)
                    k = ValueKind::Number;
                else if (e.kind == ValueKind::Date)
                    k = (minus && r.kind == ValueKind::Unknown) ? ValueKind::Unknown : ValueKind::Date;
                else if (r.kind == ValueKind::Date && !minus)
                    k = ValueKind::Date;
                else if (e.kind == ValueKind::Unknown && r.kind == ValueKind::Unknown)
                    k = ValueKind::Unknown;
                e = span(first, p, k);
                if (k == ValueKind::Date)  // a date moved past the calendar is an error
                    wrap(e, QStringLiteral("VELOR_CHECKED_DATE("), QStringLiteral(")"));
                concat = {e};
                concatOps.clear();
                continue;
            }
            break;
        }
        closeConcat();
        return e;
    }

    Expr multiplicative(int& p, Block* b)
    {
        const int first = p;
        Expr e = unary(p, b);
        while (sym(p, "*") || sym(p, "/")) {
            const bool divide = sym(p, "/");
            if (divide)
                m_edits.replace(m_solid[p], QStringLiteral("/"));
            ++p;
            const Expr r = unary(p, b);
            if (divide)
                wrap(r, QStringLiteral("VELOR_DIVISOR("), QStringLiteral(")"));
            e = span(first, p, ValueKind::Number);
        }
        return e;
    }

    Expr unary(int& p, Block* b)
    {
        const DepthGuard guard(m_depth);
        const int first = p;
        if (sym(p, "+") || sym(p, "-") || word(p, "PRIOR")) {
            ++p;
            const Expr inner = unary(p, b);
            return span(first, p, inner.kind == ValueKind::Date ? ValueKind::Date : ValueKind::Number);
        }
        return primary(p, b);
    }

    Expr primary(int& p, Block* b)
    {
        const int first = p;
        const Token& t = tok(p);
        if (t.kind == TokenKind::Number) {
            ++p;
            return span(first, p, ValueKind::Number);
        }
        if (t.kind == TokenKind::String) {
            ++p;
            Expr e = span(first, p, ValueKind::Text);
            e.literalText = t.text != QLatin1String("''");
            e.literalNull = !e.literalText;
            e.literalString = e.literalText;
            return e;
        }
        if (t.kind == TokenKind::Param) {
            ++p;
            Expr e = span(first, p, ValueKind::Unknown);
            e.literalText = true;
            return e;
        }
        if (sym(p, "?")) {
            ++p;
            return span(first, p, ValueKind::Unknown);
        }
        if (sym(p, "(")) {
            ++p;
            if (word(p, "SELECT") || word(p, "WITH")) {
                Block sub;
                sub.parent = b;
                const int subFirst = p;
                const bool rowsAllowed = std::exchange(m_rowsAllowed, false);
                p = query(p, &sub);
                if (!rowsAllowed)
                    singleRow(sub, subFirst, p - 1);
                expectSym(p, ")");
                return span(first, p, sub.columns.empty() ? ValueKind::Unknown : sub.columns.front().kind);
            }
            Expr inner = expr(p, b);
            while (sym(p, ",")) {  // a list, as in "(a, b) in (...)"
                ++p;
                expr(p, b);
                inner.kind = ValueKind::Unknown;
            }
            expectSym(p, ")");
            Expr e = span(first, p, inner.kind);
            e.literalText = inner.literalText;
            return e;
        }
        if (word(p, "NULL")) {
            ++p;
            Expr e = span(first, p, ValueKind::Unknown);
            e.literalNull = true;
            return e;
        }
        if (word(p, "CASE"))
            return caseExpr(p, b);
        if (word(p, "CAST") && sym(p + 1, "(")) {
            p += 2;
            expr(p, b);
            expectWord(p, "AS");
            const QString type = tok(p).text.toUpper();
            int depth = 0;
            while (!(depth == 0 && sym(p, ")"))) {
                if (atEnd(p))
                    throw NotUnderstood{};
                if (sym(p, "("))
                    ++depth;
                else if (sym(p, ")"))
                    --depth;
                ++p;
            }
            ++p;
            ValueKind k = ValueKind::Unknown;
            if (type == QLatin1String("DATE"))
                k = ValueKind::Date;
            else if (type.startsWith(QLatin1String("NUMBER")) || type == QLatin1String("INTEGER"))
                k = ValueKind::Number;
            else if (type.contains(QLatin1String("CHAR")))
                k = ValueKind::Text;
            return span(first, p, k);
        }
        static const QSet<QString> notAnExpression = {"FROM",  "WHERE",     "GROUP", "ORDER", "HAVING",
                                                      "UNION", "INTERSECT", "MINUS", "THEN",  "ELSE",
                                                      "END",   "AND",       "OR"};
        if (atEnd(p) || sym(p, ")") || sym(p, ",")
            || (t.kind == TokenKind::Ident && notAnExpression.contains(t.text.toUpper())))
            hostError(936, QStringLiteral("missing expression"));
        if (t.kind != TokenKind::Ident && t.kind != TokenKind::QuotedIdent)
            throw NotUnderstood{};
        if (t.kind == TokenKind::Ident && reservedWords().contains(t.text.toUpper()))
            throw NotUnderstood{};
        if (tok(p + 1).kind == TokenKind::String)
            throw NotUnderstood{};  // typed literals (DATE '...', INTERVAL '...') are not followed

        QString name;
        const int after = chain(p, &name);
        const QStringList parts = name.split(u'.');
        const QString last = parts.last();
        if (sym(after, "(")) {
            if (sym(after + 1, "+") && sym(after + 2, ")")) {  // outer-join mark
                p = after + 3;
                Expr e = span(first, after, resolve(parts, b));
                e.last = p - 1;
                return e;
            }
            return call(p, after, parts, b);
        }
        p = after;
        if (parts.size() == 1 && t.kind == TokenKind::Ident) {
            if (last == QLatin1String("SYSDATE"))
                return span(first, p, ValueKind::Date);
            if (last == QLatin1String("ROWNUM")) {
                if (!b->counter) {
                    b->counter = m_nextCounter ? m_nextCounter() : 1;
                    m_counters << b->counter;
                }
                m_edits.replace(m_solid[first],
                                QStringLiteral("VELOR_ROWNUM(%1, %2)").arg(b->counter).arg(b->inWhere ? 1 : 0));
                return span(first, p, ValueKind::Number);
            }
            if (last == QLatin1String("LEVEL") || last == QLatin1String("ROWID"))
                return span(first, p, ValueKind::Unknown);
        }
        if (parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL"))) {
            if (b->inWhere)
                hostError(2287, QStringLiteral("sequence number not allowed here"));
            bool plain = true;
            for (int k = first; k < p; k += 2)
                plain = plain && tok(k).kind == TokenKind::Ident;
            if (plain)
                b->sequenceUses.push_back(
                    {parts.mid(0, parts.size() - 1).join(u'.'), first, p - 1, last == QLatin1String("NEXTVAL")});
            return span(first, p, ValueKind::Number);
        }
        Expr e = span(first, p, resolve(parts, b));
        e.columnRef = true;
        e.columnName = last;
        if (b->inGroupBy && ownColumn(parts, b))
            b->groupedColumns.insert(last);
        else if (b->inSelect && !m_aggregateArgs && ownColumn(parts, b))
            b->bareColumns << last;
        if (b->inWhere && b->sources.size() == 1 && ownColumn(parts, b))
            for (const auto& c : b->sources.front().columns)
                e.ownKey = e.ownKey || (c.key && c.name == last);
        return e;
    }

    Expr caseExpr(int& p, Block* b)
    {
        const Nested condition(m_conditionDepth);
        const int first = p;
        ++p;
        std::vector<Expr> results;
        if (!word(p, "WHEN"))
            expr(p, b);
        while (word(p, "WHEN")) {
            ++p;
            expr(p, b);
            if (!word(p, "THEN"))
                hostError(905, QStringLiteral("missing keyword"));
            ++p;
            results.push_back(expr(p, b));
        }
        if (word(p, "ELSE")) {
            ++p;
            results.push_back(expr(p, b));
        }
        if (!word(p, "END"))
            hostError(905, QStringLiteral("missing keyword"));
        ++p;
        std::vector<const Expr*> values;
        for (const Expr& r : results)
            values.push_back(&r);
        Expr e = span(first, p, sameType(values));
        return e;
    }

    Expr call(int& p, int open, const QStringList& parts, Block* b)
    {
        const Nested condition(m_conditionDepth);
        const int first = p;
        const QString fn = parts.size() == 1 ? parts.first() : QString();
        p = open + 1;
        std::vector<Expr> args;
        if (fn == QLatin1String("EXTRACT")) {
            // Keyword-shaped arguments: not followed inside.
            p = skipParens(open);
            return span(first, p, ValueKind::Number);
        }
        if (fn == QLatin1String("TRIM"))
            return trimCall(p, first, open, b);
        static const QSet<QString> aggregates = {"COUNT",  "SUM",      "AVG",     "MAX",   "MIN",
                                                 "STDDEV", "VARIANCE", "LISTAGG", "MEDIAN"};
        const bool aggregate = aggregates.contains(fn);
        m_aggregateArgs += aggregate ? 1 : 0;
        if (sym(p, "*")) {
            ++p;
        } else if (!sym(p, ")")) {
            if (word(p, "DISTINCT") || word(p, "ALL"))
                ++p;
            for (;;) {
                args.push_back(expr(p, b));
                if (!sym(p, ","))
                    break;
                ++p;
            }
        }
        m_aggregateArgs -= aggregate ? 1 : 0;
        expectSym(p, ")");
        if (word(p, "OVER") && sym(p + 1, "("))
            p = skipParens(p + 1);
        else if (aggregate && b->inSelect && !m_aggregateArgs)
            b->aggregated = true;
        if (word(p, "WITHIN") && word(p + 1, "GROUP") && sym(p + 2, "("))
            p = skipParens(p + 2);

        auto arg = [&](int i) { return i < int(args.size()) ? args[i].kind : ValueKind::Unknown; };
        ValueKind k = ValueKind::Unknown;
        static const QSet<QString> dates = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "SYSDATE"};
        static const QSet<QString> numbers = {
            "COUNT", "SUM", "AVG", "LENGTH", "INSTR", "TO_NUMBER", "MONTHS_BETWEEN", "MOD", "ABS", "FLOOR",
            "CEIL", "SIGN", "POWER", "SQRT", "STDDEV", "VARIANCE", "ROW_NUMBER", "RANK", "DENSE_RANK", "ASCII"};
        static const QSet<QString> texts = {"TO_CHAR", "SUBSTR", "UPPER", "LOWER", "INITCAP", "LPAD", "RPAD",
                                            "LTRIM", "RTRIM", "REPLACE", "CONCAT", "CHR", "TRANSLATE"};
        // Functions that read their first argument as a text.
        static const QSet<QString> textArgument = {"SUBSTR", "UPPER", "LOWER", "INITCAP", "LPAD", "RPAD", "LTRIM",
                                                   "RTRIM", "REPLACE", "LENGTH", "INSTR", "TRANSLATE"};
        if (dates.contains(fn)) {
            k = ValueKind::Date;
        } else if (fn == QLatin1String("TRUNC") || fn == QLatin1String("ROUND")) {
            k = arg(0) == ValueKind::Date ? ValueKind::Date : ValueKind::Number;
        } else if (fn == QLatin1String("MAX") || fn == QLatin1String("MIN")) {
            k = arg(0);
        } else if (fn == QLatin1String("NVL") || fn == QLatin1String("GREATEST") || fn == QLatin1String("LEAST")) {
            // The others take the first argument's type; a NULL first takes the next one's.
            k = arg(0);
            if (k != ValueKind::Unknown)
                for (size_t i = 1; i < args.size(); ++i)
                    convertTo(k, args[i]);
            else if (!args.empty() && args.front().literalNull)
                k = arg(1);
        } else if (fn == QLatin1String("COALESCE") || fn == QLatin1String("NULLIF")) {
            std::vector<const Expr*> values;
            for (const Expr& a : args)
                values.push_back(&a);
            k = sameType(values);
            if (fn == QLatin1String("NULLIF"))
                k = arg(0);
        } else if (fn == QLatin1String("NVL2")) {
            k = firstKnown({arg(1), arg(2)});
            if (args.size() == 3 && arg(1) != ValueKind::Unknown && !args[1].literalNull)
                convertTo(arg(1), args[2]);
        } else if (fn == QLatin1String("DECODE")) {
            k = decodeResults(args);
            // The expression and every search compare as the first search's type.
            if (args.size() >= 3 && args[1].kind != ValueKind::Unknown && !args[1].literalNull) {
                convertTo(args[1].kind, args[0]);
                for (size_t i = 3; i + 1 < args.size(); i += 2)
                    convertTo(args[1].kind, args[i]);
            }
        } else if (numbers.contains(fn)) {
            k = ValueKind::Number;
        } else if (texts.contains(fn)) {
            k = ValueKind::Text;
        }
        if (textArgument.contains(fn) && !args.empty())
            asText(args.front());
        if (fn == QLatin1String("CONCAT"))
            for (const Expr& a : args)
                toTextWhereDate(a);
        // The texts these search and put in are texts even when written as numbers.
        if (fn == QLatin1String("REPLACE") || fn == QLatin1String("LTRIM") || fn == QLatin1String("RTRIM")
            || fn == QLatin1String("TRANSLATE"))
            for (size_t i = 1; i < args.size(); ++i)
                asText(args[i]);
        if (fn == QLatin1String("TO_CHAR") && args.size() == 1)
            toTextWhereDate(args.front());
        if (fn == QLatin1String("TO_CHAR") && args.size() == 2 && args.front().kind == ValueKind::Number)
            m_edits.replace(m_solid[first], QStringLiteral("VELOR_NUMBER_TO_CHAR"));
        if ((fn == QLatin1String("ADD_MONTHS") || fn == QLatin1String("LAST_DAY")
             || fn == QLatin1String("MONTHS_BETWEEN"))
            && !args.empty()) {
            for (int i = 0; i < int(args.size()) && i < (fn == QLatin1String("MONTHS_BETWEEN") ? 2 : 1); ++i)
                toDateWhereText(args[i]);
        }
        return span(first, p, k);
    }

    // DECODE's results take the type of the first: a text (NULL counting as
    // one) turns the others into texts as TO_CHAR writes them; a number
    // turns text literals that read as numbers into numbers. Only what the
    // statement shows is known: a result of unknown type is left to the
    // engine, and so is a literal that is no number, which the host refuses
    // only when it is the one chosen while an engine would refuse it always.
    ValueKind decodeResults(const std::vector<Expr>& args)
    {
        std::vector<const Expr*> results;
        for (int i = 2; i < int(args.size()); i += 2)
            results.push_back(&args[i]);
        if (args.size() >= 4 && args.size() % 2 == 0)
            results.push_back(&args.back());
        if (results.empty())
            return ValueKind::Unknown;
        const Expr& lead = *results.front();
        if (lead.literalNull || lead.kind == ValueKind::Text) {
            for (const Expr* r : results)
                asText(*r);
            return ValueKind::Text;
        }
        if (lead.kind == ValueKind::Number) {
            for (const Expr* r : results)
                if (r->literalString && readsAsNumber(*r))
                    wrap(*r, QStringLiteral("TO_NUMBER("), QStringLiteral(")"));
            return ValueKind::Number;
        }
        ValueKind k = ValueKind::Unknown;
        for (const Expr* r : results)
            k = firstKnown({k, r->kind});
        return k;
    }

    bool readsAsNumber(const Expr& literal) const
    {
        const QString body = tok(literal.first).text;
        bool ok = false;
        const double v = body.mid(1, body.size() - 2).trimmed().toDouble(&ok);
        return ok && std::isfinite(v);
    }

    // TRIM([LEADING|TRAILING|BOTH] [c] FROM s) and TRIM(s), written as
    // VELOR_TRIM(side, c, s) in the order the words come.
    Expr trimCall(int& p, int first, int open, Block* b)
    {
        p = open + 1;
        QString side;
        const int sideAt = p;
        if ((word(p, "LEADING") || word(p, "TRAILING") || word(p, "BOTH")) && !sym(p + 1, ")") && !sym(p + 1, ",")) {
            side = tok(p).text.toUpper().left(1);
            ++p;
        }
        std::optional<Expr> set;
        if (!word(p, "FROM"))
            set = expr(p, b);
        int fromAt = -1;
        Expr source;
        if (word(p, "FROM")) {
            fromAt = p++;
            source = expr(p, b);
        } else if (!side.isEmpty() || !set) {
            throw NotUnderstood{};
        } else {
            source = *set;
            set.reset();
        }
        expectSym(p, ")");
        toTextWhereDate(source);
        if (set)
            asText(*set);
        m_edits.replace(m_solid[first], QStringLiteral("VELOR_TRIM"));
        if (fromAt >= 0)
            m_edits.replace(m_solid[fromAt], QStringLiteral(","));
        const QString sideText = u'\'' + (side.isEmpty() ? QStringLiteral("B") : side) + QStringLiteral("', ");
        const QString blank = QStringLiteral("' ', ");
        if (!side.isEmpty())
            m_edits.replace(m_solid[sideAt], set ? sideText : sideText + QStringLiteral("' '"));
        else if (set)
            m_edits.before[m_solid[set->first]].prepend(sideText);
        else if (fromAt >= 0)
            m_edits.before[m_solid[fromAt]].prepend(sideText + QStringLiteral("' '"));
        else
            m_edits.before[m_solid[source.first]].prepend(sideText + blank);
        return span(first, p, ValueKind::Text);
    }

    const std::vector<Token>& m_tokens;
    const CatalogFn& m_catalog;
    const std::function<int()>& m_nextCounter;
    std::vector<int> m_solid;
    TokenEdits m_edits;
    QList<int> m_counters;
    QHash<QString, std::vector<CatalogColumn>> m_ctes;
    int m_depth = 0;
    int m_aggregateArgs = 0;     // depth of aggregate calls whose arguments are being read
    bool m_rowsAllowed = false;  // the next subquery may give several rows
    int m_conditionDepth = 0;    // depth of CASE and calls, whose conditions do not filter rows
    bool m_server = false;
};

} // namespace

ExpressionAnalysis analyzeExpressions(const std::vector<Token>& tokens, const CatalogFn& catalog,
                                      const std::function<int()>& nextCounter, Target target)
{
    return Reader(tokens, catalog, nextCounter, target == Target::Server).run();
}

} // namespace db::dialect
