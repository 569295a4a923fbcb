/*
 * Lays out a small banded report over rows held in memory, prints it to PDF and reads back each
 * word's page and box with pdfWords. The tests check band placement, the flow of rows to a second
 * page, memo stretching, printer selection and the error for a file that cannot be written.
 * RowsPipeline feeds the rows and smallReport fixes a page geometry whose millimetre figures the
 * tests trace. render prints into the VELOR_TEST_OUT folder and parses the result.
 */
#include "PdfWords.h"

#include "report/Report.h"

#include <QDir>
#include <QPrinter>
#include <gtest/gtest.h>

#include <map>

namespace {

// Rows held in memory, one map of field texts per row.
using Rows = std::vector<std::map<QString, QString>>;

// A cursor over the rows: first() rewinds, eof() holds once the index reaches the row count, and
// text() reads the current row. text() must not be called at eof, since it indexes m_rows
// directly.
class RowsPipeline : public report::DataPipeline {
public:
    explicit RowsPipeline(Rows rows) : m_rows(std::move(rows)) {}
    void first() override { m_at = 0; }
    bool eof() const override { return m_at >= m_rows.size(); }
    void next() override { ++m_at; }
    QString text(const QString& field) override
    {
        auto it = m_rows[m_at].find(field);
        // A field the row lacks reads as an empty string, so a row without "M" prints an empty
        // memo.
        return it == m_rows[m_at].end() ? QString() : it->second;
    }

private:
    std::vector<std::map<QString, QString>> m_rows;
    size_t m_at = 0;
};

report::Element element(report::Element::Kind kind, const QString& text, double left, double top,
                        double width = 0, report::Align align = report::Align::Left)
{
    report::Element e;
    e.kind = kind;
    e.text = text;
    // Both text and field get the same string, so one helper makes labels (which print `text`) and
    // data elements (which read `field` from the pipeline).
    e.field = text;
    e.left = left;
    e.top = top;
    e.width = width;
    e.align = align;
    return e;
}

// A 100 × 80 mm page with 10 mm margins: header 10 mm, detail 6 mm, footer 8 mm,
// so seven detail bands fit on a page.
report::Report smallReport(report::DataPipeline* rows)
{
    using K = report::Element::Kind;
    report::Report r;
    r.page = report::PageSetup{100, 80, 10, 10, 10, 10};
    r.header.height = 10;
    r.header.add(element(K::Label, "HEAD", 5, 2));
    r.detail.height = 6;
    r.detail.add(element(K::DataText, "F", 3, 0));
    r.detail.add(element(K::DataMemo, "M", 30, 0, 40));
    r.footer.height = 8;
    r.footer.add(element(K::Line, {}, 0, 0, 80));
    r.footer.add(element(K::Label, "FOOT", 0, 1));
    r.footer.add(element(K::PageNumber, {}, 70, 1, 10, report::Align::Right));
    r.pipeline = rows;
    r.DeviceType = "PDF";
    return r;
}

QString outFile(const QString& name)
{
    return QDir(qEnvironmentVariable("VELOR_TEST_OUT")).filePath(name);
}

std::vector<PdfWord> render(report::Report& r, const QString& name)
{
    r.TextFileName = outFile(name);
    // Removing the old file first keeps a stale PDF from an earlier run from being parsed if Print
    // writes nothing.
    QFile::remove(r.TextFileName);
    r.Print();
    QString error;
    auto words = pdfWords(r.TextFileName, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return words;
}

// Expected figures are the designed element tops; the printed word box sits up to about this far
// off them.
constexpr double kTolerance = 1.5;  // mm: font ascent and rounding

} // namespace

TEST(ReportLayout, BandsRepeatPerPageAndRowsFlowOnward)
{
    Rows rows;
    for (int i = 1; i <= 9; ++i)
        rows.push_back({{"F", QString("r%1").arg(i)}});
    RowsPipeline pipeline(rows);
    report::Report r = smallReport(&pipeline);
    const auto words = render(r, "report_pages.pdf");

    // Header label at 5, 2 inside 10 mm margins: left 15 mm, top 12 mm on each of the two pages.
    const auto heads = findWords(words, "HEAD");
    ASSERT_EQ(heads.size(), 2u);
    for (const PdfWord& w : heads) {
        EXPECT_NEAR(w.left, 15, kTolerance);
        EXPECT_NEAR(w.top, 12, kTolerance);
    }
    const auto feet = findWords(words, "FOOT");
    ASSERT_EQ(feet.size(), 2u);
    // The footer starts at page height minus bottom margin minus footer height, 80 − 10 − 8 = 62,
    // and its label is 1 mm lower, at 63.
    EXPECT_NEAR(feet[0].top, 80 - 10 - 8 + 1, kTolerance);

    // Seven rows on the first page, from 20 mm down in 6 mm steps; the rest on page 2.
    struct Case { const char* text; int page; double top; };
    // Details start below the top margin and header (10 + 10 = 20 mm) with their text 3 mm in (13
    // mm). There is room for 80 − 20 − 10 − 8 = 42 mm of bands, so 42 / 6 = 7 rows fit: r7 sits at
    // 20 + 6·6 = 56 and r8 moves to page 2 at 20.
    for (const Case& c : {Case{"r1", 1, 20}, Case{"r2", 1, 26}, Case{"r7", 1, 56}, Case{"r8", 2, 20}, Case{"r9", 2, 26}}) {
        const auto found = findWords(words, c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].page, c.page) << c.text;
        EXPECT_NEAR(found[0].left, 13, kTolerance) << c.text;
        EXPECT_NEAR(found[0].top, c.top, kTolerance) << c.text;
    }
    // Page numbers end at the right edge of their box (10 + 70 + 10 mm).
    for (int page : {1, 2}) {
        const auto found = findWords(words, QString::number(page));
        ASSERT_FALSE(found.empty());
        // back() takes the last match of "1" or "2" in reading order.
        EXPECT_EQ(found.back().page, page);
        EXPECT_NEAR(found.back().right, 90, kTolerance);
    }
}

