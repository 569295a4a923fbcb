#include "db/dialect/ExpressionReader.h"
#include "db/engine/DatabaseError.h"

namespace db::dialect::reader {

// The host's error for what the statement itself shows, raised before
// the engine sees it.
void Reader::hostError(int code, const QString& text) const
{
    QString sql;
    for (const Token& t : m_tokens)
        sql += t.text;
    throw DatabaseError(QStringLiteral("ORA-%1: %2").arg(code, 5, 10, QLatin1Char('0')).arg(text), sql, code);
}

QString Reader::typeName(ValueKind k)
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
ValueKind Reader::sameType(const std::vector<const Expr*>& values) const
{
    ValueKind k = ValueKind::Unknown;
    for (const Expr* e : values) {
        if (e->literalNull || e->kind == ValueKind::Unknown)
            continue;
        if (k == ValueKind::Unknown)
            k = e->kind;
        else if (e->kind != k)
            hostError(932,
                      QStringLiteral("inconsistent datatypes: expected %1 got %2").arg(typeName(k), typeName(e->kind)));
    }
    return k;
}

}  // namespace db::dialect::reader
