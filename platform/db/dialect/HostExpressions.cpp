/*
 * Reads one tokenized host statement (a query, INSERT, UPDATE or DELETE) by recursive descent over
 * its solid tokens, that is, those that are neither space nor comment. It infers a value kind for
 * each expression from literals, catalog or CTE columns and known function names. Instead of
 * rewriting text, it records edits per token index: text to put before or after a token, and token
 * replacements. Query scopes are Blocks chained through parent, so an inner query resolves names
 * against the blocks around it. Anything the reader does not follow throws NotUnderstood; run()
 * then drops every edit made so far and reports no columns.
 */
#include "db/dialect/HostExpressions.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>

namespace db::dialect {

// A quoted identifier loses its outer quotes, and each doubled quote inside becomes one, with case
// kept: "a""b" gives a"b. Any other token is upper-cased, so emp gives EMP. Names are compared in
// this form throughout.
QString normalizedName(const Token& t)
{
    if (t.kind == TokenKind::QuotedIdent)
        return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t.text.toUpper();
}

namespace {

// The reader gives up on a statement it does not follow.
struct NotUnderstood {};

// Unquoted words that isName and primary refuse as names. This is what keeps a following clause
// word, such as FROM after a select item, from being read as an alias or a column. The set is
// built once, on first use.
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

// Returns the first kind that is not Unknown, so {Unknown, Date, Number} gives Date. CASE,
// COALESCE, NVL2 and DECODE fold their result kinds through it, left to right.
ValueKind firstKnown(std::initializer_list<ValueKind> kinds)
{
    for (ValueKind k : kinds)
        if (k != ValueKind::Unknown)
            return k;
    return ValueKind::Unknown;
}

// What the reader learned about one expression it has read, together with the solid span it
// covers.
struct Expr {
    // Both are indexes into m_solid, not into m_tokens, and last is inclusive. -1 only in a
    // default-built Expr.
    int first = -1, last = -1;  // solid positions
    ValueKind kind = ValueKind::Unknown;
    bool literalText = false;   // a string literal or a parameter: converted where a date is expected
    // primary sets this when the string token's text is exactly '', so an empty string literal
    // counts as NULL and not as text.
    bool literalNull = false;   // NULL or ''
    bool literalString = false; // a string literal other than ''
    bool columnRef = false;
    QString columnName;         // the referenced column's name, for a plain reference
    // Set only by readStored, on a plain column reference. readAsKept puts it back to AsIs when it
    // removes the conversion.
    Stored stored = Stored::AsIs;  // a plain reference read through the server's conversion
};

// One FROM entry or DML target. When known is false, its columns could not be looked up, and a
// star over it marks the block's columns unknown.
struct Source {
    QString alias;   // normalized; the table's own name when there is no alias
    // The name alias falls back to its last part; resolveColumn compares three-part names against
    // this field.
    QString table;   // "SCHEMA.TABLE" or "TABLE"; empty for a subquery
    std::vector<CatalogColumn> columns;
    bool known = false;
};

// Nesting deeper than any statement of the library is not followed, so that
// no text can exhaust the stack.
struct DepthGuard {
    // Refers to Reader::m_depth. expr, notExpr, unary and query each hold a guard, so one level of
    // source nesting can add several to the count.
    int& depth;
    explicit DepthGuard(int& d) : depth(d)
    {
        // Past 200 nested guards the statement is given up as not understood.
        if (++depth > 200)
            throw NotUnderstood{};
    }
    // Runs during unwinding as well, so the count drops back as each NotUnderstood leaves a nested
    // call.
    ~DepthGuard() { --depth; }
    // A copy would decrement the shared counter a second time.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// One query block's scope and its select-list results. columns, columnNames and items are filled
// item by item and stay parallel.
struct Block {
    // Followed outward by resolveColumn, so a correlated subquery sees the sources of the blocks
    // that enclose it.
    Block* parent = nullptr;
    std::vector<Source> sources;
    std::vector<ResultColumn> columns;
    QStringList columnNames;  // normalized, parallel to columns; empty when unnamed
    // insert() wraps these spans when a query's rows go into timestamp columns. Columns that come
    // from a star have (-1, -1) and cannot be wrapped.
    std::vector<std::pair<int, int>> items;  // solid span of each select-list column; -1 for a star's
    bool columnsKnown = true;
    // True only while a WHERE filter is read. ROWNUM met there is written with flag 1, and 0
    // elsewhere.
    bool inWhere = false;
    // Taken from nextCounter on the first ROWNUM seen in this block. Every later ROWNUM in the
    // block shares it.
    int counter = 0;  // ROWNUM counter, 0 when unused
};

// Holds references to the tokens, the catalog function and the counter source, so those must
// outlive it. analyzeExpressions builds and runs it in a single expression.
class Reader {
public:
    // m_edits is sized to the full token count, because edits are keyed by token index and not by
    // solid position.
    Reader(const std::vector<Token>& tokens, const CatalogFn& catalog, const std::function<int()>& nextCounter,
           bool server)
        : m_tokens(tokens), m_catalog(catalog), m_nextCounter(nextCounter), m_edits(tokens.size()), m_server(server)
    {
        // m_solid maps each solid position to its token index. The reader moves only through solid
        // positions and maps back through this list whenever it edits.
        for (int i = 0; i < int(tokens.size()); ++i)
            if (tokens[i].kind != TokenKind::Space && tokens[i].kind != TokenKind::Comment)
                m_solid.push_back(i);
    }

