/*
 * Tests the grid views over one shared query on velor.carga, a 1500-row table rebuilt for every
 * test. declare() builds a two-band view with footer summaries and the consultation styles, bound
 * to m_query. Most tests open the query, show the grid at a fixed size, and then check footer
 * texts, band geometry, hidden columns, sheet export, check-box edits, cell colours, event hooks,
 * lazy fetching, column widths or localized texts. setStatement replaces the SQL, so the footer
 * cases close the query before they switch filters. The picture tests write PNGs into the
 * directory named by VELOR_TEST_OUT.
 */
#include "../db/EngineFixture.h"

#include "grid/CxGrid.h"
#include "grid/CxGridSite.h"
#include "grid/CxGridTexts.h"
#include "lang/Localizer.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QTest>

using grid::TcxSummaryKind;

namespace {

// These are the even-row and selection backgrounds that the pixel checks compare against.
const QColor kEven(0xF1, 0xF0, 0xED);
const QColor kSelected(0x0A, 0x24, 0x6A);

// Styles as the consultation screen's style repository sets them.
grid::TcxGridTableViewStyles consultationStyles()
{
    const QFont verdana("Verdana", 8);
    grid::TcxGridTableViewStyles s;
    s.Content = {Qt::white, Qt::black, verdana};
    s.ContentOdd = {Qt::white, Qt::black, verdana};
    s.ContentEven = {kEven, Qt::black, verdana};
    s.Selection = {kSelected, Qt::white, verdana};
    // Inactive matches Selection, so the focused row keeps the same colour whether or not the grid
    // has focus.
    s.Inactive = {kSelected, Qt::white, verdana};
    s.Footer = {QColor(0xD4, 0xD0, 0xC8), Qt::black, verdana};
    // The header leaves its text colour unset and draws with the default.
    s.Header = {QColor(0xDE, 0xDE, 0xBC), {}, verdana};
    s.BandHeader = {QColor(0xD4, 0xD0, 0xC8), Qt::black, QFont("Tahoma", 10)};
    s.GroupByBox = {QColor(0x3A, 0x6E, 0xA5), Qt::white, verdana};
    return s;
}

class CxGridTest : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        // The rows follow from n = 1..1500. peso is 1.5n, so its total is 1.5 × 1,125,750 =
        // 1,688,625. custo is n/1000, a total of 1,125.75. km is NULL on every tenth row and n % 7
        // elsewhere. sel starts at 0, and ativo is n % 2, so odd n are active.
        m_conn->exec("CREATE TABLE velor.carga(n INTEGER, placa TEXT, peso REAL, custo REAL, km INTEGER,"
                     " sel INTEGER, ativo INTEGER);"
                     "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1500)"
                     " INSERT INTO velor.carga SELECT n, 'ABC' || n, n * 1.5, n / 1000.0,"
                     " CASE WHEN n % 10 = 0 THEN NULL ELSE n % 7 END, 0, n % 2 FROM c;");
        // An empty filter selects every row, ordered by n.
        setStatement("");
    }

    // The SQL is cleared and rebuilt, so each call replaces the previous filter; the where text
    // sits between the table and the ordering.
    void setStatement(const QString& where)
    {
        m_query.sql().clear();
        m_query.sql().add("select n, placa, peso, custo, km, sel, ativo from velor.carga " + where + " order by n");
    }

    // A banded view declared as the screens declare theirs; the band-0
    // column `N` comes after a band-1 column on purpose.
    grid::TcxGridDBBandedTableView* declare(grid::TcxGrid& g)
    {
        auto* v = g.addBandedTableView("View_Carga", "Lvl_Carga");
        v->addBand("Romaneio");
        v->addBand("Carga");
        const auto centred = Qt::AlignCenter;
        // Peso is declared before N but belongs to band 1, so it is listed after every band-0
        // column.
        v->addColumn({.Name = "View_CargaPeso", .Caption = "Peso Carga", .FieldName = "PESO", .Band = 1,
                      .Width = 110, .DisplayFormat = "#,###,###,##0.00", .HeaderAlignment = centred,
                      .Summary = TcxSummaryKind::skSum, .SummaryFormat = "#,###,###,##0.00"});
        v->addColumn({.Name = "View_CargaN", .Caption = "Romaneio", .FieldName = "N", .Band = 0, .Width = 90,
                      .HeaderAlignment = centred, .Summary = TcxSummaryKind::skCount, .SummaryFormat = "Total:,0"});
        // The summary reads field N instead of its own text column, giving the sum of 1..1500 =
        // 1,125,750.
        v->addColumn({.Name = "View_CargaPlaca", .Caption = "Placa", .FieldName = "PLACA", .Band = 0, .Width = 90,
                      .HeaderAlignment = centred, .Summary = TcxSummaryKind::skSum, .SummaryFormat = "#,##0",
                      .SummaryFieldName = "N"});
        v->addColumn({.Name = "View_CargaCusto", .Caption = "Custo Frete R$/Kg", .FieldName = "CUSTO", .Band = 1,
                      .Width = 120, .DisplayFormat = "#,###,###,##0.000", .HeaderAlignment = centred,
                      .Summary = TcxSummaryKind::skSum, .SummaryFormat = "###,###,##0.000"});
        // With no SummaryFormat the total is shown in general form, without grouping.
        v->addColumn({.Name = "View_CargaKm", .Caption = "Km Rota", .FieldName = "KM", .Band = 1, .Width = 80,
                      .HeaderAlignment = centred, .Summary = TcxSummaryKind::skSum});
        // ATIVO is never displayed, but the custom-draw test still reads its text through
        // DisplayText.
        v->addColumn({.Name = "View_CargaAtivo", .Caption = "Ativo", .FieldName = "ATIVO", .Band = 0,
                      .Visible = false});
        v->setGroupByBoxVisible(false);
        v->setFooterVisible(true);
        v->setStyles(consultationStyles());
        v->setDataSet(&m_query);
        return v;
    }

    // A fixed size and a short wait let layout and the first paint happen before anything is
    // measured.
    static void show(QWidget& w)
    {
        w.resize(760, 320);
        w.show();
        QTest::qWait(20);
    }

    db::Query m_query;
};

