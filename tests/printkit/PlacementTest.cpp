/*
 * Table tests for the width rule, which turns a text's length into default-pitch columns, and for
 * the right-aligned start built on it. Each WidthCase pairs the form's default pitch and the
 * text's optional own pitch with two expected values: the ratio, in ten-thousandths (17000 is
 * 1.7), and the width. The rightAlignedStart cases expect column minus that width, never below
 * column 1.
 */
#include "printkit/Placement.h"

#include <gtest/gtest.h>

using namespace printkit;

namespace {

struct WidthCase {
    const char* name;
    Pitch defaultPitch;
    std::optional<Pitch> own;
    int length;
    int ratio4;
    int width;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os)
{
    *os << c.name;
}

class WidthRule : public ::testing::TestWithParam<WidthCase> {};

TEST_P(WidthRule, RatioAndWidth)
{
    const WidthCase& c = GetParam();
    EXPECT_EQ(widthRatio4(c.defaultPitch, c.own), c.ratio4);
    // Worked example for pica text on a condensed form: ratio 17000 is 1.7, so four characters
    // give 1.7 × 4 − 0.49 = 6.31, which rounds to 6 columns.
    EXPECT_EQ(widthInColumns(c.length, c.defaultPitch, c.own), c.width);
}

// r*L - 0.49 for two characters or more, r*L for one, rounded.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidthRule,
    ::testing::Values(
        WidthCase{"none_one_char", Pitch::Cpi17, std::nullopt, 1, 10000, 1},
        WidthCase{"none_four_chars", Pitch::Cpi17, std::nullopt, 4, 10000, 4},
        WidthCase{"none_empty", Pitch::Cpi17, std::nullopt, 0, 10000, 0},
        WidthCase{"pica_one_char_1_7", Pitch::Cpi17, Pitch::Cpi10, 1, 17000, 2},
        WidthCase{"pica_four_chars_6_31", Pitch::Cpi17, Pitch::Cpi10, 4, 17000, 6},
        WidthCase{"pica_five_chars_8_01", Pitch::Cpi17, Pitch::Cpi10, 5, 17000, 8},
        WidthCase{"pica_seven_chars_11_41", Pitch::Cpi17, Pitch::Cpi10, 7, 17000, 11},
        WidthCase{"condensed_one_char", Pitch::Cpi17, Pitch::Cpi17, 1, 9942, 1},
        WidthCase{"condensed_four_chars_3_49", Pitch::Cpi17, Pitch::Cpi17, 4, 9942, 3},
        WidthCase{"condensed_ten_chars_9_45", Pitch::Cpi17, Pitch::Cpi17, 10, 9942, 9},
        WidthCase{"pica_default_pica_text", Pitch::Cpi10, Pitch::Cpi10, 4, 10000, 4},
        WidthCase{"pica_default_condensed_text", Pitch::Cpi10, Pitch::Cpi17, 4, 5848, 2},
        WidthCase{"elite_default_condensed_text", Pitch::Cpi12, Pitch::Cpi17, 3, 7018, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RightAlignedStart, EndsAtColumnOrStartsAtOne)
{
    struct Case {
        int column;
        int length;
        std::optional<Pitch> own;
        int start;
    } cases[] = {
        {67, 4, Pitch::Cpi17, 64},          // "0,00" condensed on a condensed job
        {130, 7, Pitch::Cpi10, 119},        // "1234,56" at 10 per inch
        {16, 4, std::nullopt, 12},          // no font option: column - length
        {3, 10, Pitch::Cpi10, 1},           // too long for its column
        {1, 1, std::nullopt, 1},
        {5, 0, std::nullopt, 5},            // an empty text stays at the column
    };
    // Traced through the width rule, "1234,56" at 10 per inch is 1.7 × 7 − 0.49 ≈ 11 columns, so
    // it starts at 130 − 11 = 119. Ten such characters need about 17 columns, more than column 3
    // leaves, so the start stops at 1.
    for (const Case& c : cases)
        EXPECT_EQ(rightAlignedStart(c.column, c.length, Pitch::Cpi17, c.own), c.start)
            << "column " << c.column << " length " << c.length;
}

}  // namespace
