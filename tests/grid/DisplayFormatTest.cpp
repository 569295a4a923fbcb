#include "grid/DisplayFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace {

struct FormatCase {
    const char* format;
    double value;
    const char* expected;
};

// Brazilian separators throughout; each row names what it pins down.
const FormatCase kFormatCases[] = {
    // The grid's own formats.
    {"#,###,###,##0.00", -1234567.891, "-1.234.567,89"},
    {"#,###,###,##0.00", 0.5, "0,50"},
    {"#,###,###,##0.00", 0, "0,00"},
    {"###,###,##0.000", 1234.5678, "1.234,568"},
    {"###,###,##0.000", 987654321.0, "987.654.321,000"},
    {" ,0.00%;- ,0.00%", 1234.5, " 1.234,50%"},
    {" ,0.00%;- ,0.00%", -12.345, "- 12,35%"}, // negative section: no automatic sign
    {" ,0.00%;- ,0.00%", 0, " 0,00%"},
    {" ,0.00%;- ,0.00%", -0.004, " 0,00%"}, // rounds to zero: first section, no sign
    {"Total:,0", 1234567, "Total:1.234.567"},
    {"Total:,0", -5, "-Total:5"}, // sign before the literal text
    // Rounding: half away from zero on the 18-digit decimal form.
    {"0.00", 2.675, "2,67"},  // the double is 2.67499999999999982...
    {"0.00", 2.665, "2,67"},  // the double is 2.66500000000000004...
    {"0.00", 0.125, "0,13"},  // exact half goes up, not to even
    {"0", 2.5, "3"},
    {"0", -2.5, "-3"},
    {"0.00", 9.999, "10,00"}, // carry into a new integer digit
    {"0.00", -0.001, "0,00"}, // rounds to zero without a zero section: no sign
    // Sections.
    {"0.00;(0.00);zero", 0, "zero"},
    {"0.00;(0.00);zero", 0.001, "zero"},
    {"0.00;(0.00);zero", -0.004, "zero"},
    {"0.00;(0.00);zero", -1.5, "(1,50)"},
    {"0.00;;Z", -1.5, "-1,50"}, // empty negative section falls back to the first, with sign
    {"0.00;;Z", 0, "Z"},
    {"0.00;", -2, "-2,00"},
    // Placeholders.
    {"#.##", 0.5, ",5"},
    {"#.##", 5, "5"},    // no decimals left: no decimal separator
    {"0.0#", 5.1, "5,1"}, // '#' decimals trimmed, '0' decimals kept
    {"0.0#", 5.126, "5,13"},
    {"#", 0, ""},
    {"000", 7, "007"},
    {"0,000", 5, "0.005"}, // leading zeros are grouped too
    {"0", 1234567, "1234567"},
    {"#,##0", 1234567.5, "1.234.568"},
    {"#,##0", 1e15, "1.000.000.000.000.000"},
    {"0-00", 12345, "123-45"}, // surplus digits go to the first placeholder
    {".00", 12.5, "12,50"},
    {"0.00,", 1234.5, "1.234,50"}, // a ',' anywhere switches grouping on
    // Literal and quoted text.
    {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
    {"\"a;b\"0", 7, "a;b7"}, // ';' inside quotes does not split
    {"0 \"kg\"", 12, "12 kg"},
    {"x", 5, "x"},
    // No format: general form.
    {"", 1234.5, "1234,5"},
    {"", -0.25, "-0,25"},
    {"", 1e20, "1E20"},
    {"", 0.1 + 0.2, "0,3"},
};

// Readable case names in the test list.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << '"' << c.format << "\" " << c.value;
}

class FormatFloatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatFloatTest, RendersAsTheGridSuite)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(grid::formatFloat(QString::fromUtf8(c.format), c.value).toStdString(), c.expected)
        << "format \"" << c.format << "\" value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Cases, FormatFloatTest, testing::ValuesIn(kFormatCases));

TEST(FormatFloat, SeparatorsAreParameters)
{
    EXPECT_EQ(grid::formatFloat("#,##0.00", 1234.5, {QLatin1Char('.'), QLatin1Char(',')}), "1,234.50");
    EXPECT_EQ(grid::formatFloat("#,##0.00", 1234.5, {QLatin1Char(','), QChar()}), "1234,50");
}

TEST(FormatFloat, NotANumberAndInfinities)
{
    EXPECT_EQ(grid::formatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(grid::formatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
    EXPECT_EQ(grid::formatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

struct ExcelCase {
    const char* display;
    const char* excel;
};

const ExcelCase kExcelCases[] = {
    {"", ""},
    {"#,###,###,##0.00", "#,##0.00"},
    {"###,###,##0.000", "#,##0.000"},
    {" ,0.00%;- ,0.00%", "\" \"#,##0.00\"%\";\"- \"#,##0.00\"%\""}, // '%' quoted: no scaling
    {"Total:,0", "\"Total:\"#,##0"},
    {"0.00;;Z", "0.00;-0.00;\"Z\""},
    {"0.00;(0.00)", "0.00;\"(\"0.00\")\""},
    {"000", "000"},
    {"#.##", "#.##"},
    {"0 \"k\"\"g\"", "0\" kg\""},
    {"'say \"hi\"'0", "\"say \"\\\"\"hi\"\\\"\"\"0"},
};

void PrintTo(const ExcelCase& c, std::ostream* os)
{
    *os << '"' << c.display << '"';
}

class ExcelNumberFormatTest : public testing::TestWithParam<ExcelCase> {};

TEST_P(ExcelNumberFormatTest, Translates)
{
    const ExcelCase& c = GetParam();
    EXPECT_EQ(grid::excelNumberFormat(QString::fromUtf8(c.display)).toStdString(), c.excel)
        << "display format \"" << c.display << "\"";
}

INSTANTIATE_TEST_SUITE_P(Cases, ExcelNumberFormatTest, testing::ValuesIn(kExcelCases));

} // namespace