TEST_F(CxGridTest, FooterShowsSummariesOfAllRecordsInTheirFormats)
{
    struct Case {
        const char* where;
        const char* column;
        const char* expected;
    };
    // The expected texts group thousands with "." and separate decimals with ",". Multiples of 3
    // up to 1500 sum to 3 × 500 × 501 / 2 = 375,750, and 1.5 times that is 563,625.
    const Case cases[] = {
        {"", "View_CargaPeso", "1.688.625,00"},
        {"", "View_CargaCusto", "1.125,750"},
        {"", "View_CargaKm", "4045"},            // nulls skipped, general form
        {"", "View_CargaN", "Total:1.500"},      // a count with thousands grouping
        {"", "View_CargaPlaca", "1.125.750"},    // sums another field than its own
        {"where mod(n, 3) = 0", "View_CargaPeso", "563.625,00"},
        {"where n > 5000", "View_CargaPeso", "0,00"},
        {"where n > 5000", "View_CargaN", "Total:0"},
    };
    grid::TcxGrid g;
    auto* v = declare(g);
    // Each case opens the query, reads one footer and closes it again, so the next setStatement
    // starts from a closed query.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + c.column);
        setStatement(c.where);
        m_query.open();
        EXPECT_EQ(v->footerText(v->columnByName(c.column)), QString::fromUtf8(c.expected));
        m_query.close();
    }
    // After the loop the query is closed, and a closed dataset yields an empty footer.
    EXPECT_EQ(v->footerText(v->columnByName("View_CargaPeso")), "");  // closed: no summary
    EXPECT_EQ(v->footerText(v->columnByName("View_CargaAtivo")), "");  // no summary declared
}

TEST_F(CxGridTest, BandsSpanTheirVisibleColumnsAboveTheCaptions)
{
    grid::TcxGrid g;
    auto* v = declare(g);
    m_query.open();
    show(g);
    QStringList order;
    for (const auto* c : v->displayOrder())
        order << c->fieldName();
    // Band 0 comes first, N, PLACA and the hidden ATIVO, in declaration order, followed by band 1.
    EXPECT_EQ(order, QStringList({"N", "PLACA", "ATIVO", "PESO", "CUSTO", "KM"}));

    auto* h = v->header();
    ASSERT_GT(h->bandRowHeight(), 0);
    const QRect romaneio = v->bandRect(0);
    const QRect carga = v->bandRect(1);
    EXPECT_EQ(romaneio.top(), 0);
    EXPECT_EQ(romaneio.height(), h->bandRowHeight());
    EXPECT_EQ(romaneio.left(), h->sectionViewportPosition(0));
    // Only N and PLACA, at 90 each, count toward the band width.
    EXPECT_EQ(romaneio.width(), 90 + 90);  // the hidden ATIVO takes no room
    // The Carga band starts on the pixel right after Romaneio ends and spans 110 + 120 + 80.
    EXPECT_EQ(carga.left(), romaneio.right() + 1);
    EXPECT_EQ(carga.width(), 110 + 120 + 80);
    // The header is exactly the band row stacked over the caption row.
    EXPECT_EQ(h->height(), h->bandRowHeight() + h->captionRowHeight());

    v->columnByName("View_CargaN")->setVisible(false);
    v->columnByName("View_CargaPlaca")->setVisible(false);
    // With both band-0 columns hidden, band 0 has an empty rect and band 1 moves to x = 0.
    EXPECT_TRUE(v->bandRect(0).isEmpty());  // no visible column: band not shown
    EXPECT_EQ(v->bandRect(1).left(), 0);
}

