/*
 * Maps each Unicode code point of a text to ASCII bytes. Control characters become a blank and
 * ASCII passes through unchanged. Next comes a fixed table for signs with no ASCII base letter.
 * Otherwise the first character of the canonical decomposition is used, and '?' when that is not
 * printable ASCII.
 */
#include "Transliteration.h"

#include <QList>

namespace printkit {

namespace {

// Characters whose decomposition gives no ASCII base.
const char* special(char32_t c)
{
    switch (c) {
    case U'º': case U'°': return "o";
    case U'ª': return "a";
    case U'ß': return "ss";
    case U'Æ': return "AE";
    case U'æ': return "ae";
    case U'Œ': return "OE";
    case U'œ': return "oe";
    case U'Ø': return "O";
    case U'ø': return "o";
    case U'Đ': case U'Ð': return "D";
    case U'đ': case U'ð': return "d";
    case U'Ł': return "L";
    case U'ł': return "l";
    case U'\u00A0': return " ";
    case U'\u2013': case U'\u2014': case U'\u2212': return "-";
    case U'\u2018': case U'\u2019': case U'\u00B4': return "'";
    case U'\u201C': case U'\u201D': case U'\u00AB': case U'\u00BB': return "\"";
    case U'\u2026': return "...";
    case U'\u00B9': return "1";
    case U'\u00B2': return "2";
    case U'\u00B3': return "3";
    case U'\u20AC': return "EUR";
    default: return nullptr;
    }
}

}  // namespace

QByteArray transliterate(const QString& text)
{
    QByteArray out;
    // This reserves one byte per UTF-16 unit; table entries such as "EUR" or "..." can make the
    // result longer.
    out.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character outside the BMP yields one output entry, not
    // two.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x20 || c == 0x7F) {
            out.append(' ');
        } else if (c < 0x80) {
            out.append(char(c));
        } else if (const char* s = special(c)) {
            out.append(s);
        } else {
            // Canonical decomposition puts the base letter first.
            const QString d = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
            // "ã" decomposes to 'a' plus a combining tilde, giving 'a'. A non-ASCII character with
            // no decomposition stays itself and so becomes '?'.
            const QChar base = d.isEmpty() ? QChar() : d.front();
            out.append(base.unicode() >= 0x20 && base.unicode() < 0x7F ? char(base.unicode()) : '?');
        }
    }
    return out;
}

}  // namespace printkit