    ExpressionAnalysis run()
    {
        ExpressionAnalysis out;
        // statement() either reads the whole text or throws; a partial result never reaches the
        // caller.
        try {
            statement(&out.columns);
            out.edits = std::move(m_edits);
            out.rownumCounters = m_counters;
            out.understood = true;
        } catch (const NotUnderstood&) {
            // Fresh edits of the same size replace the ones already made, so no wrap from a
            // half-read statement is applied. understood is not set to true on this path.
            out.edits = TokenEdits(m_tokens.size());
            // statement() fills the columns before its final end check, which can still throw.
            out.columns.clear();
        }
        return out;
    }

private:
    // ------------------------------------------------------------ tokens

    int size() const { return int(m_solid.size()); }
    // Any position outside the solid range gives a static empty Space token. Lookahead such as p +
    // 4 past the end then matches no word and no symbol.
    const Token& tok(int p) const
    {
        static const Token none{TokenKind::Space, QString()};
        return p >= 0 && p < size() ? m_tokens[m_solid[p]] : none;
    }
    bool word(int p, const char* w) const
    {
        // Only unquoted identifiers match, and case is ignored. A quoted "SELECT" is therefore
        // never taken as a keyword.
        return tok(p).kind == TokenKind::Ident && tok(p).text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool sym(int p, const char* s) const { return tok(p).kind == TokenKind::Symbol && tok(p).text == QLatin1String(s); }
    // True past the last token, or at a ';' that is the final token.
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
    // A quoted identifier is always a name. An unquoted one is a name only when it is not in
    // reservedWords.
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
        // Prepending and appending puts this pair outside anything already attached to these
        // tokens. Inner expressions are read and wrapped first, so a span wrapped by A( ) and then
        // by B( ) reads B(A(x)).
        m_edits.before[m_solid[first]].prepend(open);
        m_edits.after[m_solid[last]].append(close);
    }
    void wrap(const Expr& e, const QString& open, const QString& close) { wrap(e.first, e.last, open, close); }

    // ------------------------------------------------------------ stored values (server)

    static QString storedOpen(Stored s)
    {
        // A Timestamp column is read through velor_host.day_count_of; any other stored kind gets a
        // ::double precision cast. Only kinds other than AsIs are passed here.
        return s == Stored::Timestamp ? QStringLiteral("velor_host.day_count_of(") : QStringLiteral("(");
    }
    static QString storedClose(Stored s)
    {
        return s == Stored::Timestamp ? QStringLiteral(")") : QStringLiteral(")::double precision");
    }
    // A column the server keeps as a timestamp or a decimal is read as the
    // day count or double the embedded engine holds, so that every
    // expression over it computes as there.
    void readStored(Expr& e, Stored stored)
    {
        // Only for the server target, and only for columns whose stored kind is not AsIs.
        if (!m_server || stored == Stored::AsIs)
            return;
        e.stored = stored;
        wrap(e, storedOpen(stored), storedClose(stored));
    }
    // Takes back readStored() of a plain reference that nothing has wrapped
    // since: the column is then used as the server keeps it.
    void readAsKept(Expr& e)
    {
        if (e.stored == Stored::AsIs)
            return;
        QString& before = m_edits.before[m_solid[e.first]];
        QString& after = m_edits.after[m_solid[e.last]];
        const QString open = storedOpen(e.stored), close = storedClose(e.stored);
        // If the open and close are no longer outermost, some later wrap now encloses the read,
        // and removing it would break that text; the read is then left as it is.
        if (!before.startsWith(open) || !after.endsWith(close))
            return;
        before.remove(0, open.size());
        after.chop(close.size());
        e.stored = Stored::AsIs;
    }
    // A value stored into a column the server keeps as a timestamp: the day
    // count becomes that moment, at the nearest second.
    void storeInto(const Expr& e, Stored target)
    {
        // Only for the server target, and only for a target column the server keeps as a
        // timestamp. Other targets get the value unchanged.
        if (m_server && target == Stored::Timestamp)
            wrap(e, QStringLiteral("velor_host.stored_date("), QStringLiteral(")"));
    }
    // A date column compared with a value (a date, a text read as one, or a
    // day count: the host compares a DATE with nothing else): the column as
    // kept, the value as the moment it stands for, so that an index on the
    // column serves. Two such columns compare as day counts.
    void compareKept(Expr& column, const std::vector<Expr*>& others)
    {
        if (column.stored != Stored::Timestamp)
            return;
        for (const Expr* o : others)
            if (o->stored != Stored::AsIs)
                return;
        readAsKept(column);
        for (const Expr* o : others)
            wrap(*o, QStringLiteral("velor_host.date_bound("), QStringLiteral(")"));
    }

