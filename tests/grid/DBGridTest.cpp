#include "../db/EngineFixture.h"

#include "grid/DBGrid.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

namespace {

class DBGridTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        m_conn->exec("CREATE TABLE velor.linha(n INTEGER, nome TEXT, valor REAL, data DATE);"
                     "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 100000)"
                     " INSERT INTO velor.linha SELECT n, 'linha ' || n, n * 1.5, 46000 + n % 30 FROM c;");
        m_query.sql().add("select n, nome, valor, data from velor.linha order by n");
    }
    db::Query m_query;
};

TEST_F(DBGridTest, LargeResultIsFetchedOnlyAsFarAsShown)
{
    grid::TDBGrid g;
    g.resize(400, 300);
    g.setDataSet(&m_query);
    m_query.open();
    g.show();
    QTest::qWait(10);
    EXPECT_LE(m_query.fetchedCount(), 2 * grid::QueryModel::kFetchChunk);
    EXPECT_LT(g.model().rowCount(), 1000);
    g.scrollToBottom();  // the view asks for more as it goes
    QTest::qWait(10);
    EXPECT_GT(g.model().rowCount(), grid::QueryModel::kFetchChunk);
}

TEST_F(DBGridTest, ShowsFormattedValuesAndFollowsTheQuery)
{
    grid::TDBGrid g;
    g.setDataSet(&m_query);
    g.setColumns({{"N", "Número"}, {"VALOR", "Valor", "#,###,###,##0.00"}, {"DATA", "Data"}, {"NOME", "Nome", {}, -1, false}});
    m_query.open();
    auto& m = g.model();
    m.fetchMore({});
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Número");
    EXPECT_EQ(m.data(m.index(9, 1), Qt::DisplayRole).toString(), "15,00");
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), "10/12/2025");
    EXPECT_TRUE(g.isColumnHidden(3));

    m_query.setRecNo(5);  // code moves the query: the grid follows
    QTest::qWait(1);
    EXPECT_EQ(g.currentIndex().row(), 5);
    g.setCurrentIndex(m.index(7, 0));  // the user moves the grid: the query follows
    EXPECT_EQ(m_query.fieldByName("N").asInteger(), 8);

    m_query.last();
    QTest::qWait(1);
    EXPECT_EQ(m.rowCount(), 100000);
    EXPECT_EQ(g.currentIndex().row(), 99999);
}

TEST_F(DBGridTest, SelectedRowsKeepTheUsersOrder)
{
    grid::TDBGrid g;
    g.setMultiSelect(true);
    g.setDataSet(&m_query);
    m_query.open();
    g.model().fetchMore({});
    auto* sel = g.selectionModel();
    const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    sel->select(g.model().index(4, 0), flags);
    sel->select(g.model().index(1, 0), flags);
    sel->select(g.model().index(9, 0), flags);
    EXPECT_EQ(g.SelectedRows(), QList<int>({4, 1, 9}));
    sel->select(g.model().index(1, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    EXPECT_EQ(g.SelectedRows(), QList<int>({4, 9}));
    m_query.close();
    m_query.open();
    EXPECT_TRUE(g.SelectedRows().isEmpty());
}

TEST_F(DBGridTest, TitleClickReportsTheColumn)
{
    grid::TDBGrid g;
    g.setDataSet(&m_query);
    m_query.open();
    g.show();
    int clicked = -1;
    g.OnTitleClick = [&](int c) { clicked = c; };
    auto* header = g.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    EXPECT_EQ(clicked, 2);
    EXPECT_EQ(g.fieldName(2), "VALOR");
}

TEST_F(DBGridTest, ExportSourceHasEveryRowAndNativeTypes)
{
    grid::TDBGrid g;
    g.setDataSet(&m_query);
    g.setColumns({{"N", "Número"}, {"VALOR", "Valor", "#,##0.00"}, {"DATA", "Data"}, {"NOME", "Nome", {}, -1, false}});
    m_query.open();
    const auto sheet = grid::QueryTableSource(g.model()).toSheet();
    ASSERT_EQ(sheet.columns.size(), 3);
    EXPECT_EQ(sheet.columns[1].displayFormat, "#,##0.00");
    EXPECT_EQ(sheet.columns[2].type, spreadsheet::ValueType::DateTime);
    EXPECT_EQ(sheet.rows.size(), 100000u);
    EXPECT_DOUBLE_EQ(sheet.rows[1][1].toDouble(), 3.0);
}

// A screen's query member may be destroyed before the grid that shows it (and
// a grid before its query); either order leaves nothing pointing at freed
// memory. Under AddressSanitizer the first order used to be a use after free.
TEST_F(DBGridTest, QueryAndGridMayGoInEitherOrder)
{
    auto query = std::make_unique<db::Query>();
    query->sql().add("select n, nome from velor.linha where n <= 3 order by n");
    auto g = std::make_unique<grid::TDBGrid>();
    g->setDataSet(query.get());
    query->open();
    g->model().fetchMore({});
    ASSERT_EQ(g->model().rowCount(), 3);

    query.reset();
    EXPECT_EQ(g->dataSet(), nullptr);
    EXPECT_EQ(g->model().rowCount(), 0);
    EXPECT_FALSE(g->model().data(g->model().index(0, 0), Qt::DisplayRole).isValid());
    g.reset();  // leaves no link behind in a query that is gone

    // The other order, and a grid moved from one query to another.
    db::Query other;
    other.sql().add("select n from velor.linha where n <= 2");
    g = std::make_unique<grid::TDBGrid>();
    g->setDataSet(&m_query);
    g->setDataSet(&other);
    other.open();
    g->model().fetchMore({});
    EXPECT_EQ(g->model().rowCount(), 2);
    m_query.open();  // the grid no longer follows the first query
    EXPECT_EQ(g->model().rowCount(), 2);
    g.reset();
    other.close();
    other.open();
}

} // namespace
