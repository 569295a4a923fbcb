#include "db/dialect/ExpressionReader.h"

namespace db::dialect::reader {

// Wraps the solid range [first, last] in open ... close, outside of any
// wrapping made before by an inner expression.
void Reader::wrap(int first, int last, const QString& open, const QString& close)
{
    m_edits.before[m_solid[first]].prepend(open);
    m_edits.after[m_solid[last]].append(close);
}

void Reader::wrap(const Expr& e, const QString& open, const QString& close)
{
    wrap(e.first, e.last, open, close);
}

void Reader::decimalResult(const Expr& e)
{
    if (!m_server)
        wrap(e, QStringLiteral("VELOR_DECIMAL("), QStringLiteral(")"));
}

QString Reader::storedOpen(Stored s)
{
    return s == Stored::Timestamp ? QStringLiteral("velor_host.day_count_of(") : QStringLiteral("(");
}

QString Reader::storedClose(Stored s)
{
    return s == Stored::Timestamp ? QStringLiteral(")") : QStringLiteral(")::double precision");
}

void Reader::readStored(Expr& e, Stored stored)
{
    // A decimal stays numeric: the server then computes NUMBER in decimal,
    // as the host does and as the embedded engine's rounded results give.
    if (!m_server || stored != Stored::Timestamp)
        return;
    e.stored = stored;
    wrap(e, storedOpen(stored), storedClose(stored));
}

void Reader::readAsKept(Expr& e)
{
    if (e.stored == Stored::AsIs)
        return;
    QString& before = m_edits.before[m_solid[e.first]];
    QString& after = m_edits.after[m_solid[e.last]];
    const QString open = storedOpen(e.stored), close = storedClose(e.stored);
    if (!before.startsWith(open) || !after.endsWith(close))
        return;
    before.remove(0, open.size());
    after.chop(close.size());
    e.stored = Stored::AsIs;
}

void Reader::storeInto(const Expr& e, Stored target)
{
    if (m_server && target == Stored::Timestamp)
        wrap(e, QStringLiteral("velor_host.stored_date("), QStringLiteral(")"));
}

void Reader::compareKept(Expr& column, const std::vector<Expr*>& others)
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
void Reader::toDateWhereText(const Expr& e)
{
    if (e.literalText || e.kind == ValueKind::Text)
        wrap(e, QStringLiteral("VELOR_AS_DATE("), QStringLiteral(")"));
}

void Reader::toTextWhereDate(const Expr& e)
{
    if (e.kind == ValueKind::Date)
        wrap(e, QStringLiteral("VELOR_DATE_TEXT("), QStringLiteral(")"));
}

// A value where the host takes a text: numbers as TO_CHAR writes them.
void Reader::asText(const Expr& e)
{
    if (e.kind == ValueKind::Number)
        wrap(e, QStringLiteral("VELOR_TEXT("), QStringLiteral(")"));
    else
        toTextWhereDate(e);
}

// A text where a number is expected is read as one (ORA-01722 when it
// is none).
void Reader::toNumberWhereText(const Expr& e)
{
    if (e.kind == ValueKind::Text && !e.literalNull)
        wrap(e, QStringLiteral("TO_NUMBER("), QStringLiteral(")"));
}

// `e` converted to `kind` as the host converts implicitly.
void Reader::convertTo(ValueKind kind, const Expr& e)
{
    if (kind == ValueKind::Text)
        asText(e);
    else if (kind == ValueKind::Date)
        toDateWhereText(e);
    else if (kind == ValueKind::Number)
        toNumberWhereText(e);
}

bool Reader::dateAgainstText(const Expr& a, const Expr& b)
{
    return a.kind == ValueKind::Date && (b.literalText || b.kind == ValueKind::Text);
}

// A date compared with a text compares dates, a number compared with a
// text compares numbers.
void Reader::compareAsDates(const Expr& a, const Expr& b)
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

}  // namespace db::dialect::reader
