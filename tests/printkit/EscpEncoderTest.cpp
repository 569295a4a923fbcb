/*
 * Checks the ESC/P encoder byte by byte and the helpers that turn text into printable bytes and
 * columns into head positions. A small two-page condensed job is encoded and compared with
 * hand-built byte strings. The helpers are checked against tables of cases. Each test builds a
 * Document (a format plus pages of PlacedText) and passes it, or a text or column, to encodeEscp,
 * printedText, printerBytes or horizontalPosition60.
 */
#include "printkit/EscpEncoder.h"

#include <gtest/gtest.h>

using namespace printkit;

namespace {

// Builds a PlacedText; the style defaults to empty, so most callers pass only position, text and
// pitch.
PlacedText text(int line, int column, const char* s, Pitch pitch, TextStyle style = {})
{
    PlacedText t;
    t.line = line;
    t.column = column;
    t.text = QString::fromUtf8(s);
    t.pitch = pitch;
    t.style = style;
    return t;
}

// A condensed job of 4 lines and 20 columns: two texts on page 1, page 2 empty.
Document smallJob()
{
    Document d;
    d.format.spacing = LineSpacing::SixPerInch;
    d.format.defaultPitch = Pitch::Cpi17;
    d.format.lines = 4;
    d.format.columns = 20;
    d.pages.resize(2);
    // Placed before the line-1 text on purpose: the expected bytes emit "Ab" first, so the encoder
    // orders texts by line, not by insertion.
    d.pages[0].place(text(3, 1, "ção", Pitch::Cpi17, StyleFlag::Bold));
    d.pages[0].place(text(1, 3, "Ab", Pitch::Cpi10));
    return d;
}

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

TEST(Escp, SmallJobBytes)
{
    QByteArray expected;
    expected += bytes({0x1B, '@', 0x1B, '2', 0x1B, 'C', 4, 0x1B, 'P', 0x0F});   // init, 6 lpi, 4 lines, 17 cpi
    expected += bytes({0x1B, '$', 7, 0, 0x12, 0x1B, 'P'}) + "Ab";            // column 3 = 7/60 inch, pica
    expected += "\r\n\r\n";                                                  // down to line 3
    // With the default accent handling "ção" is sent as "cao"; column 1 is position 0, and bold is
    // switched off again right after the text.
    expected += bytes({0x1B, '$', 0, 0, 0x1B, 'P', 0x0F, 0x1B, 'E'}) + "cao" + bytes({0x1B, 'F'});
    expected += "\r\f";                                                      // end of page 1
    expected += "\r\f";                                                      // page 2, empty
    EXPECT_EQ(encodeEscp(smallJob()).toHex(' '), expected.toHex(' '));
}

TEST(Escp, CopiesRepeatThePages)
{
    Document d = smallJob();
    const QByteArray one = encodeEscp(d);
    d.copies = 2;
    const QByteArray two = encodeEscp(d);
    // The first 10 bytes are the job header built in SmallJobBytes; it is sent once, and only what
    // follows it repeats for each copy.
    const QByteArray header = one.left(10);
    EXPECT_EQ(two, header + one.mid(10) + one.mid(10));
}

// Keeping accents selects the PC850 table before any text, and sends the
// letters in it.
TEST(Escp, CodePage850KeepsAccentsInTheTableItSelects)
{
    const QByteArray job = encodeEscp(smallJob(), Accents::CodePage850);
    const QByteArray select = bytes({0x1B, '@', 0x1B, '(', 't', 3, 0, 1, 3, 0, 0x1B, 't', 1, 0x1B, '6'});
    EXPECT_EQ(job.left(select.size()).toHex(' '), select.toHex(' '));
    // The accented letters of the page-1 text go out as bytes of the selected table rather than
    // transliterated.
    EXPECT_TRUE(job.contains(bytes({0x87, 0xC6, 'o'}))) << job.toHex(' ').toStdString();
    // The default accent handling never selects a table.
    EXPECT_FALSE(encodeEscp(smallJob()).contains(bytes({0x1B, 't'})));
}

// What the printer prints for a text: the preview shows this.
TEST(Escp, PrintedTextIsWhatTheBytesShow)
{
    const struct {
        const char* in;
        Accents accents;
        const char* out;
    } cases[] = {
        {"Emissão Nº 1ª", Accents::Transliterate, "Emissao No 1a"},
        {"Emissão Nº 1ª", Accents::CodePage850, "Emissão Nº 1ª"},
        {"AÇÚCAR É Õ ü", Accents::CodePage850, "AÇÚCAR É Õ ü"},
        {"R$ 10 – 20 €", Accents::CodePage850, "R$ 10 - 20 EUR"},  // outside the table: transliterated
        {"a\tb\x1b@", Accents::CodePage850, "a b @"},              // never printer commands
        {"中", Accents::CodePage850, "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(printedText(QString::fromUtf8(c.in), c.accents), QString::fromUtf8(c.out)) << c.in;
        // Printed text and sent bytes have the same length, one byte per shown character, so
        // column positions in the preview match the paper.
        EXPECT_EQ(printedText(QString::fromUtf8(c.in), c.accents).size(),
                  printerBytes(QString::fromUtf8(c.in), c.accents).size())
            << c.in;
    }
}

TEST(Escp, HorizontalPositionsInSixtiethsOfAnInch)
{
    const struct {
        int column;
        Pitch pitch;
        int pos;
    } cases[] = {
        {1, Pitch::Cpi17, 0},  {2, Pitch::Cpi17, 4},  {3, Pitch::Cpi17, 7},
        {140, Pitch::Cpi17, 487},  // 139 * 3.5 = 486.5, past 255: high byte used
        {11, Pitch::Cpi10, 60}, {13, Pitch::Cpi12, 60}, {21, Pitch::Cpi20, 60},
    };
    for (const auto& c : cases)
        EXPECT_EQ(horizontalPosition60(c.column, c.pitch), c.pos) << c.column;

    Document d = smallJob();
    d.pages.resize(1);
    d.pages[0] = Page();
    d.pages[0].place(text(1, 140, "X", Pitch::Cpi17));
    // 487 is sent low byte first: 231, then 1 for 256.
    EXPECT_TRUE(encodeEscp(d).contains(bytes({0x1B, '$', 487 - 256, 1})));
}

TEST(Escp, TextsBeyondThePageAreNotPrinted)
{
    Document d = smallJob();
    d.pages[1].place(text(5, 1, "spill", Pitch::Cpi17));
    EXPECT_FALSE(encodeEscp(d).contains("spill"));
}

TEST(Escp, PageLongerThanThePageLengthCommandIsPaddedWithLineFeeds)
{
    Document d = smallJob();
    d.format.lines = 130;
    d.pages.resize(1);
    const QByteArray out = encodeEscp(d);
    EXPECT_FALSE(out.contains(bytes({0x1B, 'C'})));
    EXPECT_FALSE(out.contains('\f'));
    EXPECT_EQ(out.count("\r\n"), 130);  // 2 to reach line 3, then 128 to the next form
}

}  // namespace
