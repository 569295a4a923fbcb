#include "db/dialect/ExpressionReader.h"

#include <QRegularExpression>

namespace db::dialect::reader {

ExpressionAnalysis Reader::run()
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

void Reader::statement(std::vector<ResultColumn>* columns)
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
int Reader::target(int p, Block* b)
{
    Source s;
    p = tableName(p, &s, false);
    if (isName(p) && !word(p, "SET") && !word(p, "WHERE"))
        s.alias = normalizedName(tok(p++));
    b->sources.push_back(std::move(s));
    return p;
}

int Reader::insert(int p)
{
    expectWord(p, "INTO");
    Block b;
    p = target(p, &b);
    const Source& s = b.sources.front();
    std::vector<CatalogColumn> targets;
    if (sym(p, "(") && !word(p + 1, "SELECT")) {
        ++p;
        for (;;) {
            if (!isName(p))
                throw NotUnderstood{};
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
        int count = 0;
        for (;; ++count) {
            const Expr e = expr(p, &b);
            if (count < int(targets.size())) {
                const ValueKind k = targets[count].kind;
                convertTo(k == ValueKind::Text ? ValueKind::Unknown : k, e);
                storeInto(e, targets[count].stored);
            }
            if (sym(p, ")"))
                break;
            expectSym(p, ",");
        }
        ++count;
        oneValuePerRow(b);
        if (!targets.empty() && count < int(targets.size()))
            hostError(947, QStringLiteral("not enough values"));
        if (!targets.empty() && count > int(targets.size()))
            hostError(913, QStringLiteral("too many values"));
        return p + 1;
    }
    Block q;
    const int start = p;
    p = query(p, &q);
    // The rows of a query stored into the server's timestamps: each of the
    // query's date columns at the nearest second.
    if (m_server) {
        const int columns = int(q.items.size());
        bool dates = false;
        for (int i = 0; i < int(targets.size()) && i < columns; ++i)
            dates = dates || targets[i].stored == Stored::Timestamp;
        if (!dates)
            return p;
        if (q.compound) {
            // The blocks of a compound query share their columns: the
            // conversion goes around the whole query, as a derived table.
            QStringList names, values;
            for (int i = 0; i < columns; ++i) {
                if (q.items[i].first < 0)
                    throw NotUnderstood{};
                const QString name = QStringLiteral("velor_rows.c%1").arg(i + 1);
                names << QStringLiteral("c%1").arg(i + 1);
                values << (i < int(targets.size()) && targets[i].stored == Stored::Timestamp
                               ? QStringLiteral("velor_host.stored_date(%1)").arg(name)
                               : name);
            }
            wrap(start, p - 1, QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")) + QStringLiteral(" FROM ("),
                 QStringLiteral(") velor_rows(") + names.join(QStringLiteral(", ")) + QLatin1Char(')'));
            return p;
        }
        for (int i = 0; i < int(targets.size()) && i < columns; ++i) {
            if (targets[i].stored != Stored::Timestamp)
                continue;
            if (q.items[i].first < 0)
                throw NotUnderstood{};
            // The name a converted column keeps does not matter here.
            static const QRegularExpression kept(QStringLiteral(" AS \"[^\"]*\"$"));
            m_edits.after[m_solid[q.items[i].second]].remove(kept);
            wrap(q.items[i].first, q.items[i].second, QStringLiteral("velor_host.stored_date("), QStringLiteral(")"));
        }
    }
    return p;
}

int Reader::update(int p)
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
        const ValueKind k = target.kind;
        convertTo(k == ValueKind::Text ? ValueKind::Unknown : k, e);
        storeInto(e, target.stored);
        if (!sym(p, ","))
            break;
        ++p;
    }
    oneValuePerRow(b);
    return where(p, &b);
}

int Reader::remove(int p)
{
    if (word(p, "FROM"))
        ++p;
    Block b;
    p = target(p, &b);
    return where(p, &b);
}

// The filter of an UPDATE or DELETE; ROWNUM there counts the rows that
// pass it, as in a query block.
int Reader::where(int p, Block* b)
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
int Reader::chain(int p, QString* name)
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

int Reader::tableName(int p, Source* s, bool inFrom)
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
void Reader::oneValuePerRow(const Block& b)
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
                            .arg(firstMention ? QStringLiteral("NEXTVAL") : QStringLiteral("CURRVAL"), use.sequence));
        for (int k = use.first + 1; k <= use.last; ++k)
            m_edits.replace(m_solid[k], QString());
    }
}

// A scalar subquery that gives several rows is ORA-01427 on the host;
// the embedded engine would take the first. Its rows are counted up to
// two, unless it aggregates without grouping (one row always). The
// server refuses a second row itself.
void Reader::singleRow(const Block& sub, int first, int last)
{
    if (m_server || (sub.aggregated && !sub.grouped) || sub.firstItemLast < 0)
        return;
    if (sub.keyEquality && !sub.filterNotPlain && !sub.compound && !sub.grouped && sub.sources.size() == 1)
        return;  // one row by its key
    const QString value = sub.firstItemAlias >= 0 ? tok(sub.firstItemAlias).text : QStringLiteral("VELOR_SINGLE");
    if (sub.firstItemAlias < 0)
        m_edits.after[m_solid[sub.firstItemLast]].append(QStringLiteral(" AS VELOR_SINGLE"));
    m_edits.before[m_solid[first]].prepend(
        QStringLiteral("SELECT CASE WHEN COUNT(*) > 1 THEN VELOR_TOO_MANY_ROWS() ELSE MAX(%1) END FROM (").arg(value));
    m_edits.after[m_solid[last]].append(QStringLiteral(" LIMIT 2)"));
}

}  // namespace db::dialect::reader
