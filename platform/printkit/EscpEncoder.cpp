/*
 * encodeEscp builds one ESC/P byte stream: a printer reset, optional PC850 table setup, line
 * spacing, page length and default pitch, then every page once per copy. Each placed text is
 * positioned absolutely in 1/60 inch, given its pitch and style, and encoded by printerBytes,
 * either through transliteration or as PC850 bytes. decodeCodePage850 and printedText map bytes
 * back to text so callers can see what the printer will receive.
 */
#include "EscpEncoder.h"

#include "Transliteration.h"

#include <QList>

#include <string>

namespace printkit {

namespace {

constexpr char ESC = 0x1B;
constexpr char SI = 0x0F;   // condensed on
constexpr char DC2 = 0x12;  // condensed off
constexpr char FF = 0x0C;
// The page-length command takes a single count byte; longer forms are padded with line feeds
// instead.
constexpr int maxPageLengthLines = 127;

// Every case sets the condensed state explicitly, so a text never inherits condensed mode from the
// text printed before it.
void selectPitch(QByteArray& out, Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10: out.append(DC2).append(ESC).append('P'); break;
    case Pitch::Cpi12: out.append(DC2).append(ESC).append('M'); break;
    case Pitch::Cpi17: out.append(ESC).append('P').append(SI); break;
    case Pitch::Cpi20: out.append(ESC).append('M').append(SI); break;
    }
}

// Only the flags present in `style` are switched. Calling this again with on=false undoes exactly
// those flags, so the style ends with the text.
void setStyle(QByteArray& out, TextStyle style, bool on)
{
    if (style & StyleFlag::Bold)
        out.append(ESC).append(on ? 'E' : 'F');
    if (style & StyleFlag::Italic)
        out.append(ESC).append(on ? '4' : '5');
    if (style & StyleFlag::Underline)
        out.append(ESC).append('-').append(char(on ? 1 : 0));
}

// The PC850 table from 0x80 on.
constexpr char16_t kCodePage850[129] =
    u"\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5"
    u"\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6\u00DC\u00F8\u00A3\u00D8\u00D7\u0192"
    u"\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA\u00BF\u00AE\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB"
    u"\u2591\u2592\u2593\u2502\u2524\u00C1\u00C2\u00C0\u00A9\u2563\u2551\u2557\u255D\u00A2\u00A5\u2510"
    u"\u2514\u2534\u252C\u251C\u2500\u253C\u00E3\u00C3\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u00A4"
    u"\u00F0\u00D0\u00CA\u00CB\u00C8\u0131\u00CD\u00CE\u00CF\u2518\u250C\u2588\u2584\u00A6\u00CC\u2580"
    u"\u00D3\u00DF\u00D4\u00D2\u00F5\u00D5\u00B5\u00FE\u00DE\u00DA\u00DB\u00D9\u00FD\u00DD\u00AF\u00B4"
    u"\u00AD\u00B1\u2017\u00BE\u00B6\u00A7\u00F7\u00B8\u00B0\u00A8\u00B7\u00B9\u00B3\u00B2\u25A0\u00A0";

QByteArray codePage850Bytes(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    // Characters below 0x80 pass through unchanged, except that control characters and DEL become
    // spaces. Characters found among the table's 128 entries become 0x80 plus their index, and
    // anything else goes through transliterate.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x80) {
            out.append(c < 0x20 || c == 0x7F ? ' ' : char(c));
            continue;
        }
        // Characters above 0xFFFF cannot appear in the 16-bit table, so they skip the lookup.
        const char16_t* found = c <= 0xFFFF ? std::char_traits<char16_t>::find(kCodePage850, 128, char16_t(c))
                                            : nullptr;
        if (found)
            out.append(char(0x80 + (found - kCodePage850)));
        else
            out.append(transliterate(QString::fromUcs4(&c, 1)));
    }
    return out;
}

}  // namespace

QByteArray printerBytes(const QString& text, Accents accents)
{
    return accents == Accents::Transliterate ? transliterate(text) : codePage850Bytes(text);
}

QString decodeCodePage850(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // Bytes below 0x80, control bytes included, decode to the same code point.
        out.append(u < 0x80 ? QChar(u) : QChar(kCodePage850[u - 0x80]));
    }
    return out;
}

// Encodes the text and decodes it again, so the result holds only what the chosen accent mode
// keeps; transliterated bytes are read as Latin-1.
QString printedText(const QString& text, Accents accents)
{
    const QByteArray bytes = printerBytes(text, accents);
    return accents == Accents::Transliterate ? QString::fromLatin1(bytes) : decodeCodePage850(bytes);
}

namespace {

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
        // The horizontal position in 1/60 inch, sent low byte first.
        out.append(ESC).append('$').append(char(pos & 0xFF)).append(char((pos >> 8) & 0xFF));
        selectPitch(out, t.pitch);
        setStyle(out, t.style, true);
        out.append(printerBytes(t.text, accents));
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
    // Half of the offset in 1/120 inch, rounded half up. For example, a 7/120-inch cell puts
    // column 2 at (7+1)/2 = 4 and column 3 at (14+1)/2 = 7.
    return ((column - 1) * width120 + 1) / 2;
}

QByteArray encodeEscp(const Document& document, Accents accents)
{
    const PageFormat& format = document.format;
    QByteArray out;
    out.append(ESC).append('@');
    if (accents == Accents::CodePage850) {
        // Table 1 becomes PC850 (registered as 3, 0), then is selected.
        out.append(ESC).append('(').append('t').append(char(3)).append(char(0));
        out.append(char(1)).append(char(3)).append(char(0));
        out.append(ESC).append('t').append(char(1));
        out.append(ESC).append('6');
    }
    out.append(ESC).append(format.spacing == LineSpacing::EightPerInch ? '0' : '2');
    // The page length is sent only for 1 to 127 lines; outside that range the printer keeps its
    // own setting.
    if (format.lines >= 1 && format.lines <= maxPageLengthLines)
        out.append(ESC).append('C').append(char(format.lines));
    selectPitch(out, format.defaultPitch);
    // A copy count below 1 still prints once, and each copy repeats all pages in order.
    for (int copy = 0; copy < std::max(1, document.copies); ++copy)
        for (const Page& page : document.pages)
            encodePage(out, page, format, accents);
    return out;
}

}  // namespace printkit
