#include "ColumnSort.h"

#include "SearchClause.h"

#include "db/dataset/Query.h"
#include "gui/Application.h"
#include "gui/Dialogs.h"
#include "grid/DBGrid.h"

namespace lookup {

namespace {

// Characters `from` to `to` of `s`, both 1-based and inclusive; empty when
// the range is empty, clipped to the text.
QString chars(const QString& s, qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(from, 1);
    to = std::min(to, s.size());
    return to < from ? QString() : s.mid(from - 1, to - from + 1);
}

} // namespace

std::optional<QString> statementSortedBy(const QString& statement, const QString& fieldName)
{
    const QString& s = statement;
    const QString lower = s.toLower();
    const qsizetype w = lower.indexOf(u"where") + 1;     // 0 when absent
    const qsizetype o = lower.indexOf(u"order by") + 1;  // 0 when absent
    if (w > 0 && o > 0 && o < w)
        return std::nullopt;
    // The text ends with one line break, which no part keeps.
    const qsizetype end = s.endsWith(u'\n') ? s.size() - 1 : s.size();

    QString head = s;
    QString filter;
    QString order;
    if (w > 0 && o > 0) {
        head = chars(s, 1, w - 1);
        filter = chars(s, w + 6, o - 1);
        order = chars(s, o + 9, end);
    } else if (w > 0) {
        head = chars(s, 1, w - 1);
        filter = chars(s, w + 6, end);
    } else if (o > 0) {
        head = chars(s, 1, o - 1);
        order = chars(s, o + 9, end);
    }

    QString result = head;
    if (!filter.isEmpty())
        result += QStringLiteral(" where ") + filter.trimmed();

    const QString quoted = sqlQuotedIdentifier(fieldName);
    const QString ascending = QStringLiteral(" ASC /* ORDER ASC */");
    const QString direction = s.contains(QStringLiteral(" order by ") + quoted + ascending)
                                  ? QStringLiteral(" DESC /* ORDER DESC */")
                                  : ascending;
    if (order != quoted)
        result += QStringLiteral(" order by ") + quoted + direction;
    return result;
}

void OrdenarPelaColuna(grid::TDBGrid& grid, int column)
{
    gui::HourglassCursor hourglass;
    db::Query* query = grid.dataSet();
    if (!query)
        return;
    // Changing the text closes the query and keeps parameter values by name,
    // so the parameters survive both the rewrite and the restore.
    const QString previous = query->sql().text();
    const std::optional<QString> sorted = statementSortedBy(previous, grid.fieldName(column));
    if (!sorted) {
        gui::messageBox(gui::MessageKind::Error, QStringLiteral("Erro no filtro!"));
        return;
    }
    query->sql().setLines({*sorted});
    try {
        query->close();
        query->open();
    } catch (const std::exception&) {
        gui::messageBox(gui::MessageKind::Error, QStringLiteral("Erro no filtro!"));
        query->sql().setText(previous);
        query->close();
        query->open();
    }
}

} // namespace lookup