TEST_F(CxGridTest, HiddenColumnsAreNeitherShownNorExported)
{
    grid::TcxGrid g;
    auto* v = declare(g);
    m_query.open();
    auto* site = v->site();
    // Site columns follow display order, so index 2 is ATIVO.
    EXPECT_TRUE(site->isColumnHidden(2));  // ATIVO, third in display order
    EXPECT_FALSE(site->isColumnHidden(0));

    spreadsheet::Sheet sheet = g.toSheet();
    QStringList captions;
    for (const auto& c : sheet.columns)
        captions << c.caption;
    // ATIVO is left out of the export; "Romaneio" is N's caption and happens to match band 0's
    // name.
    EXPECT_EQ(captions, QStringList({"Romaneio", "Placa", "Peso Carga", "Custo Frete R$/Kg", "Km Rota"}));

    v->columnByName("View_CargaAtivo")->setVisible(true);
    EXPECT_FALSE(site->isColumnHidden(2));
    // Once ATIVO is made visible, all six columns are exported.
    EXPECT_EQ(g.toSheet().columns.size(), 6);
}

TEST_F(CxGridTest, ExportGivesEveryRecordWithTypesAndFormats)
{
    grid::TcxGrid g;
    // With the footer off, nothing forces the whole result to be fetched.
    declare(g)->setFooterVisible(false);
    m_query.open();
    show(g);
    // Only part of the rows has been fetched at this point, yet toSheet below still returns all
    // 1500.
    ASSERT_LT(m_query.fetchedCount(), 1500);  // nothing has needed every row yet
    const spreadsheet::Sheet sheet = g.toSheet();
    // Five columns remain because ATIVO is hidden.
    ASSERT_EQ(sheet.columns.size(), 5);
    EXPECT_EQ(sheet.columns[0].type, spreadsheet::ValueType::Integer);
    EXPECT_EQ(sheet.columns[1].type, spreadsheet::ValueType::Text);
    EXPECT_EQ(sheet.columns[2].type, spreadsheet::ValueType::Number);
    EXPECT_EQ(sheet.columns[2].displayFormat, "#,###,###,##0.00");
    ASSERT_EQ(sheet.rows.size(), 1500u);
    EXPECT_EQ(sheet.rows[1499][0].toInt(), 1500);
    EXPECT_EQ(sheet.rows[1499][1].toString(), "ABC1500");
    // The last row is n = 1500, so peso is 1.5 × 1500 = 2250.
    EXPECT_DOUBLE_EQ(sheet.rows[1499][2].toDouble(), 2250.0);

    // A grid with no view exports no columns.
    grid::TcxGrid empty;
    EXPECT_TRUE(empty.toSheet().columns.isEmpty());
}