    // A text where a date is expected becomes a date by the session's format.
    void toDateWhereText(const Expr& e)
    {
        // The test holds for string literals, parameters and any Text-kind value, including ''.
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

    // ------------------------------------------------------------ statements

    void statement(std::vector<ResultColumn>* columns)
    {
        int p = 0;
        if (size() == 0)
            throw NotUnderstood{};
        Block top;
        if (word(p, "SELECT") || word(p, "WITH") || sym(p, "(")) {
            // Result columns are reported only when every star in the top block expanded over
            // known sources.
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

    // The target columns are the explicit column list when one is written, and otherwise every
    // catalog column in catalog order. The VALUES or query items are then matched to them by
    // position.
    int insert(int p)
    {
        expectWord(p, "INTO");
        Block b;
        p = target(p, &b);
        const Source& s = b.sources.front();
        std::vector<CatalogColumn> targets;
        // A '(' followed by SELECT begins the inserted query, not a column list.
        if (sym(p, "(") && !word(p + 1, "SELECT")) {
            ++p;
            for (;;) {
                if (!isName(p))
                    throw NotUnderstood{};
                // column() returns an empty CatalogColumn for a name the catalog lacks, so that
                // value gets no conversion.
                targets.push_back(column(s, normalizedName(tok(p++))));
                if (sym(p, ")"))
                    break;
                expectSym(p, ",");
            }
            ++p;
        } else {
            targets = s.columns;
        }
        if (word(p, "VALUES")) {
            ++p;
            expectSym(p, "(");
            for (int i = 0;; ++i) {
                const Expr e = expr(p, &b);
                // Values beyond the number of target columns are read but get no date or timestamp
                // conversion.
                if (i < int(targets.size()) && targets[i].kind == ValueKind::Date)
                    toDateWhereText(e);
                if (i < int(targets.size()))
                    storeInto(e, targets[i].stored);
                if (sym(p, ")"))
                    break;
                expectSym(p, ",");
            }
            return p + 1;
        }
        Block q;
        // Scans to the end of the whole statement, so a set operator inside a nested subquery also
        // counts as compound.
        const bool compound = [&] {
            for (int k = p; k < size(); ++k)
                if (word(k, "UNION") || word(k, "INTERSECT") || word(k, "MINUS") || word(k, "EXCEPT"))
                    return true;
            return false;
        }();
        p = query(p, &q);
        // The rows of a query stored into the server's timestamps: each of
        // the query's date columns at the nearest second.
        if (m_server) {
            for (int i = 0; i < int(targets.size()) && i < int(q.items.size()); ++i) {
                if (targets[i].stored != Stored::Timestamp)
                    continue;
                // A star item or a compound query has no single span per column to wrap. The
                // statement is then given up, and no edit is applied.
                if (compound || q.items[i].first < 0)
                    throw NotUnderstood{};
                // The name a converted column keeps does not matter here.
                static const QRegularExpression kept(QStringLiteral(" AS \"[^\"]*\"$"));
                m_edits.after[m_solid[q.items[i].second]].remove(kept);
                wrap(q.items[i].first, q.items[i].second, QStringLiteral("velor_host.stored_date("),
                     QStringLiteral(")"));
            }
        }
        return p;
    }

    // Each SET target may be qualified, but only its last part is looked up, and only in the
    // target table.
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
            const CatalogColumn target = column(b.sources.front(), col);
            if (target.kind == ValueKind::Date)
                toDateWhereText(e);
            storeInto(e, target.stored);
            if (!sym(p, ","))
                break;
            ++p;
        }
        // The WHERE, if any, is read in the same block, so its names resolve against the target.
        return where(p, &b);
    }

    int remove(int p)
    {
        // The FROM keyword is optional: DELETE t and DELETE FROM t read the same.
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

    // A CTE of the same name takes precedence over the catalog. Without a catalog function the
    // source has no columns, and known stays false.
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
                // A CTE is read at the same scope level as the query, not inside it.
                cte.parent = first->parent;
                p = query(p, &cte);
                expectSym(p, ")");
                std::vector<CatalogColumn> cols;
                // A CTE's columns keep only their names and kinds, so a stored conversion is not
                // carried from the CTE's select list to a reader of the CTE.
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
        // Read only once, after the last block of a compound query.
        if (word(p, "ORDER")) {
            ++p;
            expectWord(p, "BY");
            p = orderList(p, first);
        }
        // The words after FOR UPDATE are skipped unread, up to the end or a ')'.
        if (word(p, "FOR") && word(p + 1, "UPDATE")) {
            while (!atEnd(p) && !sym(p, ")"))
                ++p;
        }
        return p;
    }

    int orderList(int p, Block* b)
    {
        for (;;) {
            Expr e = expr(p, b);
            // A result column's name orders by that column, as written.
            if (e.columnRef && e.first == e.last && b->columnNames.contains(e.columnName))
                readAsKept(e);
            if (word(p, "ASC") || word(p, "DESC"))
                ++p;
            if (word(p, "NULLS")) {
                ++p;
                if (!word(p, "FIRST") && !word(p, "LAST"))
                    throw NotUnderstood{};
                ++p;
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
        // Words that may end a FROM list. Anything else left after the sources makes sources()
        // give up.
        static const char* const enders[] = {"WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION",
                                             "INTERSECT", "MINUS", "EXCEPT", "FOR"};
        if (atEnd(p) || sym(p, ")"))
            return true;
        for (const char* w : enders)
            if (word(p, w))
                return true;
        return false;
    }

    // The FROM sources are read before the select list, so select items resolve against this
    // block. WHERE, GROUP BY, HAVING, START WITH and CONNECT BY may then follow in any order.
    int block(int p, Block* b)
    {
        expectWord(p, "SELECT");
        if (word(p, "DISTINCT") || word(p, "UNIQUE") || word(p, "ALL"))
            ++p;
        const int from = findFrom(p);
        if (from < 0)
            throw NotUnderstood{};
        int fromEnd = sources(from + 1, b);
        // The last solid token of the FROM clause. A WHERE is appended after it when ROWNUM is
        // used but the block has no filter.
        const int fromLast = fromEnd - 1;
        selectList(p, from, b);
        p = fromEnd;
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
                for (;;) {
                    expr(p, b);
                    if (!sym(p, ","))
                        break;
                    ++p;
                }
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
        // SELECT ROWNUM FROM t with counter 2 becomes ... FROM t WHERE VELOR_ROWNUM_PASS(2, 1). An
        // existing WHERE a > 0 becomes WHERE VELOR_ROWNUM_PASS(2, CASE WHEN (a > 0) THEN 1 ELSE 0
        // END).
        if (b->counter) {
            // Rows are numbered as they pass the block's filter, before any
            // sort: the filter becomes one test that counts what passes.
            const QString pass = QStringLiteral("VELOR_ROWNUM_PASS(%1, ").arg(b->counter);
            if (whereFirst >= 0)
                wrap(whereFirst, whereLast, pass + QStringLiteral("CASE WHEN ("), QStringLiteral(") THEN 1 ELSE 0 END)"));
            else
                m_edits.after[m_solid[fromLast]].append(QStringLiteral(" WHERE ") + pass + QStringLiteral("1)"));
        }
        return p;
    }

    // A subquery in FROM has this block as parent, so it can resolve columns of the sources
    // already read here. Its own columns give the source's names and kinds.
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
        // The alias is written without AS; any non-reserved name that follows becomes it.
        if (isName(p))
            s.alias = normalizedName(tok(p++));
        b->sources.push_back(std::move(s));
        return p;
    }

    // Sources are separated by commas or by any written JOIN form. An ON condition is read in this
    // block, over the sources read so far. A USING list is skipped unread.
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

    // Reads items from p up to end, the position of the block's FROM; each item must end exactly
    // there or at a ','. The star forms are *, q.* and s.t.*.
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
                    // A qualifier matches either a source's alias or its full table name.
                    if (!qualifier.isEmpty() && s.alias != qualifier && s.table != qualifier)
                        continue;
                    if (!s.known)
                        b->columnsKnown = false;
                    for (const auto& c : s.columns) {
                        // A subquery's columns keep the names the host gave them there.
                        b->columns.push_back({c.kind, s.table.isEmpty() ? c.name : QString()});
                        b->columnNames.push_back(c.name);
                        b->items.emplace_back(-1, -1);
                    }
                }
            } else {
                const int first = p;
                const Expr e = expr(p, b);
                QString alias;
                if (word(p, "AS")) {
                    ++p;
                    // After AS, any unquoted word is taken as the alias, even a reserved one.
                    // Without AS, only a name that isName accepts is taken.
                    if (!isName(p) && tok(p).kind != TokenKind::Ident)
                        throw NotUnderstood{};
                    alias = normalizedName(tok(p++));
                } else if (isName(p)) {
                    alias = normalizedName(tok(p++));
                }
                // The fields are the kind, an expression name that is filled below, and the stored
                // kind.
                ResultColumn c{e.kind, {}, e.stored};
                // A column read converted keeps its own name on the server.
                if (e.stored != Stored::AsIs && alias.isEmpty() && tok(e.last).kind == TokenKind::Ident)
                    m_edits.after[m_solid[e.last]].append(QStringLiteral(" AS \"%1\"").arg(e.columnName.toLower()));
                QString name = alias;
                if (name.isEmpty() && e.columnRef)
                    name = e.columnName;
                // Only solid tokens are joined, so blanks and comments drop out: sal + 1 gives
                // SAL+1.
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
                b->items.emplace_back(first, e.last);
            }
            if (p == end)
                return;
            expectSym(p, ",");
        }
    }

