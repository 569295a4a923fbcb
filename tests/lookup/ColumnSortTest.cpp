#include "../support/QtPrinters.h"

#include "lookup/ColumnSort.h"

#include <gtest/gtest.h>

using lookup::statementSortedBy;

namespace {

const QString kAsc = " ASC /* ORDER ASC */";
const QString kDesc = " DESC /* ORDER DESC */";

struct SortCase {
    const char* name;
    QString statement;
    QString field;
    QString expected;
};

TEST(ColumnSort, SplitsAtTheFirstWhereAndOrderBy)
{
    const std::vector<SortCase> cases{
        {"no clauses", "select a, b from t\n", "A", "select a, b from t\n order by \"A\"" + kAsc},
        {"filter trimmed", "select a from t WHERE  a > :p  \n", "A", "select a from t  where a > :p order by \"A\"" + kAsc},
        {"order replaced", "select a, b from t order by b\n", "A", "select a, b from t  order by \"A\"" + kAsc},
        {"both", "select a from t where a > 1 order by a\n", "B",
         "select a from t  where a > 1 order by \"B\"" + kAsc},
        {"multi-line", "select a\nfrom t\nwhere a > 1\n", "A", "select a\nfrom t\n where a > 1 order by \"A\"" + kAsc},
        // An ordering that is exactly the quoted field goes away.
        {"exact ordering dropped", "select a from t order by \"A\"\n", "A", "select a from t "},
        // "where" inside an identifier counts: the statement is split there.
        {"first occurrence", "select nowhere_x from t where a = 1\n", "A",
         "select no where x from t where a = 1 order by \"A\"" + kAsc},
        {"quoted field", "select 1 from t\n", "Nome \"X\"", "select 1 from t\n order by \"Nome \"\"X\"\"\"" + kAsc},
    };
    for (const auto& c : cases)
        EXPECT_EQ(statementSortedBy(c.statement, c.field), std::optional(c.expected)) << c.name;
}

// Ordered inside a derived table and filtered outside: the split would keep
// the head up to "where" and drop the filter, so there is no rewrite.
TEST(ColumnSort, NoRewriteWhereTheSplitWouldDropTheFilter)
{
    for (const QString statement : {"select * from (select a from t order by a) x where x.a > 1\n",
                                    "select * from (select a from t ORDER BY a) WHERE a > 1 order by a\n"})
        EXPECT_EQ(statementSortedBy(statement, "A"), std::nullopt) << statement.toStdString();
}

TEST(ColumnSort, SameTitleAlternatesAndAnotherStartsAscending)
{
    QString s = "select a, b from t where a > 0\n";
    QStringList directions;
    for (const char* field : {"A", "A", "A", "B"}) {
        s = statementSortedBy(s, field).value() + u'\n';
        directions << (s.contains(kDesc) ? "DESC" : "ASC");
        EXPECT_EQ(s.count("order by"), 1) << s.toStdString();
        // The split leaves a blank more at each click; the filter stays.
        EXPECT_TRUE(s.simplified().startsWith("select a, b from t where a > 0 order by ")) << s.toStdString();
    }
    EXPECT_EQ(directions, (QStringList{"ASC", "DESC", "ASC", "ASC"}));
}

} // namespace