// A multi-select list: the marks live only in the cached result.
TEST_F(CxGridTest, CheckBoxClickTogglesOnlyTheCachedResult)
{
    grid::TcxGrid g;
    auto* v = g.addTableView("cxGrid1DBTableView1", "cxGrid1Level1");
    auto* sel = v->addColumn({.Name = "grdColunSelecionado", .FieldName = "SEL", .Width = 41,
                              .Summary = TcxSummaryKind::skSum});
    // The check box stores "1" when checked and "0" when unchecked.
    sel->setCheckBox("1", "0");
    v->addColumn({.Name = "cxGrid1DBTableView1Column2", .Caption = "Placa", .FieldName = "PLACA"});
    v->setFooterVisible(true);
    v->setDataSet(&m_query);
    // Cached updates keep the toggles in the fetched result and out of the table.
    m_query.setCachedUpdates(true);
    m_query.open();
    show(g);
    auto* site = v->site();
    const auto click = [&](int row, int column) {
        QTest::mouseClick(site->viewport(), Qt::LeftButton, {}, site->visualRect(site->model().index(row, column)).center());
    };

    EXPECT_EQ(g.toSheet().columns[0].caption, "");  // no caption, not the field name

    // The click lands on row 2 (n = 3): it moves the record there, flips SEL to 1 and posts, so no
    // edit is left open.
    click(2, 0);
    EXPECT_EQ(m_query.recNo(), 2);
    EXPECT_EQ(m_query.fieldByName("SEL").asInteger(), 1);
    EXPECT_FALSE(m_query.editing());
    EXPECT_EQ(v->footerText(sel), "1");  // the summary follows the edit
    EXPECT_EQ(scalar("select sel from velor.carga where n = 3").toInt(), 0);  // database untouched

    // A second click on the same cell flips SEL back to 0.
    click(2, 0);
    EXPECT_EQ(m_query.fieldByName("SEL").asInteger(), 0);
    click(4, 1);  // another column: only moves
    EXPECT_EQ(m_query.recNo(), 4);
    EXPECT_EQ(m_query.fieldByName("SEL").asInteger(), 0);

    // With editing off, clicking the check-box column no longer changes the value.
    v->setEditing(false);
    click(5, 0);
    EXPECT_EQ(m_query.fieldByName("SEL").asInteger(), 0);

    v->setEditing(true);
    m_query.close();
    // Without cached updates the result is read-only, so the click below only moves the record.
    m_query.setCachedUpdates(false);
    m_query.open();
    click(1, 0);  // a read-only result keeps its values
    EXPECT_EQ(m_query.recNo(), 1);
    EXPECT_EQ(m_query.fieldByName("SEL").asInteger(), 0);
}

TEST_F(CxGridTest, StylesAndCustomDrawColourTheCells)
{
    grid::TcxGrid g;
    auto* v = declare(g);
    int calls = 0;
    const QColor inactive(0, 200, 0);
    // As the multi-select dialog does: a cell coloured by a hidden column's text.
    v->OnCustomDrawCell = [&](grid::TcxGridDBTableView& view, grid::TcxCustomDrawCell& cell) {
        ++calls;
        if (cell.Column->fieldName() == "PLACA" && !cell.Selected
            && view.DisplayText(cell.Row, view.columnByName("View_CargaAtivo")) == "0")
            cell.Color = inactive;
    };
    m_query.open();
    // Record 2 becomes the focused row, so the selection colour is drawn there.
    m_query.setRecNo(2);
    show(g);
    auto* site = v->site();
    const QImage image = site->viewport()->grab().toImage();
    const auto pixel = [&](int row, int column) {
        const QRect r = site->visualRect(site->model().index(row, column));
        // The sample point sits just inside the cell's top-left corner.
        return image.pixelColor(r.left() + 1, r.top() + 2);
    };
    EXPECT_GT(calls, 0);
    // Site column 3 is PESO and column 1 is PLACA, because ATIVO keeps its hidden slot at index 2.
    EXPECT_EQ(pixel(0, 3), QColor(Qt::white));  // first row: odd
    EXPECT_EQ(pixel(1, 3), kEven);
    EXPECT_EQ(pixel(2, 3), kSelected);          // focused row
    EXPECT_EQ(pixel(0, 1), QColor(Qt::white));  // active
    EXPECT_EQ(pixel(1, 1), inactive);           // inactive, drawn by the hook
    EXPECT_EQ(pixel(2, 1), kSelected);          // the hook leaves the selection alone
}