    // ------------------------------------------------------------ names

    CatalogColumn column(const Source& s, const QString& name) const
    {
        for (const auto& c : s.columns)
            if (c.name == name)
                return c;
        return {};
    }

    bool hasColumn(const Source& s, const QString& column) const
    {
        for (const auto& c : s.columns)
            if (c.name == column)
                return true;
        return false;
    }

    // Searches from the innermost block outward, and within a block in FROM order. One part
    // matches any source that has the column, two parts the alias, and three parts the full table
    // name. The first match wins.
    CatalogColumn resolveColumn(const QStringList& parts, const Block* b) const
    {
        for (; b; b = b->parent) {
            for (const Source& s : b->sources) {
                if (parts.size() == 1) {
                    if (hasColumn(s, parts[0]))
                        return column(s, parts[0]);
                } else if (parts.size() == 2) {
                    if (s.alias == parts[0] && hasColumn(s, parts[1]))
                        return column(s, parts[1]);
                } else if (parts.size() == 3) {
                    if (s.table == parts[0] + u'.' + parts[1] && hasColumn(s, parts[2]))
                        return column(s, parts[2]);
                }
            }
        }
        return {};
    }
    ValueKind resolve(const QStringList& parts, const Block* b) const { return resolveColumn(parts, b).kind; }

