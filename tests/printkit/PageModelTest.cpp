/*
 * Checks that a Page keeps its placed texts sorted by line and then by column. Texts that share a
 * position stay in the order they were placed, and they come ahead of any later column on the same
 * line.
 */
#include "printkit/PageModel.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace printkit;

namespace {

// Only line, column and text are set here, so pitch and style keep the initial values PlacedText
// gives them.
PlacedText at(int line, int column, const char* text)
{
    PlacedText t;
    t.line = line;
    t.column = column;
    t.text = QString::fromUtf8(text);
    return t;
}

TEST(Page, KeepsTextsOrderedByLineThenColumn)
{
    Page page;
    page.place(at(32, 94, "d"));
    page.place(at(6, 86, "a"));
    page.place(at(32, 16, "c"));
    page.place(at(8, 97, "b2"));
    page.place(at(8, 83, "b1"));
    QStringList order;
    for (const PlacedText& t : page.texts())
        order << t.text;
    EXPECT_EQ(order, QStringList({"a", "b1", "b2", "c", "d"}));
}

TEST(Page, TextsAtTheSamePositionAllStayInPlacingOrder)
{
    Page page;
    page.place(at(5, 10, "first"));
    page.place(at(5, 11, "after"));
    page.place(at(5, 10, "second"));
    page.place(at(5, 10, "third"));
    ASSERT_EQ(page.texts().size(), 4u);
    EXPECT_EQ(page.texts()[0].text, "first");
    EXPECT_EQ(page.texts()[1].text, "second");
    EXPECT_EQ(page.texts()[2].text, "third");
    EXPECT_EQ(page.texts()[3].text, "after");
}

}  // namespace