TEST_F(CxGridTest, TitleClickDoubleClickAndKeysReachTheScreen)
{
    grid::TcxGrid g;
    auto* v = declare(g);
    grid::TcxGridColumn* clicked = nullptr;
    int titleClicks = 0;
    int doubleClicks = 0;
    QList<int> keys;
    v->OnColumnHeaderClick = [&](grid::TcxGridColumn* c) {
        clicked = c;
        ++titleClicks;
    };
    v->OnDblClick = [&] { ++doubleClicks; };
    // Setting key to 0 inside the hook keeps the grid from acting on that key.
    v->OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
        keys << key;
        if (key == Qt::Key_Down)
            key = 0;  // swallowed
    };
    m_query.open();
    show(g);
    auto* h = v->header();
    // Section 4 is CUSTO in display order.
    const int x = h->sectionViewportPosition(4) + 10;  // CUSTO
    // A y just below the band row lands in the caption row and counts as a title click; y = 3
    // falls in the band row and does not.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->bandRowHeight() + 4));
    EXPECT_EQ(titleClicks, 1);
    EXPECT_EQ(clicked, v->columnByName("View_CargaCusto"));
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, 3));  // the band row
    EXPECT_EQ(titleClicks, 1);

    auto* site = v->site();
    const QPoint cell = site->visualRect(site->model().index(3, 0)).center();
    QTest::mouseClick(site->viewport(), Qt::LeftButton, {}, cell);
    // The single click focuses row 3; the double click then fires OnDblClick once.
    QTest::mouseDClick(site->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(doubleClicks, 1);
    EXPECT_EQ(v->focusedRow(), 3);

    site->setFocus();
    QTest::keyClick(site, Qt::Key_F3);
    QTest::keyClick(site, Qt::Key_Down);
    EXPECT_EQ(keys, QList<int>({Qt::Key_F3, Qt::Key_Down}));
    // F3 and Down both reach the hook, but Down was zeroed, so the record stays at 3.
    EXPECT_EQ(m_query.recNo(), 3);  // the swallowed key did not move
}

