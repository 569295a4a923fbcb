// Window-free rules of the numeric edit: reading its text, formatting its
// value and placing the unfocused display.
#include "NumEditFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// kBrazil uses the comma as the decimal separator and the full stop for grouping, so
// FormatNumEditValue(1234.0, 0, true, kBrazil) gives "1.234". Every formatting case below is
// written for this pair.
const NumberSeparators kBrazil{QLatin1Char(','), QLatin1Char('.')};

// Holds one input text and the double that ParseNumEditText must return when the decimal separator
// is a comma.
struct ParseCase {
    const char* text;
    double expected;
};

// Googletest calls this overload to name a parameter in failure output. Printing only the quoted
// text keeps the messages short, and the quotes make empty and blank inputs visible.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class ParseNumEditTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumEditTextTest, ReadsDigitsAndTheFirstSeparator)
{
    const ParseCase& c = GetParam();
    // The comma is passed as the decimal separator, so in these cases a full stop is just a
    // character the parser skips.
    EXPECT_DOUBLE_EQ(ParseNumEditText(QString::fromUtf8(c.text), QLatin1Char(',')), c.expected) << c.text;
}

// Traced results: "1.234,56" drops the full stop and reads 1234.56. In "1,2,3" only the first
// comma counts, so the digits 2 and 3 both land in the fraction, giving 1.23. A minus counts only
// as the first character: "12-3" reads 123, and " -5" reads 5 because a blank comes first. In
// "1e5" the letter is skipped and the digits join to 15. Texts with no digit ("", "-", "abc") read
// 0.
INSTANTIATE_TEST_SUITE_P(Texts, ParseNumEditTextTest,
    ::testing::Values(ParseCase{"1.234,56", 1234.56}, ParseCase{"-12,5", -12.5}, ParseCase{"", 0.0},
        ParseCase{"12-3", 123.0}, ParseCase{"1,2,3", 1.23}, ParseCase{"-", 0.0}, ParseCase{"-0,5", -0.5},
        ParseCase{" -5", 5.0}, ParseCase{"1e5", 15.0}, ParseCase{"abc", 0.0}, ParseCase{",5", 0.5},
        ParseCase{"007", 7.0}));

TEST(ParseNumEditText, MinusWithoutDigitsIsPlainZero)
{
    // EXPECT_DOUBLE_EQ treats -0.0 and 0.0 as equal. Only signbit shows that a lone minus yields
    // positive zero and not negative zero.
    EXPECT_FALSE(std::signbit(ParseNumEditText(QStringLiteral("-"), QLatin1Char(','))));
}

TEST(ParseNumEditText, UsesTheGivenDecimalSeparator)
{
    // With the full stop as the decimal separator, the comma is the character that is skipped, so
    // "1,234.5" reads 1234.5.
    EXPECT_DOUBLE_EQ(ParseNumEditText(QStringLiteral("1,234.5"), QLatin1Char('.')), 1234.5);
}

TEST(ParseNumEditText, HugeNumberReadsAsInfinityInsteadOfFailing)
{
    // Four hundred nines exceed the largest double (about 1.8e308). The parser returns infinity
    // rather than zero or an error.
    const QString huge = QStringLiteral("9").repeated(400);
    EXPECT_TRUE(std::isinf(ParseNumEditText(huge, QLatin1Char(','))));
}

// One formatting input (value, number of decimals, grouping on or off) and the exact text expected
// with the kBrazil separators.
struct FormatCase {
    double value;
    int decimals;
    bool grouped;
    const char* expected;
};

void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.value << " with " << c.decimals << (c.grouped ? " grouped" : "");
}

class FormatNumEditValueTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumEditValueTest, FixedNotation)
{
    const FormatCase& c = GetParam();
    // Compares whole strings, so a missing grouping mark, an extra sign or a wrong count of
    // decimal digits all fail.
    EXPECT_EQ(FormatNumEditValue(c.value, c.decimals, c.grouped, kBrazil), QString::fromUtf8(c.expected))
        << c.value << " decimals " << c.decimals;
}

INSTANTIATE_TEST_SUITE_P(Values, FormatNumEditValueTest,
    ::testing::Values(FormatCase{12.7, 0, false, "13"}, FormatCase{0.0, 0, true, "0"},
        FormatCase{0.0, 2, true, "0,00"}, FormatCase{1234.0, 0, true, "1.234"},
        FormatCase{1234.0, 0, false, "1234"}, FormatCase{1234.5, 2, false, "1234,50"},
        FormatCase{-1234567.891, 2, true, "-1.234.567,89"}, FormatCase{123456.0, 0, true, "123.456"},
        FormatCase{-123456.0, 0, true, "-123.456"}, FormatCase{100.0, 0, true, "100"},
        // half away from zero on the decimal form of the double
        FormatCase{2.675, 2, false, "2,67"}, FormatCase{0.125, 2, false, "0,13"},
        FormatCase{-0.125, 2, false, "-0,13"}, FormatCase{0.005, 2, false, "0,01"},
        FormatCase{0.0004, 2, false, "0,00"}, FormatCase{9.999, 2, true, "10,00"},
        FormatCase{999999.5, 0, true, "1.000.000"}, FormatCase{-0.5, 0, false, "-1"},
        // a value that rounds to zero carries no sign
        FormatCase{-0.001, 2, false, "0,00"}, FormatCase{-0.0, 0, false, "0"},
        FormatCase{1e15, 0, true, "1.000.000.000.000.000"}, FormatCase{3.0, 5, false, "3,00000"}));