TEST(ReportLayout, MemoStretchesTheBandAndKeepsEmptyLines)
{
    RowsPipeline pipeline(Rows{{{"F", "one"}, {"M", "alpha\n\ngamma"}}, {{"F", "two"}, {"M", "solo"}}});
    report::Report r = smallReport(&pipeline);
    const auto words = render(r, "report_memo.pdf");

    const auto alpha = findWords(words, "alpha"), gamma = findWords(words, "gamma"), two = findWords(words, "two"),
               solo = findWords(words, "solo");
    ASSERT_EQ(alpha.size(), 1u);
    ASSERT_EQ(gamma.size(), 1u);
    ASSERT_EQ(two.size(), 1u);
    ASSERT_EQ(solo.size(), 1u);
    // alpha, an empty line and gamma make three memo lines, so gamma lies two line heights below
    // alpha; halving gives one line's height.
    const double line = (gamma[0].top - alpha[0].top) / 2;
    EXPECT_GT(line, 2.5);  // the empty line in between is kept
    // The memo element is at 30 mm inside the 10 mm margin.
    EXPECT_NEAR(alpha[0].left, 40, kTolerance);
    // The next band starts below the three memo lines, not at the designed 6 mm.
    EXPECT_NEAR(two[0].top, alpha[0].top + 3 * line, 0.5);
    // The second row's memo starts on its band's first line, level with its data text.
    EXPECT_NEAR(solo[0].top, two[0].top, 0.5);
}

TEST(ReportOutput, PrinterIsChosenBeforePrinting)
{
    RowsPipeline pipeline(Rows{{{"F", "printed"}}});
    report::Report r = smallReport(&pipeline);
    // With "Printer" output goes through the chooser instead of TextFileName.
    r.DeviceType = "Printer";
    const QString file = outFile("report_printer.pdf");
    QFile::remove(file);
    int asked = 0;
    bool beforePrint = false;
    r.BeforePrint = [&] { beforePrint = true; };

    report::setPrinterChooser([&](QPrinter&) { ++asked; return false; });
    r.Print();
    EXPECT_EQ(asked, 1);
    // BeforePrint still runs on the call whose chooser declines, and no file is written.
    EXPECT_TRUE(beforePrint);
    EXPECT_FALSE(QFile::exists(file));

    report::setPrinterChooser([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    r.Print();
    // Clears the chooser so later tests do not call this lambda, which holds references to this
    // test's locals.
    report::setPrinterChooser({});
    EXPECT_EQ(asked, 2);
    QString error;
    const auto words = pdfWords(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(findWords(words, "printed").size(), 1u);
    // The printer path lays the first detail row at the same 20 mm as the PDF path.
    EXPECT_NEAR(findWords(words, "printed")[0].top, 20, kTolerance);
}

TEST(ReportOutput, UnwritableFileIsAnError)
{
    RowsPipeline pipeline(Rows{});
    report::Report r = smallReport(&pipeline);
    // The folder does not exist, so Print cannot open the file and throws; the rows are empty, so
    // the error comes from the file alone.
    r.TextFileName = "/nonexistent-folder/x.pdf";
    EXPECT_THROW(r.Print(), std::runtime_error);
}
