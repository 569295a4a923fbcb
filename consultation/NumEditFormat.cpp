#include "NumEditFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

NumberSeparators ProcessSeparators()
{
    return {QLatin1Char(','), QLatin1Char('.')};
}

double ParseNumEditText(const QString& text, QChar decimalSeparator)
{
    std::string number = "0";
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += char(c.unicode());
        } else if (c == decimalSeparator && !separatorSeen) {
            number += '.';
            separatorSeen = true;
        }
    }

    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (ec == std::errc::result_out_of_range)
        value = std::numeric_limits<double>::infinity();
    (void)end;

    if (number != "0" && text.startsWith(QLatin1Char('-')))
        value = -value;
    return value;
}

namespace {

// Decimal digits of |value| with the position of the decimal point: the value
// is 0.d1d2d3... × 10^pointPos. Holds 18 significant digits.
struct DecimalDigits {
    std::string digits;
    int pointPos = 0;
};

DecimalDigits ToDecimalDigits(double magnitude)
{
    char buf[64];
    // 17 digits after the point in scientific notation: 18 significant digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, 17);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    DecimalDigits d;
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] != '.')
            d.digits += s[i];
    d.pointPos = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

// Groups an integer digit run by three from the right.
QString Group(const QString& integer, QChar thousands)
{
    QString out;
    const int n = int(integer.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += thousands;
        out += integer[i];
    }
    return out;
}

} // namespace

QString FormatNumEditValue(double value, int decimals, bool grouped, const NumberSeparators& separators)
{
    decimals = std::max(decimals, 0);
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));

    // Digits of the integer and fractional parts after rounding at `decimals`.
    std::string integer;
    std::string fraction(std::size_t(decimals), '0');
    if (value != 0.0) {
        const DecimalDigits d = ToDecimalDigits(std::fabs(value));
        // Keep pointPos + decimals digits; the next one decides the rounding.
        const int keep = d.pointPos + decimals;
        std::string kept;
        bool roundUp = false;
        if (keep >= 0) {
            for (int i = 0; i < keep; ++i)
                kept += i < int(d.digits.size()) ? d.digits[std::size_t(i)] : '0';
            roundUp = keep < int(d.digits.size()) && d.digits[std::size_t(keep)] >= '5';
        }
        if (roundUp) {
            int i = int(kept.size()) - 1;
            while (i >= 0 && kept[std::size_t(i)] == '9')
                kept[std::size_t(i--)] = '0';
            if (i >= 0)
                ++kept[std::size_t(i)];
            else
                kept.insert(kept.begin(), '1');
        }
        // `kept` now holds the rounded value × 10^decimals as digits.
        if (int(kept.size()) < decimals + 1)
            kept.insert(kept.begin(), std::size_t(decimals + 1 - int(kept.size())), '0');
        integer = kept.substr(0, kept.size() - std::size_t(decimals));
        fraction = kept.substr(kept.size() - std::size_t(decimals));
        integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
    } else {
        integer = "0";
    }

    const bool isZero = integer == "0" && fraction.find_first_not_of('0') == std::string::npos;
    QString out;
    if (value < 0 && !isZero)
        out += QLatin1Char('-');
    const QString integerText = QString::fromLatin1(integer);
    out += grouped ? Group(integerText, separators.thousands) : integerText;
    if (decimals > 0) {
        out += separators.decimal;
        out += QString::fromLatin1(fraction);
    }
    return out;
}

NumEditDisplayLayout LayoutNumEditDisplay(const NumEditDisplayGeometry& g)
{
    NumEditDisplayLayout layout;
    QRect r = g.client;
    const bool bordered = g.border != NumEditBorder::None;
    if (bordered && (!g.newStyleControls || g.border == NumEditBorder::Flat)) {
        layout.drawFrame = true;
        r.adjust(1, 1, -1, -1);
    }
    layout.textRect = r;

    int leftMargin = 0;
    int topMargin = 0;
    if (g.newStyleControls) {
        const int inset = g.border == NumEditBorder::None ? 0 : g.border == NumEditBorder::ThreeD ? 1 : 2;
        leftMargin = inset + g.ownLeftMargin;
        topMargin = inset;
    } else if (bordered) {
        leftMargin = topMargin = std::min(g.systemFontHeight, g.fontHeight) / 4;
    }

    // Edges as the window system counts them: right is one past the last pixel.
    const int left = r.left();
    const int right = r.left() + r.width();
    int x = 0;
    switch (g.alignment) {
    case taLeftJustify:
        x = g.client.left() + leftMargin;
        break;
    case taRightJustify:
        x = right - g.textWidth - leftMargin - 1;
        break;
    case taCenter:
        x = (left + right - g.textWidth) / 2;
        break;
    }
    // Vertically the line is centred in the client area as the edit box
    // centres its own (rounding half a pixel down), so the text does not
    // move when the control takes or loses the focus; in a box of the font's
    // height plus the border this is the top margin.
    const int top = g.newStyleControls ? g.client.top() + (g.client.height() - g.fontHeight + 1) / 2
                                       : g.client.top() + topMargin;
    layout.textPos = QPoint(x, top);
    return layout;
}