TEST_F(CxGridTest, HundredThousandRowsOpenLazily)
{
    // This brings the table to 100,000 rows, from 1501 up.
    m_conn->exec("WITH RECURSIVE c(n) AS (SELECT 1501 UNION ALL SELECT n + 1 FROM c WHERE n < 100000)"
                 " INSERT INTO velor.carga SELECT n, 'ABC' || n, n * 1.5, 0, 1, 0, 1 FROM c;");
    grid::TcxGrid g;
    auto* v = declare(g);
    v->setFooterVisible(false);
    m_query.open();
    show(g);
    // Showing the grid fetches at most two chunks.
    EXPECT_LE(m_query.fetchedCount(), 2 * grid::QueryModel::kFetchChunk);
    v->site()->scrollToBottom();
    QTest::qWait(10);
    // Scrolling to the bottom fetches more rows, but not all of them.
    EXPECT_GT(v->site()->model().rowCount(), grid::QueryModel::kFetchChunk);
    EXPECT_LT(v->site()->model().rowCount(), 100000);

    // The footer needs every record: showing it reads the rest while the
    // event loop is idle, "…" standing in for the sums until the last row.
    auto* n = v->columnByName("View_CargaN");
    v->setFooterVisible(true);
    // Right after the footer is turned on, reading is still in progress and only part of the rows
    // has been fetched.
    EXPECT_TRUE(v->readingRest());
    EXPECT_LT(m_query.fetchedCount(), 100000);
    EXPECT_EQ(v->shownFooterText(n), QString::fromUtf8("…"));
    // The rest is read in the background, and the test waits up to 20 s for it to finish.
    QTRY_VERIFY_WITH_TIMEOUT(!v->readingRest(), 20000);
    EXPECT_EQ(m_query.fetchedCount(), 100000);
    EXPECT_EQ(v->shownFooterText(n), "Total:100.000");
    // The cursor is back to an arrow once the last row has been read.
    EXPECT_EQ(v->site()->viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CxGridTest, AutoWidthFillsTheViewAndBestFitFitsTheTexts)
{
    grid::TcxGrid g;
    auto* v = declare(g);
    // Auto width must not shrink PLACA below this minimum.
    v->columnByName("View_CargaPlaca")->setMinWidth(150);
    m_query.open();
    show(g);
    auto* site = v->site();
    v->setColumnAutoWidth(true);
    int total = 0;
    for (int c = 0; c < site->model().columnCount(); ++c)
        if (!site->isColumnHidden(c))
            total += site->columnWidth(c);
    // With auto width on, the visible column widths add up to exactly the viewport width.
    EXPECT_EQ(total, site->viewport()->width());
    EXPECT_GE(site->columnWidth(1), 150);

    v->setColumnAutoWidth(false);
    auto* custo = v->columnByName("View_CargaCusto");
    custo->setCaption("Custo do frete por quilograma transportado");
    // Best fit sizes each column to its caption and its shown texts.
    v->ApplyBestFit();
    const QFontMetrics fm(*consultationStyles().Header.Font);
    EXPECT_GE(site->columnWidth(4), fm.horizontalAdvance(custo->caption()));
    // Column 5 is KM, whose values are single digits, so it fits in less than the declared 80.
    EXPECT_LT(site->columnWidth(5), 80);  // "Km Rota" and one digit need less than declared
    // The fitted width is stored in the column, which is why reopening the query keeps it.
    EXPECT_EQ(custo->width(), site->columnWidth(4));  // kept for the next layout
    m_query.close();
    m_query.open();
    EXPECT_EQ(site->columnWidth(4), custo->width());
}

TEST_F(CxGridTest, SuiteTextsComeFromTheActiveLocalizer)
{
    const QString path = QDir(qEnvironmentVariable("VELOR_TEST_OUT")).filePath("cxgrid_texts.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file has two language sections, and index 1 selects the second one.
    f.write("[English]\nscxGridNoDataInfoText=<No data>\n[Portuguese]\nscxGridNoDataInfoText=<Sem dados>\n");
    f.close();
    lang::Localizer localizer;
    localizer.loadFromFile(path);
    localizer.setLanguageIndex(1);
    grid::setSuiteLocalizer(&localizer);
    // While the localizer is inactive, the built-in text is returned.
    EXPECT_EQ(grid::suiteText(grid::kNoDataText, grid::kNoDataBuiltIn), "<No data to display>");  // inactive
    localizer.setActive(true);
    EXPECT_EQ(grid::suiteText(grid::kNoDataText, grid::kNoDataBuiltIn), "<Sem dados>");
    // A key missing from the file falls back to its built-in text.
    EXPECT_EQ(grid::suiteText(grid::kGroupByBoxText, grid::kGroupByBoxBuiltIn),
              "Drag a column header here to group by that column");  // not translated
    // The global localizer is cleared again, so later tests see the built-in texts.
    grid::setSuiteLocalizer(nullptr);
    EXPECT_EQ(grid::suiteText(grid::kNoDataText, grid::kNoDataBuiltIn), "<No data to display>");
}

TEST_F(CxGridTest, PictureOfABandedGridWithFooter)
{
    grid::TcxGrid g;
    auto* v = declare(g);
    m_query.open();
    m_query.setRecNo(1);
    show(g);
    // The loop waits up to 200 × 10 ms for more than 20 rows to be fetched.
    for (int i = 0; i < 200 && v->site()->model().rowCount() <= 20; ++i)
        QTest::qWait(10);  // the view asks for rows once it is exposed
    ASSERT_GT(v->site()->model().rowCount(), 20);
    const QString path = QDir(qEnvironmentVariable("VELOR_TEST_OUT")).filePath("cxgrid_banded.png");
    ASSERT_TRUE(g.grab().save(path));
    EXPECT_FALSE(v->footerText(v->columnByName("View_CargaPeso")).isEmpty());
}

TEST_F(CxGridTest, PictureOfACheckListAndAnEmptyGrid)
{
    QWidget w;
    // The layout and both grids are children of w, which deletes them when it goes.
    auto* layout = new QHBoxLayout(&w);
    auto* list = new grid::TcxGrid(&w);
    auto* v = list->addTableView("cxGrid1DBTableView1", "cxGrid1Level1");
    v->addColumn({.Name = "grdColunSelecionado", .FieldName = "SEL", .Width = 41})->setCheckBox();
    v->addColumn({.Name = "cxGrid1DBTableView1Column2", .Caption = "Placa", .FieldName = "PLACA",
                  .HeaderAlignment = Qt::AlignCenter});
    v->setColumnAutoWidth(true);
    v->setDataSet(&m_query);
    m_query.setCachedUpdates(true);
    m_query.open();
    // Record 1's SEL is set to 1 in the cache, so the picture shows one box checked.
    m_query.edit();
    m_query.fieldByName("SEL").setValue(1);
    m_query.post();
    auto* empty = new grid::TcxGrid(&w);
    // This grid has no data set, so it draws with no rows.
    empty->addTableView("cxGrid2DBTableView1", "cxGrid2Level1")->addColumn({.Caption = "Empresa"});
    layout->addWidget(list);
    layout->addWidget(empty);
    w.resize(600, 240);
    w.show();
    for (int i = 0; i < 200 && v->site()->model().rowCount() <= 5; ++i)
        QTest::qWait(10);
    const QString path = QDir(qEnvironmentVariable("VELOR_TEST_OUT")).filePath("cxgrid_checklist.png");
    ASSERT_TRUE(w.grab().save(path));
}

} // namespace