    // ------------------------------------------------------------ expressions

    Expr expr(int& p, Block* b)
    {
        const DepthGuard guard(m_depth);
        return orExpr(p, b);
    }

    // p is the position after the expression, so last is p - 1. Every flag is cleared, so a
    // wrapped or combined expression no longer counts as a literal or a column reference.
    Expr span(int first, int p, ValueKind kind) const
    {
        Expr e;
        e.first = first;
        e.last = p - 1;
        e.kind = kind;
        return e;
    }

    // Any OR makes the whole expression a fresh span of kind Number, and the kinds of the parts
    // are dropped.
    Expr orExpr(int& p, Block* b)
    {
        const int first = p;
        Expr e = andExpr(p, b);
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

    // NOT applies to everything the nested notExpr reads. EXISTS reads its query as a subquery of
    // this block.
    Expr notExpr(int& p, Block* b)
    {
        const DepthGuard guard(m_depth);
        const int first = p;
        if (word(p, "NOT")) {
            ++p;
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

    // Date against a string literal, a parameter or a Text value: a pairing that the text side
    // must be converted for.
    static bool dateAgainstText(const Expr& a, const Expr& b)
    {
        return a.kind == ValueKind::Date && (b.literalText || b.kind == ValueKind::Text);
    }

    // Only the non-date side changes; a date meeting a date or a number gets nothing.
    void compareAsDates(const Expr& a, const Expr& b)
    {
        if (dateAgainstText(a, b))
            toDateWhereText(b);
        else if (dateAgainstText(b, a))
            toDateWhereText(a);
    }

    // compareAsDates runs before compareKept, so on the server HIRE_DATE = '01-01-20' becomes
    // HIRE_DATE = velor_host.date_bound(VELOR_AS_DATE('01-01-20')), with the column's day-count
    // read removed. After ANY, SOME or ALL the right side gets no conversion.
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
                additive(p, b);
            } else {
                Expr right = additive(p, b);
                compareAsDates(left, right);
                compareKept(left, {&right});
                compareKept(right, {&left});
            }
            return span(first, p, ValueKind::Number);
        }
        // NOT here must come before LIKE, BETWEEN or IN; any other NOT is given up below.
        int q = p;
        const bool negated = word(q, "NOT");
        if (negated)
            ++q;
        if (word(q, "LIKE")) {
            p = q + 1;
            // A date tested with LIKE becomes text. The pattern and the ESCAPE value are not
            // converted.
            toTextWhereDate(left);
            additive(p, b);
            if (word(p, "ESCAPE")) {
                ++p;
                additive(p, b);
            }
            return span(first, p, ValueKind::Number);
        }
        if (word(q, "BETWEEN")) {
            p = q + 1;
            Expr low = additive(p, b);
            expectWord(p, "AND");
            Expr high = additive(p, b);
            compareAsDates(left, low);
            compareAsDates(left, high);
            // Kept comparison happens only when neither bound is itself a converted column.
            compareKept(left, {&low, &high});
            return span(first, p, ValueKind::Number);
        }
        if (word(q, "IN")) {
            p = q + 1;
            expectSym(p, "(");
            // Values from an IN subquery are not compared by kind, so nothing there is converted.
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
        // With no operator, left comes back as it was, flags included, so callers can still see
        // literals and column references.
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
            // A single part is not a concatenation and gets no edit.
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
            // span takes the position after the run, hence the + 1; the joined run has kind Text.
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
                // Date - Date gives Number and Date + Date Unknown. Date ± any value gives Date,
                // except Date - Unknown, which gives Unknown. Number + Date gives Date. Unknown ±
                // Unknown stays Unknown, and every other pair gives Number.
                ValueKind k = ValueKind::Number;
                if (e.kind == ValueKind::Date && r.kind == ValueKind::Date)
                    k = minus ? ValueKind::Number : ValueKind::Unknown;
                else if (e.kind == ValueKind::Date)
                    k = (minus && r.kind == ValueKind::Unknown) ? ValueKind::Unknown : ValueKind::Date;
                else if (r.kind == ValueKind::Date && !minus)
                    k = ValueKind::Date;
                else if (e.kind == ValueKind::Unknown && r.kind == ValueKind::Unknown)
                    k = ValueKind::Unknown;
                e = span(first, p, k);
                if (k == ValueKind::Date)  // a date moved past the calendar is an error
                    wrap(e, QStringLiteral("VELOR_CHECKED_DATE("), QStringLiteral(")"));
                // The sum so far becomes the first part of any || that follows.
                concat = {e};
                concatOps.clear();
                continue;
            }
            break;
        }
        closeConcat();
        return e;
    }

