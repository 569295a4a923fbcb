/*
 * Supplies the reserved-word set and two helpers that the expression reader uses on solid-token
 * positions. isName accepts a quoted identifier, or a plain identifier that is not a reserved
 * word; skipParens walks balanced parentheses and gives up with NotUnderstood if the tokens run
 * out.
 */
#include "db/dialect/TokenCursor.h"

namespace db::dialect::reader {

const QSet<QString>& reservedWords()
{
    // Built once, on the first call; entries are upper-case because isName upper-cases the token
    // before the lookup.
    static const QSet<QString> words = {"SELECT", "FROM", "WHERE",     "GROUP",    "BY",       "HAVING",  "ORDER",
                                        "UNION",  "ALL",  "INTERSECT", "MINUS",    "EXCEPT",   "AND",     "OR",
                                        "NOT",    "IS",   "NULL",      "IN",       "LIKE",     "BETWEEN", "CASE",
                                        "WHEN",   "THEN", "ELSE",      "END",      "AS",       "ON",      "JOIN",
                                        "INNER",  "LEFT", "RIGHT",     "FULL",     "OUTER",    "CROSS",   "NATURAL",
                                        "USING",  "ASC",  "DESC",      "NULLS",    "DISTINCT", "UNIQUE",  "CONNECT",
                                        "START",  "WITH", "PRIOR",     "EXISTS",   "ESCAPE",   "FOR",     "SET",
                                        "VALUES", "INTO", "OVER",      "PARTITION"};
    return words;
}

bool TokenCursor::isName(int p) const
{
    const Token& t = tok(p);
    // For example, select is rejected as SELECT, while a quoted "select" is still a name.
    return t.kind == TokenKind::QuotedIdent
           || (t.kind == TokenKind::Ident && !reservedWords().contains(t.text.toUpper()));
}

// Position after the ')' matching the '(' at p.
int TokenCursor::skipParens(int p) const
{
    int depth = 0;
    for (; p < size(); ++p) {
        // For ( a ( b ) ) starting at position 0, depth goes 1, 2, 1, 0 at position 6, so the call
        // returns 7.
        if (sym(p, "("))
            ++depth;
        else if (sym(p, ")") && --depth == 0)
            return p + 1;
    }
    // Reached when the tokens end before depth gets back to zero.
    throw NotUnderstood{};
}

}  // namespace db::dialect::reader
