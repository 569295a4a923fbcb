#pragma once

#include <QString>

#include <optional>

namespace grid {
class TDBGrid;
}

namespace lookup {

// The statement `statement` (lines joined, each ended by a line break)
// rewritten to be ordered by the result field `fieldName`: ascending, or
// descending when the statement already holds the ascending ordering by that
// field that this rewrite writes. The first "where" and the first "order by"
// found anywhere in the text, letter case aside, split it into head, filter
// and ordering; the result is one line: head, " where " and the trimmed
// filter when there is one, then the new ordering, unless the old ordering
// is exactly the quoted field name (the ordering is then dropped). Nothing
// when the "order by" comes before the "where" (a derived table ordered
// inside, filtered outside): that split would drop the filter.
std::optional<QString> statementSortedBy(const QString& statement, const QString& fieldName);

// Click on a column title of a grid over a query: reorders the query by the
// column (ascending at the first click, then alternating) and reopens it,
// keeping the parameter values. When the statement cannot be reordered
// without losing its filter, shows "Erro no filtro!" and leaves query and
// statement as they are. When the reopen fails, shows "Erro no filtro!",
// puts the previous statement back and reopens it; only an error of that
// second reopen escapes. Does nothing when the grid has no query.
void OrdenarPelaColuna(grid::TDBGrid& grid, int column);

} // namespace lookup