    // The result is always Number, whatever the operand kinds. Each divisor is wrapped in
    // VELOR_DIVISOR after it is read.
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

    // Leading + and - and PRIOR keep a Date kind; an operand of any other kind gives Number.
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
            // The raw token text is compared, quotes included, so only '' counts as NULL.
            e.literalText = t.text != QLatin1String("''");
            e.literalNull = !e.literalText;
            e.literalString = e.literalText;
            return e;
        }
        // A bound parameter has no known kind but is treated like a string literal, so beside a
        // date it is converted the same way.
        if (t.kind == TokenKind::Param) {
            ++p;
            Expr e = span(first, p, ValueKind::Unknown);
            e.literalText = true;
            return e;
        }
        // A bare ? is of unknown kind, and is not marked as text.
        if (sym(p, "?")) {
            ++p;
            return span(first, p, ValueKind::Unknown);
        }
        if (sym(p, "(")) {
            ++p;
            if (word(p, "SELECT") || word(p, "WITH")) {
                Block sub;
                sub.parent = b;
                p = query(p, &sub);
                expectSym(p, ")");
                // A scalar subquery takes the kind of its first column, or Unknown when it has no
                // columns.
                return span(first, p, sub.columns.empty() ? ValueKind::Unknown : sub.columns.front().kind);
            }
            Expr inner = expr(p, b);
            while (sym(p, ",")) {  // a list, as in "(a, b) in (...)"
                ++p;
                expr(p, b);
                // A parenthesized list has no single kind.
                inner.kind = ValueKind::Unknown;
            }
            expectSym(p, ")");
            // Only kind and literalText pass through the parentheses. stored and columnRef do not,
            // so readAsKept and compareKept do not reach a column written as (d).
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
        // The target type's tokens are skipped up to the matching ')'. Its kind comes from the
        // first type word only: DATE, NUMBER... or INTEGER, or a word containing CHAR. CAST(x AS
        // NUMBER(10,2)) gives Number; other types give Unknown.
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
        // Anything other than a name at this point, such as a stray symbol or a clause word, ends
        // the reading.
        if (t.kind != TokenKind::Ident && t.kind != TokenKind::QuotedIdent)
            throw NotUnderstood{};
        if (t.kind == TokenKind::Ident && reservedWords().contains(t.text.toUpper()))
            throw NotUnderstood{};

        QString name;
        const int after = chain(p, &name);
        const QStringList parts = name.split(u'.');
        const QString last = parts.last();
        if (sym(after, "(")) {
            // A column marked (+) gets its kind, but no stored conversion and no column-reference
            // flag.
            if (sym(after + 1, "+") && sym(after + 2, ")")) {  // outer-join mark
                p = after + 3;
                Expr e = span(first, after, resolve(parts, b));
                e.last = p - 1;
                return e;
            }
            return call(p, after, parts, b);
        }
        p = after;
        // The pseudo-columns are recognized only as single unquoted words.
        if (parts.size() == 1 && t.kind == TokenKind::Ident) {
            if (last == QLatin1String("SYSDATE"))
                return span(first, p, ValueKind::Date);
            if (last == QLatin1String("ROWNUM")) {
                if (!b->counter) {
                    // Without a nextCounter every block gets counter 1. Each counter is recorded
                    // once in m_counters.
                    b->counter = m_nextCounter ? m_nextCounter() : 1;
                    m_counters << b->counter;
                }
                // Each ROWNUM token is replaced in place by VELOR_ROWNUM(counter, flag), where the
                // flag is 1 inside a WHERE.
                m_edits.replace(m_solid[first],
                                QStringLiteral("VELOR_ROWNUM(%1, %2)").arg(b->counter).arg(b->inWhere ? 1 : 0));
                return span(first, p, ValueKind::Number);
            }
            if (last == QLatin1String("LEVEL") || last == QLatin1String("ROWID"))
                return span(first, p, ValueKind::Unknown);
        }
        if (parts.size() >= 2 && (last == QLatin1String("NEXTVAL") || last == QLatin1String("CURRVAL")))
            return span(first, p, ValueKind::Number);
        // A name that resolves nowhere gets the empty column's kind and no conversion, but still
        // counts as a column reference.
        const CatalogColumn c = resolveColumn(parts, b);
        Expr e = span(first, p, c.kind);
        e.columnRef = true;
        e.columnName = last;
        readStored(e, c.stored);
        return e;
    }

    // A simple CASE reads its selector when WHEN does not follow at once. The result kind is the
    // first known one among THEN and ELSE values: CASE WHEN c THEN NULL ELSE SAL END, where SAL is
    // a Number, gives Number.
    Expr caseExpr(int& p, Block* b)
    {
        const int first = p;
        ++p;
        ValueKind k = ValueKind::Unknown;
        if (!word(p, "WHEN"))
            expr(p, b);
        while (word(p, "WHEN")) {
            ++p;
            expr(p, b);
            expectWord(p, "THEN");
            k = firstKnown({k, expr(p, b).kind});
        }
        if (word(p, "ELSE")) {
            ++p;
            k = firstKnown({k, expr(p, b).kind});
        }
        expectWord(p, "END");
        return span(first, p, k);
    }

    Expr call(int& p, int open, const QStringList& parts, Block* b)
    {
        const int first = p;
        // A dotted name such as pkg.fn gets an empty fn, so none of the rules below apply and the
        // kind stays Unknown.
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
        expectSym(p, ")");
        // The OVER and WITHIN GROUP parts are skipped unread, so no edit is made inside them.
        if (word(p, "OVER") && sym(p + 1, "("))
            p = skipParens(p + 1);
        if (word(p, "WITHIN") && word(p + 1, "GROUP") && sym(p + 2, "("))
            p = skipParens(p + 2);

        // A missing argument gives Unknown.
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
            // TRUNC and ROUND give Date when their first argument is a date, and Number otherwise.
            k = arg(0) == ValueKind::Date ? ValueKind::Date : ValueKind::Number;
        } else if (fn == QLatin1String("NVL") || fn == QLatin1String("MAX") || fn == QLatin1String("MIN")
                   || fn == QLatin1String("GREATEST") || fn == QLatin1String("LEAST")) {
            // NVL, MAX, MIN, GREATEST and LEAST take the first argument's kind only.
            k = arg(0);
        } else if (fn == QLatin1String("COALESCE")) {
            for (const Expr& a : args)
                k = firstKnown({k, a.kind});
        } else if (fn == QLatin1String("NVL2")) {
            // NVL2 gives the kind of its second argument, or of its third when the second is
            // Unknown.
            k = firstKnown({arg(1), arg(2)});
        } else if (fn == QLatin1String("DECODE")) {
            k = decodeResults(args);
        } else if (numbers.contains(fn)) {
            k = ValueKind::Number;
        } else if (texts.contains(fn)) {
            k = ValueKind::Text;
        }
        // A date first argument becomes text. Other arguments keep their kind, apart from the
        // cases below.
        if (textArgument.contains(fn) && !args.empty())
            toTextWhereDate(args.front());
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
        // Only when the value is known to be a number is the function name token replaced.
        if (fn == QLatin1String("TO_CHAR") && args.size() == 2 && args.front().kind == ValueKind::Number)
            m_edits.replace(m_solid[first], QStringLiteral("VELOR_NUMBER_TO_CHAR"));
        if ((fn == QLatin1String("ADD_MONTHS") || fn == QLatin1String("LAST_DAY")
             || fn == QLatin1String("MONTHS_BETWEEN"))
            && !args.empty()) {
            // ADD_MONTHS and LAST_DAY convert only their first argument; MONTHS_BETWEEN converts
            // its first two.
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
        // Arguments are laid out as (expr, s1, r1, s2, r2, ..., default). DECODE(x, 1, 'a', 2,
        // 'b', 'z') has six arguments, so its results are 'a', 'b' and, because the count is even,
        // the default 'z'.
        std::vector<const Expr*> results;
        for (int i = 2; i < int(args.size()); i += 2)
            results.push_back(&args[i]);
        if (args.size() >= 4 && args.size() % 2 == 0)
            results.push_back(&args.back());
        if (results.empty())
            return ValueKind::Unknown;
        const Expr& lead = *results.front();
        // A text or NULL lead turns every result into text, the lead included, and the whole
        // DECODE counts as text.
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
        // When the lead's kind is unknown, nothing is converted, and the first known result kind
        // is returned.
        ValueKind k = ValueKind::Unknown;
        for (const Expr* r : results)
            k = firstKnown({k, r->kind});
        return k;
    }

    // The quotes are stripped, then surrounding blanks: ' 12.5 ' reads as a number, and 'abc' does
    // not. A value that parses but is not finite is refused.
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
        // LEADING, TRAILING or BOTH counts as a side word only when something other than ')' or
        // ',' follows; TRIM(both) reads it as a column.
        if ((word(p, "LEADING") || word(p, "TRAILING") || word(p, "BOTH")) && !sym(p + 1, ")") && !sym(p + 1, ",")) {
            // The side is the word's first letter: L, T or B.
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
        // The trimmed text is converted from a date when needed. The trim characters become text
        // as well, numbers included.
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
    // Index by token, not by solid position. run() moves this out on success, or replaces it on
    // failure.
    TokenEdits m_edits;
    // Counters in order of first use over the whole statement, one for each block that uses
    // ROWNUM.
    QList<int> m_counters;
    // Never cleared, so a CTE name stays visible to every later part of the statement and hides a
    // catalog table of that name.
    QHash<QString, std::vector<CatalogColumn>> m_ctes;
    int m_depth = 0;
    bool m_server = false;
};

} // namespace

// Only Target::Server turns on the server-only edits. These are the stored-value reads and writes,
// kept date comparisons, VELOR_TEXT around CONCAT parts, the AS names given to converted columns,
// and the timestamp wraps of INSERT ... SELECT.
ExpressionAnalysis analyzeExpressions(const std::vector<Token>& tokens, const CatalogFn& catalog,
                                      const std::function<int()>& nextCounter, Target target)
{
    return Reader(tokens, catalog, nextCounter, target == Target::Server).run();
}

} // namespace db::dialect
