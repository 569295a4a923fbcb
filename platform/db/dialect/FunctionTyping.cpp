/*
 * Types function calls reached from primary and queues conversions for the arguments that need
 * them. call reads the argument list, but EXTRACT is skipped and TRIM goes to trimCall. It then
 * marks aggregation on the block, skips OVER and WITHIN GROUP clauses, and picks the result kind
 * by function name. decodeResults and readsAsNumber serve DECODE. m_aggregateArgs counts the
 * aggregate calls whose arguments are being read, and primary checks it so that columns inside an
 * aggregate are not taken as bare.
 */
#include "db/dialect/ExpressionReader.h"

#include <cmath>
#include <optional>

namespace db::dialect::reader {

Expr Reader::call(int& p, int open, const QStringList& parts, Block* b)
{
    const Nested condition(m_conditionDepth);
    const int first = p;
    // Only unqualified names are matched: a qualified call gets an empty fn, none of the name
    // rules below apply, and its kind stays Unknown.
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
    // The count rises only while this aggregate's own arguments are read and drops before OVER is
    // checked. So a zero count below means the call is not nested in another aggregate.
    m_aggregateArgs += aggregate ? 1 : 0;
    // COUNT(*) reads the '*', and a leading DISTINCT or ALL is stepped over before the arguments
    // are read.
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
    // A call with OVER is analytic: its window is skipped and the block is not marked aggregated.
    if (word(p, "OVER") && sym(p + 1, "("))
        p = skipParens(p + 1);
    else if (aggregate && b->inSelect && !m_aggregateArgs)
        b->aggregated = true;
    if (word(p, "WITHIN") && word(p + 1, "GROUP") && sym(p + 2, "("))
        p = skipParens(p + 2);

    // arg(i) gives Unknown for a missing argument, so fewer arguments than a rule expects never
    // index past args.
    auto arg = [&](int i) { return i < int(args.size()) ? args[i].kind : ValueKind::Unknown; };
    ValueKind k = ValueKind::Unknown;
    static const QSet<QString> dates = {"TO_DATE", "ADD_MONTHS", "LAST_DAY", "NEXT_DAY", "SYSDATE"};
    static const QSet<QString> numbers = {"COUNT",          "SUM",  "AVG",    "LENGTH",   "INSTR",      "TO_NUMBER",
                                          "MONTHS_BETWEEN", "MOD",  "ABS",    "FLOOR",    "CEIL",       "SIGN",
                                          "POWER",          "SQRT", "STDDEV", "VARIANCE", "ROW_NUMBER", "RANK",
                                          "DENSE_RANK",     "ASCII"};
    static const QSet<QString> texts = {"TO_CHAR", "SUBSTR", "UPPER",   "LOWER",  "INITCAP", "LPAD",     "RPAD",
                                        "LTRIM",   "RTRIM",  "REPLACE", "CONCAT", "CHR",     "TRANSLATE"};
    // Functions that read their first argument as a text.
    static const QSet<QString> textArgument = {"SUBSTR", "UPPER", "LOWER",   "INITCAP", "LPAD",  "RPAD",
                                               "LTRIM",  "RTRIM", "REPLACE", "LENGTH",  "INSTR", "TRANSLATE"};
    if (dates.contains(fn)) {
        k = ValueKind::Date;
    } else if (fn == QLatin1String("TRUNC") || fn == QLatin1String("ROUND")) {
        // TRUNC and ROUND keep a Date argument's kind, and are Number otherwise.
        k = arg(0) == ValueKind::Date ? ValueKind::Date : ValueKind::Number;
    } else if (fn == QLatin1String("MAX") || fn == QLatin1String("MIN")) {
        k = arg(0);
    } else if (fn == QLatin1String("NVL") || fn == QLatin1String("GREATEST") || fn == QLatin1String("LEAST")) {
        // The others take the first argument's type; a NULL first takes the next one's.
        k = arg(0);
        // For example, NVL(n, t) with a Number n converts t to Number, and NVL(NULL, x) takes x's
        // kind.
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
        // NULLIF always takes its first argument's kind, but sameType still runs over all
        // arguments first.
        if (fn == QLatin1String("NULLIF"))
            k = arg(0);
    } else if (fn == QLatin1String("NVL2")) {
        // NVL2's result comes from its second or third argument, and the third is converted to the
        // second's kind when that kind is known and is not a literal NULL.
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
    // TO_CHAR with a format on a Number argument has its name replaced by VELOR_NUMBER_TO_CHAR.
    if (fn == QLatin1String("TO_CHAR") && args.size() == 2 && args.front().kind == ValueKind::Number)
        m_edits.replace(m_solid[first], QStringLiteral("VELOR_NUMBER_TO_CHAR"));
    if ((fn == QLatin1String("ADD_MONTHS") || fn == QLatin1String("LAST_DAY") || fn == QLatin1String("MONTHS_BETWEEN"))
        && !args.empty()) {
        // The date argument is converted from text where it is one: the first argument for
        // ADD_MONTHS and LAST_DAY, the first two for MONTHS_BETWEEN.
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
ValueKind Reader::decodeResults(const std::vector<Expr>& args)
{
    // Arguments run (expr, s1, r1, s2, r2, ..., default), so results sit at even indexes from 2.
    // An even count of four or more ends in a default: with six arguments the results are args 2,
    // 4 and 5.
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
    // When the lead result has no known kind, the first known kind among all results is used.
    ValueKind k = ValueKind::Unknown;
    for (const Expr* r : results)
        k = firstKnown({k, r->kind});
    return k;
}

bool Reader::readsAsNumber(const Expr& literal) const
{
    // The literal's quotes and surrounding blanks are stripped before parsing: "' 12.5 '" reads as
    // 12.5. Values that are not finite do not count.
    const QString body = tok(literal.first).text;
    bool ok = false;
    const double v = body.mid(1, body.size() - 2).trimmed().toDouble(&ok);
    return ok && std::isfinite(v);
}

// TRIM([LEADING|TRAILING|BOTH] [c] FROM s) and TRIM(s), written as
// VELOR_TRIM(side, c, s) in the order the words come.
Expr Reader::trimCall(int& p, int first, int open, Block* b)
{
    p = open + 1;
    QString side;
    const int sideAt = p;
    // A side word followed by ')' or ',' is an ordinary argument, not a side. side keeps the
    // word's first letter: L, T or B.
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
    // Worked outputs: TRIM(LEADING 'x' FROM s) becomes VELOR_TRIM('L', 'x', s) and TRIM(LEADING
    // FROM s) becomes VELOR_TRIM('L', ' ', s). TRIM('x' FROM s) becomes VELOR_TRIM('B', 'x', s),
    // TRIM(FROM s) becomes VELOR_TRIM('B', ' ', s), and TRIM(s) becomes VELOR_TRIM('B', ' ', s).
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

}  // namespace db::dialect::reader