// Inputs are the client rectangle, alignment, border kind, platform style and text width. The last
// three fields are the expected outcome: whether a frame is drawn, the rectangle the text is
// clipped to, and the text origin.
struct LayoutCase {
    const char* name;
    QRect client;
    TAlignment alignment;
    NumEditBorder border;
    bool newStyle;
    int textWidth;
    bool frame;
    QRect textRect;
    QPoint textPos;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutNumEditDisplayTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutNumEditDisplayTest, PlacesTheDisplay)
{
    const LayoutCase& c = GetParam();
    // The margin and the font heights are the same for every case, so only the fields in
    // LayoutCase vary. The system font (13) is the smaller of the two heights, and the
    // old-platform rule uses it.
    NumEditDisplayGeometry g;
    g.client = c.client;
    g.alignment = c.alignment;
    g.border = c.border;
    g.newStyleControls = c.newStyle;
    g.ownLeftMargin = 2;
    g.systemFontHeight = 13;
    g.fontHeight = 16;
    g.textWidth = c.textWidth;
    // LayoutNumEditDisplay is a pure function of this geometry, so these cases need no window.
    const NumEditDisplayLayout l = LayoutNumEditDisplay(g);
    EXPECT_EQ(l.drawFrame, c.frame) << c.name;
    EXPECT_EQ(l.textRect, c.textRect) << c.name;
    EXPECT_EQ(l.textPos, c.textPos) << c.name;
}

const QRect kClient(2, 2, 96, 20); // right edge (one past) at 98
// kClient shrunk by one pixel on every side, which is the room the flat one-pixel frame takes.
const QRect kShrunk(3, 3, 94, 18); // right edge (one past) at 97

// Traced x origins: the flat left margin is counted from the client edge, not from the shrunk
// rectangle, so x = 2 + 2 + 2 = 6. "none left" gives 2 + 0 + 2 = 4. The old platform adds no own
// margin: the bordered case gives 2 + 13/4 = 5 and the borderless case gives 2. Centring uses the
// inner box: flat gives 3 + (94 - 30)/2 = 35. In the tall box, 27 - 16 leaves 11 spare rows and
// the line lands at y 8.
INSTANTIATE_TEST_SUITE_P(
    Borders, LayoutNumEditDisplayTest,
    ::testing::Values(
        // 3-D border: margin 1 (+2 of the box on the left), no frame drawn; the
        // line (16 high) centred in the 20 pixels
        LayoutCase{"3d left", kClient, taLeftJustify, NumEditBorder::ThreeD, true, 30, false, kClient, {5, 4}},
        LayoutCase{"3d right", kClient, taRightJustify, NumEditBorder::ThreeD, true, 30, false, kClient, {64, 4}},
        LayoutCase{"3d centre", kClient, taCenter, NumEditBorder::ThreeD, true, 30, false, kClient, {35, 4}},
        // flat border: one-pixel frame, rectangle shrinks, margin 2
        LayoutCase{"flat left", kClient, taLeftJustify, NumEditBorder::Flat, true, 30, true, kShrunk, {6, 4}},
        LayoutCase{"flat right", kClient, taRightJustify, NumEditBorder::Flat, true, 30, true, kShrunk, {62, 4}},
        LayoutCase{"flat centre", kClient, taCenter, NumEditBorder::Flat, true, 30, true, kShrunk, {35, 4}},
        // no border: margin 0
        LayoutCase{"none left", kClient, taLeftJustify, NumEditBorder::None, true, 30, false, kClient, {4, 4}},
        LayoutCase{"none right", kClient, taRightJustify, NumEditBorder::None, true, 30, false, kClient, {65, 4}},
        // old platform: a quarter of the smaller font height, frame for any border
        LayoutCase{
            "old bordered left", kClient, taLeftJustify, NumEditBorder::ThreeD, false, 30, true, kShrunk, {5, 5}},
        LayoutCase{
            "old bordered right", kClient, taRightJustify, NumEditBorder::ThreeD, false, 30, true, kShrunk, {63, 5}},
        LayoutCase{
            "old borderless left", kClient, taLeftJustify, NumEditBorder::None, false, 30, false, kClient, {2, 2}},
        // centring halves toward zero, also when the text is wider than the box
        LayoutCase{"centre odd",
                   QRect(0, 0, 101, 20),
                   taCenter,
                   NumEditBorder::None,
                   true,
                   30,
                   false,
                   QRect(0, 0, 101, 20),
                   {35, 2}},
        LayoutCase{"centre too wide",
                   QRect(0, 0, 20, 20),
                   taCenter,
                   NumEditBorder::None,
                   true,
                   31,
                   false,
                   QRect(0, 0, 20, 20),
                   {-5, 2}},
        // a taller box: the line stays centred, as the focused edit box shows it
        LayoutCase{"3d tall",
                   QRect(2, 2, 96, 27),
                   taLeftJustify,
                   NumEditBorder::ThreeD,
                   true,
                   30,
                   false,
                   QRect(2, 2, 96, 27),
                   {5, 8}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // Googletest parameter names may not contain blanks, so "3d left" becomes "3d_left".
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

} // namespace
