#include "printkit/TextDump.h"

#include <gtest/gtest.h>

using namespace printkit;

namespace {

PlacedText text(int line, int column, const char* s, Pitch pitch = Pitch::Cpi17)
{
    PlacedText t;
    t.line = line;
    t.column = column;
    t.text = QString::fromUtf8(s);
    t.pitch = pitch;
    return t;
}

TEST(TextDump, GridOfEachPageSeparatedByFormFeedLines)
{
    Document d;
    d.format.lines = 3;
    d.format.columns = 10;
    d.pages.resize(2);
    d.pages[0].place(text(1, 3, "abc", Pitch::Cpi10));  // pitch does not widen the dump
    d.pages[0].place(text(1, 4, "XY"));                 // a later text overwrites
    d.pages[0].place(text(2, 1, "ção"));
    d.pages[0].place(text(2, 9, "long text"));          // runs on past the columns
    d.pages[0].place(text(4, 1, "beyond"));             // below the form: left out
    d.pages[1].place(text(3, 2, "a\r\nb"));             // a break cannot split a line
    EXPECT_EQ(textDump(d), QString::fromUtf8("  aXY\nção     long text\n\n\f\n\n\n a  b\n"));
}

TEST(TextDump, EmptyPageIsItsLinesOfNothing)
{
    Document d;
    d.format.lines = 2;
    d.pages.resize(1);
    EXPECT_EQ(textDump(d), "\n\n");
}

}  // namespace
