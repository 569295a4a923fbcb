/*
 * Reads the query structure of a statement's tokens: WITH lists, compound blocks, select lists,
 * FROM sources and the clauses after them. It fills one Block per query block with its sources,
 * result columns, their names and kinds, and adds edits to m_edits along the way. query() drives
 * the reading and block() reads one SELECT; block() reads the FROM clause before the select list,
 * so column references can find the block's own sources. A subquery's Block points to its
 * enclosing one through parent, and resolveColumn walks that chain outward. Anything outside this
 * grammar throws NotUnderstood, and then the whole statement gets no edits.
 */
#include "db/dialect/ExpressionReader.h"

namespace db::dialect::reader {

// A whole query: WITH list, compound blocks, ORDER BY. The columns are
// those of the first block.
int Reader::query(int p, Block* first)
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
            // A WITH query sees the same enclosing scope as the query that declares it, not that
            // query's own block.
            cte.parent = first->parent;
            p = query(p, &cte);
            expectSym(p, ")");
            std::vector<CatalogColumn> cols;
            for (int i = 0; i < int(cte.columns.size()); ++i)
                cols.push_back({cte.columnNames.value(i), cte.columns[i].kind});
            // Registered at once, so a later WITH entry or the main query can name it; tableName
            // looks in m_ctes before the catalog.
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
        // Only the first block fills *first. Each later block is read into a scratch Block that is
        // used only for the type check, so a compound query's columns are those of its first
        // block.
        Block* b = isFirst ? first : &other;
        if (sym(p, "(")) {
            ++p;
            // A parenthesized block is a whole query and may hold its own compound parts and ORDER
            // BY.
            p = query(p, b);
            expectSym(p, ")");
        } else {
            p = block(p, b);
        }
        if (!isFirst) {
            sameColumnTypes(*first, *b);
            // insert() reads this flag to wrap a compound query as a derived table rather than per
            // column.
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
        // FOR UPDATE and whatever follows it is passed over without edits, up to the end or the
        // closing parenthesis of an enclosing query.
        while (!atEnd(p) && !sym(p, ")"))
            ++p;
    }
    return p;
}

// The blocks of a compound query give each column one type.
void Reader::sameColumnTypes(const Block& first, const Block& other) const
{
    // The check runs only when both blocks' columns are fully known and equal in count; otherwise
    // it is skipped.
    if (!first.columnsKnown || !other.columnsKnown || first.columns.size() != other.columns.size())
        return;
    for (size_t i = 0; i < first.columns.size(); ++i) {
        const ValueKind a = first.columns[i].kind, b = other.columns[i].kind;
        // A NULL literal fits any type. For example, SELECT 1 ... UNION SELECT 'a' ... compares
        // Number with Text and raises ORA-01790, but SELECT NULL in either block does not.
        if (a != ValueKind::Unknown && b != ValueKind::Unknown && a != b && !other.nullColumns.contains(int(i))
            && !first.nullColumns.contains(int(i)))
            hostError(1790, QStringLiteral("expression must have same datatype as corresponding expression"));
    }
}

