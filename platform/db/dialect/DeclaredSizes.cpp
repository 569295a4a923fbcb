/*
 * Finds what a host INSERT, UPDATE or MERGE writes by scanning its significant tokens, reads the
 * limits out of a declared column type, and builds the host's ORA-12899, ORA-01438 and ORA-01407
 * texts. valueTooLargeForTarget joins the two sides. It takes the target from dmlTarget and the
 * table's sized columns, and picks the column a bare maximum length refers to.
 */
#include "db/dialect/DeclaredSizes.h"

#include "db/dialect/HostDialect.h"
#include "db/dialect/HostExpressions.h"

#include <QRegularExpression>

#include <vector>

namespace db::dialect {

namespace {

// Positions used below index this filtered list, so whitespace and comments never sit between a
// name and its '=' or ','.
std::vector<Token> solidTokens(const QString& sql)
{
    std::vector<Token> t;
    for (Token& tok : tokenize(sql))
        if (tok.kind != TokenKind::Space && tok.kind != TokenKind::Comment)
            t.push_back(std::move(tok));
    return t;
}

// Every helper checks the bounds, so peeking past the end, or at i-1 wrapped from 0, simply
// answers false.
bool isWord(const std::vector<Token>& t, size_t i, const char* w)
{
    return i < t.size() && t[i].kind == TokenKind::Ident
           && t[i].text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

bool isSym(const std::vector<Token>& t, size_t i, const char* s)
{
    return i < t.size() && t[i].kind == TokenKind::Symbol && t[i].text == QLatin1String(s);
}

bool isName(const std::vector<Token>& t, size_t i)
{
    return i < t.size() && (t[i].kind == TokenKind::Ident || t[i].kind == TokenKind::QuotedIdent);
}

// Columns of a parenthesised list "(a, b, c)" starting at `i`; `i` ends
// past the list.
QStringList columnList(const std::vector<Token>& t, size_t& i)
{
    QStringList columns;
    if (!isSym(t, i, "("))
        return columns;
    // The loop steps two tokens at a time, a name then its comma. For "(a, b) VALUES" it collects
    // A and B and leaves i on VALUES. "()" leaves i on ')' with no columns.
    for (++i; isName(t, i); i += 2) {
        columns << normalizedName(t[i]);
        if (!isSym(t, i + 1, ",")) {
            i += isSym(t, i + 1, ")") ? 2 : 1;
            break;
        }
    }
    return columns;
}

// Items of a parenthesised list of values starting at `i`: the token of
// each that is one token, else an empty text.
QStringList valueList(const std::vector<Token>& t, size_t i)
{
    QStringList values;
    if (!isSym(t, i, "("))
        return values;
    int depth = 0;
    size_t start = i + 1;
    // depth skips the inner commas of nested parentheses. An unclosed list keeps only the items
    // before its last separator.
    for (++i; i < t.size(); ++i) {
        if (isSym(t, i, "(")) {
            ++depth;
        } else if (depth > 0 && isSym(t, i, ")")) {
            --depth;
        } else if (depth == 0 && (isSym(t, i, ",") || isSym(t, i, ")"))) {
            // An item is kept only when it is exactly one token. "('x', f(1), :p)" gives "'x'", ""
            // and ":p", so each value stays aligned with its column.
            values << (i == start + 1 ? t[start].text : QString());
            start = i + 1;
            if (isSym(t, i, ")"))
                break;
        }
    }
    return values;
}

// SET targets of an UPDATE and their one-token values: names followed by
// '=' at the top level, up to WHERE.
void setTargets(const std::vector<Token>& t, size_t i, DmlTarget& target)
{
    // depth keeps names inside subqueries on the right of '=' from being taken as targets. The
    // preceding-token test also accepts "t.a =" by matching the a after the dot.
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (isSym(t, i, "(")) {
            ++depth;
        } else if (isSym(t, i, ")")) {
            --depth;
        } else if (depth == 0 && (isWord(t, i, "WHERE") || isWord(t, i, "RETURNING"))) {
            break;
        } else if (depth == 0 && isName(t, i) && isSym(t, i + 1, "=")
                   && (isWord(t, i - 1, "SET") || isSym(t, i - 1, ",") || isSym(t, i - 1, "."))) {
            target.columns << normalizedName(t[i]);
            // The value is single when the token after it ends the text or is a comma or WHERE.
            // "SET a = 1, b = b + 1 WHERE" gives "1" for A and "" for B.
            const bool single = i + 2 < t.size()
                                && (i + 3 == t.size() || isSym(t, i + 3, ",") || isWord(t, i + 3, "WHERE"));
            target.values << (single ? t[i + 2].text : QString());
        }
    }
}

}  // namespace

DmlTarget dmlTarget(const QString& hostSql)
{
    const std::vector<Token> t = solidTokens(hostSql);
    DmlTarget target;
    size_t i = 0;
    // MERGE gets only its table and schema; no columns or values are read for it.
    if (isWord(t, 0, "INSERT") && isWord(t, 1, "INTO"))
        i = 2;
    else if (isWord(t, 0, "MERGE") && isWord(t, 1, "INTO"))
        i = 2;
    else if (isWord(t, 0, "UPDATE"))
        i = 1, target.update = true;
    else
        return target;
    if (!isName(t, i))
        return target;
    target.table = normalizedName(t[i]);
    // "S.T" makes the first name the schema and the second the table.
    if (isSym(t, i + 1, ".") && isName(t, i + 2)) {
        target.schema = target.table;
        target.table = normalizedName(t[i + 2]);
        i += 2;
    }
    ++i;
    if (target.update) {
        if (isName(t, i) && !isWord(t, i, "SET"))
            ++i;  // an alias
        if (isWord(t, i, "SET"))
            setTargets(t, i + 1, target);
    } else if (isWord(t, 0, "INSERT")) {
        // A name here that is not VALUES, SELECT or WITH is taken as an alias.
        if (isName(t, i) && !isWord(t, i, "VALUES") && !isWord(t, i, "SELECT") && !isWord(t, i, "WITH"))
            ++i;  // an alias
        target.columns = columnList(t, i);
        // Only the VALUES form records values; INSERT ... SELECT leaves them empty.
        if (isWord(t, i, "VALUES"))
            target.values = valueList(t, i + 1);
    }
    return target;
}

DeclaredSize declaredSize(const QString& declaredType)
{
    // This matches "VARCHAR2(30 BYTE)", "NUMBER(10,2)" or "CHARACTER VARYING(5)". A type with no
    // parenthesised size, such as "NUMBER" or "DATE", does not match and gives all zeros.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(N?VARCHAR2?|N?CHAR(?:ACTER)?(?:\\s+VARYING)?|NUMBER|NUMERIC|DECIMAL)\\s*"
                       "\\(\\s*(\\d+)\\s*(?:(?:BYTE|CHAR)\\s*)?(?:,\\s*(-?\\d+)\\s*)?\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    DeclaredSize size;
    const auto m = re.match(declaredType);
    if (!m.hasMatch())
        return size;
    const QString kind = m.captured(1).toUpper();
    const int n = m.captured(2).toInt();
    // "NUMBER(5)" gives precision 5 and scale 0, because the empty third capture converts to 0;
    // "NUMBER(10,-2)" gives scale -2.
    if (kind.contains(QLatin1String("CHAR"))) {
        size.length = n;
    } else {
        size.precision = n;
        size.scale = m.captured(3).toInt();
    }
    return size;
}

QString valueTooLargeMessage(const QString& schema, const QString& table, const QString& column, int actual,
                             int maximum)
{
    // ("S", "T", "C") gives "S"."T"."C". The schema is prepended after the table, so it lands in
    // front.
    QString name = QStringLiteral("\"%1\"").arg(column);
    if (!table.isEmpty())
        name.prepend(QStringLiteral("\"%1\".").arg(table));
    if (!schema.isEmpty())
        name.prepend(QStringLiteral("\"%1\".").arg(schema));
    return actual >= 0
               ? QStringLiteral("ORA-12899: value too large for column %1 (actual: %2, maximum: %3)")
                     .arg(name)
                     .arg(actual)
                     .arg(maximum)
               : QStringLiteral("ORA-12899: value too large for column %1 (maximum: %2)").arg(name).arg(maximum);
}

QString valueTooLargeForTarget(const DmlTarget& target, const std::vector<SizedColumn>& columns, int maximum,
                               const std::function<int(const QString&)>& lengthOf)
{
    // Candidates: the columns of that length the statement writes.
    struct Candidate {
        QString name;
        int actual = -1;
    };
    std::vector<Candidate> candidates;
    // Only columns whose length equals the reported maximum qualify. When the statement lists
    // columns, unlisted ones are dropped; with no list, every such column stays, with an unknown
    // length.
    for (const SizedColumn& c : columns) {
        if (c.length != maximum)
            continue;
        const int listed = int(target.columns.indexOf(c.name));
        if (!target.columns.isEmpty() && listed < 0)
            continue;
        // value() returns an empty text past the end of values, and an empty value skips lengthOf
        // with -1.
        const QString value = listed >= 0 ? target.values.value(listed) : QString();
        candidates.push_back({c.name, value.isEmpty() ? -1 : lengthOf(value)});
    }
    // A value known to be too long names its column; else a lone candidate.
    for (const Candidate& c : candidates)
        if (c.actual > maximum)
            return valueTooLargeMessage(target.schema, target.table, c.name, c.actual, maximum);
    // With maximum 10 and listed A and B with no length known over 10, nothing is named. A single
    // candidate would be named without a length.
    if (candidates.size() == 1)
        return valueTooLargeMessage(target.schema, target.table, candidates.front().name, -1, maximum);
    return {};
}

QString precisionExceededMessage()
{
    return QStringLiteral("ORA-01438: value larger than specified precision allowed for this column");
}

QString updateToNullMessage(const QString& table, const QString& column)
{
    // The two-argument arg fills %1 and %2 in one pass.
    return QStringLiteral("ORA-01407: cannot update (\"%1\".\"%2\") to NULL").arg(table, column);
}

}  // namespace db::dialect
