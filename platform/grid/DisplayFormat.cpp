#include "DisplayFormat.h"

#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace grid {
namespace {

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

bool isPlaceholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Splits a format into its sections; ';' inside quoted text does not split.
QStringList splitSections(const QString& format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// What one section asks of the number, gathered outside quoted text.
struct SectionShape {
    bool grouping = false;
    int intPlaceholders = 0; // '#' and '0' before the decimal point
    int intZeros = 0;        // minimum integer digits: from the first '0' to the point
    int decPlaceholders = 0; // '#' and '0' after the decimal point
    int decZeros = 0;        // minimum decimals: up to the last '0' after the point
    bool hasDecimalPoint = false;
};

SectionShape scanSection(const QString& section)
{
    SectionShape s;
    QChar quote;
    int firstIntZero = -1;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (s.hasDecimalPoint) {
                ++s.decPlaceholders;
                if (c == QLatin1Char('0'))
                    s.decZeros = s.decPlaceholders;
            } else {
                if (c == QLatin1Char('0') && firstIntZero < 0)
                    firstIntZero = s.intPlaceholders;
                ++s.intPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            s.hasDecimalPoint = true;
        } else if (c == QLatin1Char(',')) {
            s.grouping = true;
        }
    }
    if (firstIntZero >= 0)
        s.intZeros = s.intPlaceholders - firstIntZero;
    return s;
}

// A format's sections and what each asks, read once: a column formats every
// one of its cells with the same format.
struct ParsedFormat {
    QStringList sections;
    std::vector<SectionShape> shapes;
};

const ParsedFormat& parsedFormat(const QString& format)
{
    // The formats of the columns in use; the reference holds until the next call.
    thread_local std::vector<std::pair<QString, ParsedFormat>> recent;
    for (const auto& [known, parsed] : recent)
        if (known == format)
            return parsed;
    if (recent.size() >= 32)
        recent.erase(recent.begin());
    ParsedFormat parsed;
    parsed.sections = splitSections(format);
    for (const QString& section : parsed.sections)
        parsed.shapes.push_back(scanSection(section));
    recent.emplace_back(format, std::move(parsed));
    return recent.back().second;
}

// Index of the section that serves `wanted` (0, 1 or 2): a missing or empty
// section falls back to the first.
int pickSection(const QStringList& sections, int wanted)
{
    if (wanted < sections.size() && wanted < 3 && !sections.at(wanted).isEmpty())
        return wanted;
    return 0;
}

// |value| rounded half away from zero to `decimals` places, from its decimal
// form of 18 significant digits. `integer` has no leading zeros (empty for a
// zero integer part); `fraction` has exactly `decimals` digits.
struct RoundedDigits {
    std::string integer;
    std::string fraction;
    bool isZero() const
    {
        return integer.empty() && fraction.find_first_not_of('0') == std::string::npos;
    }
};

RoundedDigits roundTo(double magnitude, int decimals)
{
    // d.ddd...e±XX, exactly rounded to 18 significant digits (to_chars has no
    // locale and is far quicker than printf-like formatting at this length).
    char sci[40];
    const char* end = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, 17).ptr;
    const char* e = std::find(static_cast<const char*>(sci), end, 'e');
    std::string digits;
    for (const char* c = sci; c < e; ++c) {
        if (*c != '.')
            digits += *c;
    }
    int exponent = 0;
    if (e != end)
        std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    int point = exponent + 1; // digits before the decimal point
    if (point < 0) {
        digits.insert(0, static_cast<size_t>(-point), '0');
        point = 0;
    }
    const size_t needed = static_cast<size_t>(point + decimals + 1);
    if (digits.size() < needed)
        digits.append(needed - digits.size(), '0');
    const bool up = digits[static_cast<size_t>(point + decimals)] >= '5';
    digits.resize(static_cast<size_t>(point + decimals));
    if (up) {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i)
            digits[static_cast<size_t>(i)] = '0';
        if (i >= 0) {
            ++digits[static_cast<size_t>(i)];
        } else {
            digits.insert(digits.begin(), '1');
            ++point;
        }
    }
    RoundedDigits r;
    r.integer = digits.substr(0, static_cast<size_t>(point));
    r.fraction = digits.substr(static_cast<size_t>(point));
    const size_t firstSignificant = r.integer.find_first_not_of('0');
    r.integer = firstSignificant == std::string::npos ? std::string() : r.integer.substr(firstSignificant);
    return r;
}

