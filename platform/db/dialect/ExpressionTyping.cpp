/*
 * A recursive-descent reader over a statement's tokens that works out each subexpression's value
 * kind (number, text, date or unknown) and queues text edits so the expression runs on the target
 * engine. Precedence runs from expr through orExpr, andExpr, notExpr, predicate, additive,
 * multiplicative and unary down to primary. Each level takes the position p by reference, moves it
 * past what it read, and returns an Expr whose first and last are the token indexes of its span.
 * The Block passed down holds per-query state. Each subquery gets a fresh Block whose parent is
 * the current one. Edits go into m_edits at the index m_solid gives for a position. Input the
 * reader cannot follow throws NotUnderstood, while input the host would refuse goes to hostError
 * with the host's code.
 */
#include "db/dialect/ExpressionReader.h"

#include <utility>

namespace db::dialect::reader {

Expr Reader::expr(int& p, Block* b)
{
    // Entry point for a full expression. Like notExpr and unary, which call themselves, it holds a
    // DepthGuard on m_depth for as long as it runs.
    const DepthGuard guard(m_depth);
    return orExpr(p, b);
}

// Callers pass p after moving it past the construct, so last is p - 1. For example, first 4 and p
// 7 cover tokens 4 to 6.
Expr Reader::span(int first, int p, ValueKind kind) const
{
    Expr e;
    e.first = first;
    e.last = p - 1;
    e.kind = kind;
    return e;
}

Expr Reader::orExpr(int& p, Block* b)
{
    const int first = p;
    Expr e = andExpr(p, b);
    // One OR at this level inside WHERE is enough to mark the block's filter as not plain, so the
    // check runs once before the loop.
    if (word(p, "OR") && b->inWhere)
        b->filterNotPlain = true;
    while (word(p, "OR")) {
        ++p;
        andExpr(p, b);
        // The operands' own kinds are dropped: an OR chain is typed as Number, and its span grows
        // to the end of each right operand.
        e = span(first, p, ValueKind::Number);
    }
    return e;
}

Expr Reader::andExpr(int& p, Block* b)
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

Expr Reader::notExpr(int& p, Block* b)
{
    const DepthGuard guard(m_depth);
    const int first = p;
    // NOT recurses into notExpr, so "NOT NOT x" is read too. Inside WHERE it also marks the filter
    // as not plain.
    if (word(p, "NOT")) {
        ++p;
        if (b->inWhere)
            b->filterNotPlain = true;
        notExpr(p, b);
        return span(first, p, ValueKind::Number);
    }
    if (word(p, "EXISTS")) {
        ++p;
        // The subquery is read into its own Block, linked to this one through parent. query
        // returns the position after it, which must be ')'.
        expectSym(p, "(");
        Block sub;
        sub.parent = b;
        p = query(p, &sub);
        expectSym(p, ")");
        return span(first, p, ValueKind::Number);
    }
    return predicate(p, b);
}

Expr Reader::predicate(int& p, Block* b)
{
    const int first = p;
    Expr left = additive(p, b);
    static const char* const comparisons[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    // Each comparison is one symbol token. The first one found ends the predicate, so "a = b = c"
    // stops after b.
    for (const char* op : comparisons) {
        if (!sym(p, op))
            continue;
        ++p;
        if (word(p, "ANY") || word(p, "SOME") || word(p, "ALL")) {
            ++p;
            m_rowsAllowed = true;  // the subquery compared gives any number of rows
            additive(p, b);
            // The flag is cleared right after, so only this operand's subquery skips the
            // single-row check in primary.
            m_rowsAllowed = false;
        } else {
            Expr right = additive(p, b);
            compareAsDates(left, right);
            compareKept(left, {&right});
            compareKept(right, {&left});
            // keyEquality is set only by an '=' in WHERE and outside every CASE or call, which
            // hold m_conditionDepth through Nested. One side must be a column that primary marked
            // ownKey, which needs the block to have a single source and the column to be a key of
            // it.
            if (QLatin1String(op) == QLatin1String("=") && b->inWhere && !m_conditionDepth
                && (left.ownKey || right.ownKey))
                b->keyEquality = true;
        }
        return span(first, p, ValueKind::Number);
    }
    // The lookahead runs on a copy q, so a NOT is taken only when LIKE, BETWEEN or IN follows. In
    // "a NOT LIKE b", p ends up just past LIKE.
    int q = p;
    const bool negated = word(q, "NOT");
    if (negated)
        ++q;
    if (word(q, "LIKE")) {
        p = q + 1;
        // Both the tested value and the pattern are treated as texts. An ESCAPE value is read as
        // one more additive operand.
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
        Expr low = additive(p, b);
        // Without AND, the host error 905 is raised before p steps over the token that stands
        // there.
        if (!word(p, "AND"))
            hostError(905, QStringLiteral("missing keyword"));
        ++p;
        Expr high = additive(p, b);
        compareAsDates(left, low);
        compareAsDates(left, high);
        compareKept(left, {&low, &high});
        return span(first, p, ValueKind::Number);
    }
    if (word(q, "IN")) {
        p = q + 1;
        expectSym(p, "(");
        // IN takes either a subquery, which gets its own Block, or a comma list whose items are
        // each checked against left by compareAsDates.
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
    // A NOT that is not followed by LIKE, BETWEEN or IN is not a form this reader follows.
    if (negated)
        throw NotUnderstood{};
    // IS NULL and IS NOT NULL both type as Number. expectWord requires NULL to follow.
    if (word(p, "IS")) {
        ++p;
        if (word(p, "NOT"))
            ++p;
        expectWord(p, "NULL");
        return span(first, p, ValueKind::Number);
    }
    // With no operator after it, the left operand is returned unchanged, keeping its kind and
    // literal and column flags.
    return left;
}

// '+', '-' and '||' share one level, as on the host database.
Expr Reader::additive(int& p, Block* b)
{
    // concat holds the operands of the current run of '||', and concatOps holds the positions of
    // its '||' tokens. closeConcat turns a run of two or more into CONCAT(a, b, ...) by replacing
    // each '||' with a comma. A '+' or '-' closes the run first and then restarts it with the sum
    // as its first part. So "a + b || c" becomes CONCAT over (a + b) and c.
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
        // last + 1 is passed because span stores p - 1 as last. The run is typed as Text.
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
            // Worked kinds: date + date raises host error 975, and date - date is a Number. date ±
            // n is a Date, except date - unknown, which stays Unknown. n + date is a Date, unknown
            // with unknown stays Unknown, and every other pair is a Number.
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
            else
                decimalResult(e);
            // The arithmetic result becomes the first part of any '||' run that follows.
            concat = {e};
            concatOps.clear();
            continue;
        }
        break;
    }
    closeConcat();
    return e;
}

Expr Reader::multiplicative(int& p, Block* b)
{
    const int first = p;
    Expr e = unary(p, b);
    while (sym(p, "*") || sym(p, "/")) {
        const bool divide = sym(p, "/");
        // Replacing '/' with itself marks the token as edited. translateRange emits an edited
        // token's replacement instead of applying its own rewrite of '/'.
        if (divide)
            m_edits.replace(m_solid[p], QStringLiteral("/"));
        ++p;
        const Expr r = unary(p, b);
        // The divisor alone is wrapped, after it is read, so that its span is known.
        if (divide)
            wrap(r, QStringLiteral("VELOR_DIVISOR("), QStringLiteral(")"));
        e = span(first, p, ValueKind::Number);
        decimalResult(e);
    }
    return e;
}

Expr Reader::unary(int& p, Block* b)
{
    const DepthGuard guard(m_depth);
    const int first = p;
    // Unary plus, minus and PRIOR keep a Date operand's kind, and any other operand becomes
    // Number.
    if (sym(p, "+") || sym(p, "-") || word(p, "PRIOR")) {
        ++p;
        const Expr inner = unary(p, b);
        return span(first, p, inner.kind == ValueKind::Date ? ValueKind::Date : ValueKind::Number);
    }
    return primary(p, b);
}

Expr Reader::primary(int& p, Block* b)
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
        // The empty string '' counts as a literal NULL and not as text, matching the host, where
        // '' is NULL.
        e.literalText = t.text != QLatin1String("''");
        e.literalNull = !e.literalText;
        e.literalString = e.literalText;
        return e;
    }
    if (t.kind == TokenKind::Param) {
        ++p;
        Expr e = span(first, p, ValueKind::Unknown);
        // A named parameter has no known kind but is flagged literalText.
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
            // std::exchange both reads and clears m_rowsAllowed. Only the subquery right after
            // ANY, SOME or ALL skips singleRow, and subqueries nested inside it do not inherit the
            // flag. The kind comes from the subquery's first column, or is Unknown if it has none.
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
        // A parenthesised expression keeps its inner kind and literalText, while its span includes
        // both parentheses.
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
    // CAST reads its operand, takes the type name as the first token after AS, and skips to the
    // ')' at depth zero, so a type such as NUMBER(10,2) is passed over. DATE maps to Date;
    // NUMBER... or INTEGER map to Number; a name containing CHAR maps to Text; anything else maps
    // to Unknown.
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
    static const QSet<QString> notAnExpression = {"FROM",  "WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT",
                                                  "MINUS", "THEN",  "ELSE",  "END",   "AND",    "OR"};
    // A clause keyword, ')', ',' or the end of input where an operand is expected raises host
    // error 936.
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
    // chain reads the dotted name and returns the position after it. parts holds the name's pieces
    // in order.
    const int after = chain(p, &name);
    const QStringList parts = name.split(u'.');
    const QString last = parts.last();
    if (sym(after, "(")) {
        // For "col(+)", the span is first built up to the name and then extended over "(+)". Its
        // kind comes from resolve.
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
            // Each block gets one counter on its first ROWNUM, from m_nextCounter when it is set,
            // otherwise 1, and the counter is recorded in m_counters. The second argument of
            // VELOR_ROWNUM is 1 inside WHERE and 0 elsewhere.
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
        // Names sit at even offsets and dots at odd ones. A quoted part keeps the use out of
        // sequenceUses, which records the sequence name without its last part, the span, and
        // whether it is NEXTVAL.
        for (int k = first; k < p; k += 2)
            plain = plain && tok(k).kind == TokenKind::Ident;
        if (plain)
            b->sequenceUses.push_back(
                {parts.mid(0, parts.size() - 1).join(u'.'), first, p - 1, last == QLatin1String("NEXTVAL")});
        return span(first, p, ValueKind::Number);
    }
    const CatalogColumn column = resolveColumn(parts, b);
    Expr e = span(first, p, column.kind);
    e.columnRef = true;
    e.columnName = last;
    readStored(e, column.stored);
    // Own columns are recorded as grouped in GROUP BY, or as bare in SELECT when they are outside
    // every aggregate's arguments.
    if (b->inGroupBy && ownColumn(parts, b))
        b->groupedColumns.insert(last);
    else if (b->inSelect && !m_aggregateArgs && ownColumn(parts, b))
        b->bareColumns << last;
    if (b->inWhere && b->sources.size() == 1 && ownColumn(parts, b))
        for (const auto& c : b->sources.front().columns)
            e.ownKey = e.ownKey || (c.key && c.name == last);
    return e;
}

Expr Reader::caseExpr(int& p, Block* b)
{
    const Nested condition(m_conditionDepth);
    const int first = p;
    ++p;
    std::vector<Expr> results;
    // A simple CASE has an operand before its first WHEN. Only THEN and ELSE results count toward
    // the kind, which sameType picks. A missing THEN or END raises host error 905.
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

}  // namespace db::dialect::reader
