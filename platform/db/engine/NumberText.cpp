#include "db/engine/NumberText.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace db {

QString numberToText(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? QStringLiteral("0") : QString::number(value);
    // The 15 significant digits a double holds, written out in plain digits
    // as the host writes a number of up to 40 digits.
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    std::string_view sci(buf, size_t(written.ptr - buf));
    const size_t e = sci.find('e');
    int exp10 = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+'), sci.data() + sci.size(), exp10);
    if (exp10 >= 40 || exp10 < -40)
        return QString::number(value, 'g', 15);
    std::string digits;
    for (const char ch : sci.substr(0, e))
        if (ch != '.')
            digits += ch;
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (exp10 < 0) {
        out += "0." + std::string(size_t(-exp10 - 1), '0') + digits;
    } else if (int(digits.size()) <= exp10 + 1) {
        out += digits + std::string(size_t(exp10 + 1) - digits.size(), '0');
    } else {
        out += digits.substr(0, size_t(exp10 + 1)) + '.' + digits.substr(size_t(exp10 + 1));
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

}  // namespace db