int Reader::orderList(int p, Block* b)
{
    for (;;) {
        Expr e = expr(p, b);
        // A result column's name orders by that column, as written.
        if (e.columnRef && e.first == e.last && b->columnNames.contains(e.columnName))
            readAsKept(e);
        // For the embedded engine, descending selects the added clause: NULLS LAST for ascending
        // and NULLS FIRST for descending. It is appended after the last token read, which is the
        // expression or its ASC/DESC.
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
int Reader::findFrom(int p) const
{
    // Parentheses are counted, so the FROM of a nested subquery is skipped. In SELECT (SELECT x
    // FROM t) FROM u, the first FROM is at depth 1. A ')' that closes an enclosing parenthesis, or
    // a set operator at depth 0, means this block has no FROM.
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

bool Reader::endsFromClause(int p) const
{
    // Words that may follow a FROM clause. sources() rejects any other token found after its last
    // source.
    static const char* const enders[] = {"WHERE", "GROUP",     "ORDER", "HAVING", "CONNECT", "START",
                                         "UNION", "INTERSECT", "MINUS", "EXCEPT", "FOR"};
    if (atEnd(p) || sym(p, ")"))
        return true;
    for (const char* w : enders)
        if (word(p, w))
            return true;
    return false;
}

int Reader::block(int p, Block* b)
{
    // The block's own filter, even inside an outer CASE or call.
    const int outerConditions = std::exchange(m_conditionDepth, 0);
    expectWord(p, "SELECT");
    if (word(p, "DISTINCT") || word(p, "UNIQUE") || word(p, "ALL"))
        ++p;
    const int from = findFrom(p);
    if (from < 0)
        hostError(923, QStringLiteral("FROM keyword not found where expected"));
    // Sources first: the select list is read after them, and reading resumes at fromEnd once the
    // list is done.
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
    // Sequence uses collected from every clause of the block are settled together, so one row
    // draws one value.
    oneValuePerRow(*b);
    // Each bare column that is not among the grouped ones is an error. With GROUP BY it is
    // ORA-00979. Otherwise the block aggregates without grouping, as in SELECT a, COUNT(*) FROM t,
    // which gives ORA-00937.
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
        // For example, with counter 3, WHERE x > 1 becomes WHERE VELOR_ROWNUM_PASS(3, CASE WHEN (x
        // > 1) THEN 1 ELSE 0 END). Without a WHERE, " WHERE VELOR_ROWNUM_PASS(3, 1)" follows the
        // FROM clause's last token.
        if (whereFirst >= 0)
            wrap(whereFirst, whereLast, pass + QStringLiteral("CASE WHEN ("), QStringLiteral(") THEN 1 ELSE 0 END)"));
        else
            m_edits.after[m_solid[fromLast]].append(QStringLiteral(" WHERE ") + pass + QStringLiteral("1)"));
    }
    m_conditionDepth = outerConditions;
    return p;
}

int Reader::oneSource(int p, Block* b)
{
    Source s;
    if (sym(p, "(")) {
        ++p;
        Block sub;
        // A derived table resolves its columns through this block and the blocks enclosing it.
        sub.parent = b;
        p = query(p, &sub);
        expectSym(p, ")");
        // Only a derived table whose every column is known counts as known; its columns carry a
        // kind but no storage form.
        s.known = sub.columnsKnown;
        for (int i = 0; i < int(sub.columns.size()); ++i)
            s.columns.push_back({sub.columnNames.value(i), sub.columns[i].kind});
    } else {
        p = tableName(p, &s);
    }
    // A name right after the source is its alias; without one, tableName has already set the alias
    // to the table's last name part.
    if (isName(p))
        s.alias = normalizedName(tok(p++));
    b->sources.push_back(std::move(s));
    return p;
}

int Reader::sources(int p, Block* b)
{
    p = oneSource(p, b);
    for (;;) {
        if (sym(p, ",")) {
            p = oneSource(p + 1, b);
            continue;
        }
        // q looks ahead over NATURAL, INNER, CROSS, LEFT, RIGHT, FULL and OUTER. p stays put
        // unless JOIN follows, and a USING list is skipped unread.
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

void Reader::selectList(int p, int end, Block* b)
{
    for (;;) {
        // The forms are *, Q.* and S.T.*. The qualifier matches either a source's alias or its
        // full dotted table name.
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
                // A star over a source whose columns are unknown leaves the block's columns
                // unknown as a whole.
                if (!s.known)
                    b->columnsKnown = false;
                for (const auto& c : s.columns) {
                    // A subquery's columns keep the names the host gave them there.
                    b->columns.push_back({c.kind, s.table.isEmpty() ? c.name : QString()});
                    b->columnNames.push_back(c.name);
                    // (-1, -1) marks a column with no tokens of its own, which insert() cannot
                    // wrap.
                    b->items.emplace_back(-1, -1);
                }
            }
        } else {
            const int first = p;
            const Expr e = expr(p, b);
            QString alias;
            // The first item's last token and alias position are kept for singleRow, which wraps a
            // scalar subquery around them.
            const bool firstItem = b->columns.empty() && b->firstItemLast < 0;
            if (firstItem)
                b->firstItemLast = e.last;
            if (word(p, "AS")) {
                ++p;
                // After AS, an identifier token is accepted even when isName refuses it.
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
            // These NULL columns are exempt from the compound type check.
            if (e.literalNull)
                b->nullColumns.insert(int(b->columns.size()));
            ResultColumn c{e.kind, {}, e.stored};
            // A column read converted keeps its own name on the server.
            if (e.stored != Stored::AsIs && alias.isEmpty() && tok(e.last).kind == TokenKind::Ident)
                m_edits.after[m_solid[e.last]].append(QStringLiteral(" AS \"%1\"").arg(e.columnName.toLower()));
            QString name = alias;
            if (name.isEmpty() && e.columnRef)
                name = e.columnName;
            // For example, the item nvl(x, 0) is named NVL(X,0).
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
        // Reaching the FROM ends the list. A number, string or name where a comma belongs gives
        // ORA-00923: in SELECT a b c FROM t, b is read as a's alias and c as the stray token.
        if (p == end)
            return;
        const Token& t = tok(p);
        if (t.kind == TokenKind::Number || t.kind == TokenKind::String || isName(p))
            hostError(923, QStringLiteral("FROM keyword not found where expected"));
        expectSym(p, ",");
    }
}

CatalogColumn Reader::column(const Source& s, const QString& name) const
{
    for (const auto& c : s.columns)
        if (c.name == name)
            return c;
    // When the column is absent, the result is a default column with an empty name, Unknown kind
    // and AsIs storage.
    return {};
}

bool Reader::hasColumn(const Source& s, const QString& column) const
{
    for (const auto& c : s.columns)
        if (c.name == column)
            return true;
    return false;
}

// Whether a column reference names a column of the block's own sources.
bool Reader::ownColumn(const QStringList& parts, const Block* b) const
{
    // Unlike resolveColumn, only the block's own sources are searched, and only one-part and
    // two-part references are matched.
    for (const Source& s : b->sources) {
        if (parts.size() == 1 ? hasColumn(s, parts[0])
                              : parts.size() == 2 && s.alias == parts[0] && hasColumn(s, parts[1]))
            return true;
    }
    return false;
}

CatalogColumn Reader::resolveColumn(const QStringList& parts, const Block* b) const
{
    // The nearest block wins, and within a block its sources are tried in FROM order. A three-part
    // reference matches SCHEMA.TABLE.COLUMN against the source's full table name, and an
    // unresolved reference yields a column of Unknown kind.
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

}  // namespace db::dialect::reader