// Places the rounded digits into the section's placeholders and literal text.
QString applySection(const QString& section, const SectionShape& shape, const RoundedDigits& digits,
                     bool negativeSign, const NumberSeparators& seps)
{
    std::string integer = digits.integer;
    if (static_cast<int>(integer.size()) < shape.intZeros)
        integer.insert(0, static_cast<size_t>(shape.intZeros) - integer.size(), '0');
    std::string fraction = digits.fraction;
    while (static_cast<int>(fraction.size()) > shape.decZeros && fraction.back() == '0')
        fraction.pop_back();

    const bool grouping = shape.grouping && !seps.thousands.isNull();
    const int intLength = static_cast<int>(integer.size());
    QString out;
    if (negativeSign)
        out += QLatin1Char('-');

    // Digit at place p (1 = units), followed by a thousands separator where due.
    auto putIntDigit = [&](int place) {
        out += QLatin1Char(integer[static_cast<size_t>(intLength - place)]);
        if (grouping && place > 1 && (place - 1) % 3 == 0)
            out += seps.thousands;
    };
    bool integerDone = false;
    auto putLeadingDigits = [&](int fromPlace) { // every place above `fromPlace - 1`
        for (int p = intLength; p >= fromPlace; --p)
            putIntDigit(p);
        integerDone = true;
    };

    QChar quote;
    bool afterPoint = false;
    int intSeen = 0;
    int decSeen = 0;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
            continue;
        }
        if (isQuote(c)) {
            quote = c;
        } else if (isPlaceholder(c)) {
            if (afterPoint) {
                ++decSeen;
                if (decSeen <= static_cast<int>(fraction.size()))
                    out += QLatin1Char(fraction[static_cast<size_t>(decSeen - 1)]);
            } else {
                const int place = shape.intPlaceholders - intSeen;
                if (intSeen == 0)
                    putLeadingDigits(place + 1);
                ++intSeen;
                if (place <= intLength)
                    putIntDigit(place);
            }
        } else if (c == QLatin1Char('.')) {
            if (!afterPoint) {
                afterPoint = true;
                if (!integerDone)
                    putLeadingDigits(1);
                if (!fraction.empty())
                    out += seps.decimal;
            }
        } else if (c != QLatin1Char(',')) {
            out += c;
        }
    }
    return out;
}

// The general form: up to 15 significant digits, no trailing zeros,
// scientific notation for very large or very small magnitudes ("1,5E20").
QString generalForm(double value, const NumberSeparators& seps)
{
    QString text = QString::number(value, 'g', 15);
    const int e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negativeExponent = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, 1);
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e) + QLatin1Char('E') + (negativeExponent ? QStringLiteral("-") : QString()) + exponent;
    }
    text.replace(QLatin1Char('.'), seps.decimal);
    return text;
}

// Excel text for literal characters: quoted, with an embedded '"' escaped.
QString quotedLiteral(const QString& literal)
{
    if (literal.isEmpty())
        return {};
    QString escaped = literal;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\\\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// One section in Excel notation: literal text before the number, the number,
// then every literal met inside or after the number.
QString excelSection(const QString& section)
{
    const SectionShape shape = scanSection(section);
    QString prefix;
    QString suffix;
    bool numberSeen = false;
    QChar quote;
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (numberSeen ? suffix : prefix) += c;
            continue;
        }
        if (isQuote(c))
            quote = c;
        else if (isPlaceholder(c) || c == QLatin1Char('.'))
            numberSeen = true;
        else if (c != QLatin1Char(','))
            (numberSeen ? suffix : prefix) += c;
    }
    if (!numberSeen)
        return quotedLiteral(prefix);

    QString number;
    const int places = shape.grouping ? std::max(shape.intZeros, 4) : std::max(shape.intZeros, 1);
    for (int p = places; p >= 1; --p) {
        number += p <= shape.intZeros ? QLatin1Char('0') : QLatin1Char('#');
        if (shape.grouping && p == 4)
            number += QLatin1Char(',');
    }
    if (shape.decPlaceholders > 0) {
        number += QLatin1Char('.');
        QChar q;
        bool afterPoint = false;
        for (QChar c : section) {
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
            } else if (isQuote(c)) {
                q = c;
            } else if (c == QLatin1Char('.')) {
                afterPoint = true;
            } else if (afterPoint && isPlaceholder(c)) {
                number += c;
            }
        }
    }
    return quotedLiteral(prefix) + number + quotedLiteral(suffix);
}

} // namespace

QString formatFloat(const QString& format, double value, const NumberSeparators& separators)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (format.isEmpty())
        return generalForm(value, separators);

    const ParsedFormat& parsed = parsedFormat(format);
    const QStringList& sections = parsed.sections;
    int index = pickSection(sections, value > 0 ? 0 : (value < 0 ? 1 : 2));
    RoundedDigits digits = roundTo(std::fabs(value), parsed.shapes[size_t(index)].decPlaceholders);
    bool negativeSign = value < 0 && index == 0;
    if (digits.isZero() && value != 0) {
        index = pickSection(sections, 2);
        digits = roundTo(0.0, parsed.shapes[size_t(index)].decPlaceholders);
        negativeSign = false;
    }
    return applySection(sections.at(index), parsed.shapes[size_t(index)], digits, negativeSign, separators);
}

QString excelNumberFormat(const QString& format)
{
    if (format.isEmpty())
        return {};
    const QStringList sections = splitSections(format);
    const QString first = excelSection(sections.at(0));
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();
    if (!hasNegative && !hasZero)
        return first;
    // Excel prints no automatic sign once a negative section exists, as the
    // grid suite does for an explicit one; a fallen-back one needs it written.
    const QString negative = hasNegative ? excelSection(sections.at(1)) : QLatin1Char('-') + first;
    QString result = first + QLatin1Char(';') + negative;
    if (hasZero)
        result += QLatin1Char(';') + excelSection(sections.at(2));
    return result;
}

} // namespace grid
