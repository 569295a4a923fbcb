#include "EscpEncoder.h"

#include "Transliteration.h"

namespace printkit {

namespace {

constexpr char ESC = 0x1B;
constexpr char SI = 0x0F;   // condensed on
constexpr char DC2 = 0x12;  // condensed off
constexpr char FF = 0x0C;
constexpr int maxPageLengthLines = 127;

void selectPitch(QByteArray& out, Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10: out.append(DC2).append(ESC).append('P'); break;
    case Pitch::Cpi12: out.append(DC2).append(ESC).append('M'); break;
    case Pitch::Cpi17: out.append(ESC).append('P').append(SI); break;
    case Pitch::Cpi20: out.append(ESC).append('M').append(SI); break;
    }
}

void setStyle(QByteArray& out, TextStyle style, bool on)
{
    if (style & StyleFlag::Bold)
        out.append(ESC).append(on ? 'E' : 'F');
    if (style & StyleFlag::Italic)
        out.append(ESC).append(on ? '4' : '5');
    if (style & StyleFlag::Underline)
        out.append(ESC).append('-').append(char(on ? 1 : 0));
}

QByteArray textBytes(const QString& text, Accents accents)
{
    if (accents == Accents::Transliterate)
        return transliterate(text);
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out.append(u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) ? ' ' : u > 0xFF ? '?' : char(u));
    }
    return out;
}

void newLines(QByteArray& out, int count)
{
    for (int i = 0; i < count; ++i)
        out.append("\r\n");
}

void encodePage(QByteArray& out, const Page& page, const PageFormat& format, Accents accents)
{
    int current = 1;
    for (const PlacedText& t : page.texts()) {
        if (t.line > format.lines)
            break;  // texts are ordered by line: the rest lie beyond the form too
        newLines(out, t.line - current);
        current = t.line;
        const int pos = horizontalPosition60(t.column, format.defaultPitch);
        out.append(ESC).append('$').append(char(pos & 0xFF)).append(char((pos >> 8) & 0xFF));
        selectPitch(out, t.pitch);
        setStyle(out, t.style, true);
        out.append(textBytes(t.text, accents));
        setStyle(out, t.style, false);
    }
    if (format.lines <= maxPageLengthLines) {
        out.append('\r').append(FF);
    } else {
        newLines(out, format.lines - current + 1);
    }
}

}  // namespace

int horizontalPosition60(int column, Pitch defaultPitch)
{
    // Widths in 1/120 inch keep the condensed 3.5/60 exact.
    const int width120 = int(cellWidthInches(defaultPitch) * 120.0 + 0.5);
    return ((column - 1) * width120 + 1) / 2;
}

QByteArray encodeEscp(const Document& document, Accents accents)
{
    const PageFormat& format = document.format;
    QByteArray out;
    out.append(ESC).append('@');
    out.append(ESC).append(format.spacing == LineSpacing::EightPerInch ? '0' : '2');
    if (format.lines >= 1 && format.lines <= maxPageLengthLines)
        out.append(ESC).append('C').append(char(format.lines));
    selectPitch(out, format.defaultPitch);
    for (int copy = 0; copy < std::max(1, document.copies); ++copy)
        for (const Page& page : document.pages)
            encodePage(out, page, format, accents);
    return out;
}

}  // namespace printkit
