#include "db/embedded/HostFunctions.h"

#include "db/embedded/SqliteConnection.h"
#include "db/engine/DayCount.h"
#include "db/dialect/DeclaredSizes.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringList>
#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace db {

// ---------------------------------------------------------------- decimal rounding

namespace {

// The host database computes in decimal. A double is taken at its first 15
// significant digits, which is the decimal number it was meant to be, and
// rounded or cut there.
enum class Cut { Round, Trunc };

// The cut when the double alone decides it: |value| x 10^digits is a whole
// number of at most 14 digits plus a fraction clear of the cut point (0.5 to
// round, 0 to truncate) by more than the 15-digit reading could move it. The
// kept digits over 10^digits, divided in double, are the nearest double of
// the decimal result, as reading it back from text gives. NaN otherwise.
double quickCut(double value, int digits, Cut how)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    if (digits < 0 || digits >= int(std::size(kPowers)))
        return std::nan("");
    const double scaled = std::fabs(value) * kPowers[digits];
    if (!(scaled >= 1.0 && scaled < 9e13))
        return std::nan("");
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    // The 15-digit reading moves |value| by at most 5e-15 of itself.
    const double margin = scaled * 1e-13;
    double kept;
    if (how == Cut::Round) {
        if (std::fabs(fraction - 0.5) <= margin)
            return std::nan("");
        kept = fraction > 0.5 ? whole + 1 : whole;
    } else {
        if (fraction <= margin || fraction >= 1.0 - margin)
            return std::nan("");
        kept = whole;
    }
    const double result = kept / kPowers[digits];
    return value < 0 ? -result : result;
}

double decimalCut(double value, int digits, Cut how)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    if (const double quick = quickCut(value, digits, how); !std::isnan(quick))
        return quick;
    // Beyond a double's range of digits the answer no longer changes.
    digits = std::clamp(digits, -400, 400);
    // The 15 significant digits, as "d.dddddddddddddde[+-]XX"; to_chars
    // rounds exactly as printf's %.14e does, without its locale and stream
    // machinery.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
    char mant[16];
    int m = 0;
    const char* p = buf;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant[m++] = *p;
    int exp10 = 0;
    std::from_chars(p + 1 + (p[1] == '+'), written.ptr, exp10);
    // Digits kept: those with weight >= 10^-digits.
    const int keep = exp10 + 1 + digits;
    const bool negative = value < 0;
    if (keep <= 0) {
        if (how == Cut::Round && keep == 0 && mant[0] >= '5')
            return (negative ? -1.0 : 1.0) * std::pow(10.0, -digits);
        return 0.0;
    }
    if (keep >= m)
        return value;
    long long kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (mant[i] - '0');
    if (how == Cut::Round && mant[keep] >= '5')
        ++kept;
    // kept * 10^(exp10 + 1 - keep), read back from text to land on the
    // nearest double.
    char num[48];
    char* out = num;
    if (negative)
        *out++ = '-';
    out = std::to_chars(out, num + 32, kept).ptr;  // at most 16 digits
    *out++ = 'e';
    out = std::to_chars(out, num + sizeof num, exp10 + 1 - keep).ptr;
    double result = 0;
    std::from_chars(num, out, result);
    return result;
}

// A double at its first 15 significant digits, read back: the decimal
// number an arithmetic result stands for (0.30000000000000004 is 0.3).
double decimalValue(double value)
{
    if (!std::isfinite(value) || (std::fabs(value) < 9e15 && std::floor(value) == value))
        return value;
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    double result = value;
    std::from_chars(buf, written.ptr, result);
    return result;
}

// What each registered function knows: its connection and a flag that
// chooses between two twin functions (CEIL/FLOOR, UPPER/LOWER, ...).
struct FnData {
    SqliteConnection* conn;
    bool flag;
};

SqliteConnection& connOf(sqlite3_context* ctx)
{
    return *static_cast<FnData*>(sqlite3_user_data(ctx))->conn;
}

bool flagOf(sqlite3_context* ctx)
{
    return static_cast<FnData*>(sqlite3_user_data(ctx))->flag;
}

// Longest text the host gives: 4,000 characters in a statement, 32,767
// inside a block.
int textLimit(sqlite3_context* ctx)
{
    return connOf(ctx).state().inBlock ? 32767 : 4000;
}

void raise(sqlite3_context* ctx, const QString& message)
{
    const QByteArray m = message.toUtf8();
    sqlite3_result_error(ctx, m.constData(), int(m.size()));
}

// Day counts the host's DATE can hold: 01/01/0001 to 31/12/9999.
bool dayCountInRange(double d)
{
    return std::isfinite(d) && d >= -693593.0 && d < 2958466.0;
}

const char* const kYearOutOfRange = "ORA-01841: (full) year must be between -4713 and +9999, and not be 0";
const char* const kDateFormatUnknown = "ORA-01821: date format not recognized";

bool isNumeric(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString text(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);  // no empty text on the host database
        return;
    }
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultUtf8(sqlite3_context* ctx, std::string_view s)
{
    if (s.empty()) {
        sqlite3_result_null(ctx);  // no empty text on the host database
        return;
    }
    sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
}

std::string_view utf8Of(sqlite3_value* v)
{
    const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return t ? std::string_view(t, size_t(sqlite3_value_bytes(v))) : std::string_view();
}

void resultNumber(sqlite3_context* ctx, double d)
{
    if (std::floor(d) == d && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, static_cast<long long>(d));
    else
        sqlite3_result_double(ctx, d);
}

// The session's decimal character and group separator (NLS numeric characters).
QChar decimalCharacter(sqlite3_context* ctx)
{
    const QString& chars = connOf(ctx).state().nlsNumericCharacters;
    return chars.isEmpty() ? QChar(u'.') : chars[0];
}

QChar groupSeparator(sqlite3_context* ctx)
{
    const QString& chars = connOf(ctx).state().nlsNumericCharacters;
    return chars.size() < 2 ? QChar(u',') : chars[1];
}

// A number as the host writes it in a text (TO_CHAR without a format, and
// every number used as a text): no needless zero before the decimal point,
// the session's decimal character.
QString numberAsText(sqlite3_context* ctx, double v)
{
    QString s = numberToText(v);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    if (const QChar decimal = decimalCharacter(ctx); decimal != u'.')
        s.replace(u'.', decimal);
    return s;
}

// A number read from a text as TO_NUMBER reads it. Without a format: the
// session's decimal character, an optional sign and exponent. With one (9,
// 0, '.', D, ',', G, $, MI, FM): as many digits as the format holds on each
// side of its decimal mark, group separators where the format has them.
bool readNumber(const QString& written, const QString& format, QChar decimal, QChar group, double* out)
{
    QString t = written.trimmed();
    bool ok = false;
    if (format.isEmpty()) {
        if (decimal != u'.' && t.contains(u'.'))
            return false;
        for (const QChar ch : std::as_const(t))
            if (!(ch.isDigit() || ch == decimal || ch == u'-' || ch == u'+' || ch == u'e' || ch == u'E'))
                return false;
        t.replace(decimal, u'.');
        *out = t.toDouble(&ok);
        return ok && std::isfinite(*out);
    }
    QString f = format.toUpper();
    if (f.startsWith(QLatin1String("FM")))
        f = f.mid(2);
    const int mark = int(f.indexOf(QRegularExpression(QStringLiteral("[.D]"))));
    const QChar point = mark < 0 ? QChar() : f[mark] == u'D' ? decimal : QChar(u'.');
    int intSlots = 0, fracSlots = 0;
    for (int i = 0; i < f.size(); ++i)
        if (f[i] == u'9' || f[i] == u'0')
            ++(mark >= 0 && i > mark ? fracSlots : intSlots);
    bool negative = false;
    if (f.endsWith(QLatin1String("MI")) && t.endsWith(u'-')) {
        negative = true;
        t.chop(1);
    } else if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t.remove(0, 1);
    }
    if (f.contains(u'$') && t.startsWith(u'$'))
        t.remove(0, 1);
    const bool groups = f.contains(u'G'), commas = f.contains(u',');
    QString whole, fraction;
    bool pastPoint = false;
    for (const QChar ch : std::as_const(t)) {
        if (ch.isDigit())
            (pastPoint ? fraction : whole) += ch;
        else if (!pastPoint && !point.isNull() && ch == point)
            pastPoint = true;
        else if (pastPoint || !((groups && ch == group) || (commas && ch == u',')))
            return false;
    }
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > intSlots || fraction.size() > fracSlots)
        return false;
    const double v = (whole.isEmpty() ? QStringLiteral("0") : whole).append(u'.').append(fraction).toDouble(&ok);
    *out = negative ? -v : v;
    return ok;
}

void invalidNumber(sqlite3_context* ctx)
{
    sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
}

// Numeric value of an argument: numbers as they are, texts parsed.
bool numberOf(sqlite3_value* v, double* out)
{
    if (isNumeric(v)) {
        *out = sqlite3_value_double(v);
        return true;
    }
    bool ok = false;
    *out = text(v).trimmed().toDouble(&ok);
    return ok;
}

// Two values equal for DECODE: NULL matches NULL; numbers compare as numbers.
bool decodeEqual(sqlite3_value* a, sqlite3_value* b)
{
    const bool an = sqlite3_value_type(a) == SQLITE_NULL, bn = sqlite3_value_type(b) == SQLITE_NULL;
    if (an || bn)
        return an && bn;
    if (isNumeric(a) || isNumeric(b)) {
        double x, y;
        if (numberOf(a, &x) && numberOf(b, &y))
            return x == y;
        return false;
    }
    return text(a) == text(b);
}

int compareValues(sqlite3_value* a, sqlite3_value* b, bool numeric)
{
    if (numeric) {
        double x = 0, y = 0;
        numberOf(a, &x);
        numberOf(b, &y);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(text(a), text(b), Qt::CaseSensitive);
}

// ---------------------------------------------------------------- the functions

void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 3) {
        sqlite3_result_error(ctx, "ORA-00938: not enough arguments for function", -1);
        return;
    }
    int i = 1;
    for (; i + 1 < argc; i += 2)
        if (decodeEqual(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    if (i < argc)
        sqlite3_result_value(ctx, argv[i]);
    else
        sqlite3_result_null(ctx);
}

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[2] : argv[1]);
}

// The digits argument of ROUND and TRUNC, cut to a whole number.
int digitsOf(sqlite3_value* v)
{
    const double d = std::trunc(sqlite3_value_double(v));
    return int(std::clamp(d, -1000.0, 1000.0));
}

enum class DateUnit { Invalid, Minute, Hour, Day, Week, Month, Quarter, Year };

// The unit of a TRUNC/ROUND date format; Invalid for a format the host
// does not know.
DateUnit dateUnit(const QString& fmt)
{
    const QString f = fmt.trimmed().toUpper();
    if (f == QLatin1String("MI"))
        return DateUnit::Minute;
    if (f == QLatin1String("HH") || f == QLatin1String("HH12") || f == QLatin1String("HH24"))
        return DateUnit::Hour;
    if (f == QLatin1String("DD") || f == QLatin1String("DDD") || f == QLatin1String("J"))
        return DateUnit::Day;
    if (f == QLatin1String("DAY") || f == QLatin1String("DY") || f == QLatin1String("D"))
        return DateUnit::Week;
    if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH") || f == QLatin1String("RM"))
        return DateUnit::Month;
    if (f == QLatin1String("Q"))
        return DateUnit::Quarter;
    static const char* const years[] = {"YYYY", "SYYYY", "YYY", "YY", "Y", "YEAR", "SYEAR", "RRRR", "RR"};
    for (const char* y : years)
        if (f == QLatin1String(y))
            return DateUnit::Year;
    return DateUnit::Invalid;
}

// Start of the unit holding `day`.
double truncDate(double day, DateUnit unit)
{
    CivilTime c = civilFromDayCount(day);
    c.msec = 0;
    switch (unit) {
    case DateUnit::Minute:
        c.second = 0;
        return dayCountFromCivil(c);
    case DateUnit::Hour:
        c.second = c.minute = 0;
        return dayCountFromCivil(c);
    default:
        break;
    }
    c.second = c.minute = c.hour = 0;
    if (unit == DateUnit::Month)
        c.day = 1;
    else if (unit == DateUnit::Quarter)
        c.day = 1, c.month = (c.month - 1) / 3 * 3 + 1;
    else if (unit == DateUnit::Year)
        c.day = c.month = 1;
    double d = dayCountFromCivil(c);
    if (unit == DateUnit::Week)  // weeks start on Sunday
        d -= QDate(c.year, c.month, c.day).dayOfWeek() % 7;
    return d;
}

// The unit's start nearest to `day`, halves going up, as the host rounds.
double roundDate(double day, DateUnit unit)
{
    const double start = truncDate(day, unit);
    CivilTime c = civilFromDayCount(start);
    double next = start;
    switch (unit) {
    case DateUnit::Minute: next = start + 1.0 / 1440; break;
    case DateUnit::Hour: next = start + 1.0 / 24; break;
    case DateUnit::Day: next = start + 1; break;
    case DateUnit::Week: next = start + 7; break;
    case DateUnit::Month:
    case DateUnit::Quarter:
    case DateUnit::Year: {
        // Months and quarters round up from the 16th day of their middle
        // month, years from July.
        const CivilTime now = civilFromDayCount(day);
        int months = unit == DateUnit::Month ? 1 : (unit == DateUnit::Quarter ? 3 : 12);
        CivilTime n = c;
        n.month += months;
        while (n.month > 12)
            n.month -= 12, ++n.year;
        next = dayCountFromCivil(n);
        bool up = false;
        if (unit == DateUnit::Month)
            up = now.day >= 16;
        else if (unit == DateUnit::Quarter)
            up = (now.month - c.month) > 1 || ((now.month - c.month) == 1 && now.day >= 16);
        else
            up = now.month >= 7;
        return up ? next : start;
    }
    default: break;
    }
    return day - start >= (next - start) / 2 ? next : start;
}

// ROUND and TRUNC: of a number to `digits` places, or of a date (a text
// second argument) to a unit of the calendar.
template <double (*ofDate)(double, DateUnit), double (*ofNumber)(double, int)>
void fnRoundOrTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        const DateUnit unit = dateUnit(text(argv[1]));
        if (unit == DateUnit::Invalid)
            return sqlite3_result_error(ctx, kDateFormatUnknown, -1);
        if (!dayCountInRange(v))
            return sqlite3_result_error(ctx, kYearOutOfRange, -1);
        return sqlite3_result_double(ctx, ofDate(v, unit));
    }
    const int digits = argc > 1 ? digitsOf(argv[1]) : 0;
    resultNumber(ctx, ofNumber(v, digits));
}

const auto fnRound = fnRoundOrTrunc<roundDate, oracleRound>;
const auto fnTrunc = fnRoundOrTrunc<truncDate, oracleTrunc>;

void fnFloorCeil(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    const bool ceil = flagOf(ctx);
    resultNumber(ctx, ceil ? std::ceil(oracleRound(v, 12)) : std::floor(oracleRound(v, 12)));
}

void fnMod(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double m, n;
    if (!numberOf(argv[0], &m) || !numberOf(argv[1], &n))
        return invalidNumber(ctx);
    resultNumber(ctx, n == 0 ? m : oracleRound(m - n * oracleTrunc(m / n, 0), 12));
}

bool isDateFormat(const QString& fmt)
{
    return !fmt.contains(u'9') && !fmt.contains(u'0');
}

bool dateMaskKnown(const QString& format);

// A TO_CHAR format read once per statement when it is a constant: whether
// it writes a date and whether the host knows each of its elements.
struct ToCharFormat {
    QString text;
    std::string utf8;
    bool date;
    bool known;
};

void appendDate(std::string& out, double dayCount, std::string_view format, bool pt);
bool isPortuguese(const QString& dateLanguage);

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* conn = &connOf(ctx);
    const bool numberOnly = flagOf(ctx);  // the argument is known to be a number
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        if (isNumeric(argv[0]))
            resultText(ctx, numberAsText(ctx, sqlite3_value_double(argv[0])));
        else
            sqlite3_result_value(ctx, argv[0]);
        return;
    }
    std::unique_ptr<ToCharFormat> fresh;
    auto* fmt = static_cast<const ToCharFormat*>(sqlite3_get_auxdata(ctx, 1));
    if (!fmt) {
        const QString text = db::text(argv[1]);
        const bool date = isDateFormat(text);
        fresh = std::make_unique<ToCharFormat>(
            ToCharFormat{text, text.toStdString(), date, date && dateMaskKnown(text)});
        fmt = fresh.get();
    }
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    if (fmt->date) {
        if (numberOnly)
            return sqlite3_result_error(ctx, "ORA-01481: invalid number format model", -1);
        if (!fmt->known)
            return sqlite3_result_error(ctx, kDateFormatUnknown, -1);
        if (!dayCountInRange(v))
            return sqlite3_result_error(ctx, kYearOutOfRange, -1);
        std::string out;
        appendDate(out, v, fmt->utf8, isPortuguese(conn->state().dateLanguage));
        resultUtf8(ctx, out);
    } else {
        resultText(ctx, formatNumber(v, fmt->text, decimalCharacter(ctx), groupSeparator(ctx)));
    }
    // Kept for the next rows while the format is a constant of the statement.
    if (fresh)
        sqlite3_set_auxdata(ctx, 1, fresh.release(), [](void* p) { delete static_cast<ToCharFormat*>(p); });
}

// TO_NUMBER(text [, format]): a text read with the session's decimal
// character, or by a number format (see readNumber).
void fnToNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(argv[0]) && argc == 1)
        return resultNumber(ctx, sqlite3_value_double(argv[0]));
    double v;
    const QString written = isNumeric(argv[0]) ? numberAsText(ctx, sqlite3_value_double(argv[0])) : text(argv[0]);
    if (!readNumber(written, argc > 1 ? text(argv[1]) : QString(), decimalCharacter(ctx), groupSeparator(ctx), &v))
        return invalidNumber(ctx);
    resultNumber(ctx, v);
}

// Parses a date text by a format of DD, MM, MON, YYYY/RRRR, YY/RR, HH24/HH,
// MI, SS. Returns the host's error for a text that does not fit, or null.
const char* parseDate(const QString& s, const QString& fmt, const QString& lang, double* out)
{
    CivilTime c;
    c.year = QDate::currentDate().year();
    c.month = QDate::currentDate().month();
    c.day = 1;
    int si = 0;
    const QString f = fmt.toUpper();
    const char* failure = nullptr;
    auto readInt = [&](int maxLen, int* value) {
        int len = 0, v = 0;
        while (si < s.size() && len < maxLen && s[si].isDigit()) {
            v = v * 10 + s[si].digitValue();
            ++si;
            ++len;
        }
        *value = v;
        if (len == 0)
            failure = si >= s.size() ? "ORA-01840: input value not long enough for date format"
                                     : "ORA-01858: a non-numeric character was found where a numeric was expected";
        return len > 0;
    };
    bool twelveHour = false, pm = false;
    // A text that ends where only time fields remain leaves them at zero.
    static const QRegularExpression timeOnly(QStringLiteral("^(?:HH24|HH12|HH|MI|SS|AM|PM|[^A-Z0-9])*$"));
    for (int fi = 0; fi < f.size();) {
        auto at = [&](const char* tok) { return f.mid(fi, int(strlen(tok))) == QLatin1String(tok); };
        if (si >= s.size() && timeOnly.match(QStringView(f).mid(fi)).hasMatch())
            break;
        if (at("YYYY") || at("RRRR")) {
            if (!readInt(4, &c.year))
                return failure;
            fi += 4;
        } else if (at("YY") || at("RR")) {
            int y;
            if (!readInt(2, &y))
                return failure;
            c.year = y < 50 ? 2000 + y : 1900 + y;
            fi += 2;
        } else if (at("MONTH") || at("MON")) {
            const QStringList pt = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
            const QStringList en = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
            const QString name = s.mid(si, 3).toUpper();
            const int m = (lang.contains(QLatin1String("PORTUGUESE")) ? pt : en).indexOf(name);
            if (m < 0)
                return "ORA-01843: not a valid month";
            c.month = m + 1;
            si += 3;
            while (at("MONTH") && si < s.size() && s[si].isLetter())
                ++si;
            fi += at("MONTH") ? 5 : 3;
        } else if (at("MM")) {
            if (!readInt(2, &c.month))
                return failure;
            fi += 2;
        } else if (at("DD")) {
            if (!readInt(2, &c.day))
                return failure;
            fi += 2;
        } else if (at("HH24") || at("HH12") || at("HH")) {
            if (!readInt(2, &c.hour))
                return failure;
            twelveHour = !at("HH24");
            fi += at("HH") && !at("HH24") && !at("HH12") ? 2 : 4;
        } else if (at("AM") || at("PM")) {
            const QString marker = s.mid(si, 2).toUpper();
            if (marker != QLatin1String("AM") && marker != QLatin1String("PM"))
                return "ORA-01855: AM/A.M. or PM/P.M. required";
            pm = marker == QLatin1String("PM");
            si += 2;
            fi += 2;
        } else if (at("MI")) {
            if (!readInt(2, &c.minute))
                return failure;
            fi += 2;
        } else if (at("SS")) {
            if (!readInt(2, &c.second))
                return failure;
            fi += 2;
        } else if (f[fi].isLetter()) {
            return kDateFormatUnknown;
        } else {
            if (si < s.size() && !s[si].isLetterOrNumber())
                ++si;
            ++fi;
        }
    }
    if (si != s.size())
        return "ORA-01830: date format picture ends before converting entire input string";
    if (c.year == 0)
        return kYearOutOfRange;
    if (c.month < 1 || c.month > 12)
        return "ORA-01843: not a valid month";
    if (c.day < 1 || c.day > 31)
        return "ORA-01847: day of month must be between 1 and last day of month";
    if (!QDate::isValid(c.year, c.month, c.day))
        return "ORA-01839: date not valid for month specified";
    if (twelveHour) {
        if (c.hour < 1 || c.hour > 12)
            return "ORA-01849: hour must be between 1 and 12";
        c.hour = c.hour % 12 + (pm ? 12 : 0);
    }
    if (c.hour > 23)
        return "ORA-01850: hour must be between 0 and 23";
    if (c.minute > 59)
        return "ORA-01851: minutes must be between 0 and 59";
    if (c.second > 59)
        return "ORA-01852: seconds must be between 0 and 59";
    *out = dayCountFromCivil(c);
    return nullptr;
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (isNumeric(argv[0])) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    auto* conn = &connOf(ctx);
    const QString fmt = argc > 1 ? text(argv[1]) : conn->state().nlsDateFormat;
    double d;
    if (const char* failure = parseDate(text(argv[0]).trimmed(), fmt, conn->state().dateLanguage, &d))
        return sqlite3_result_error(ctx, failure, -1);
    sqlite3_result_double(ctx, d);
}

// A value where the host expects a date: a text is read by the session's
// date format; numbers (day counts) pass.
void fnAsDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    fnToDate(ctx, 1, argv);
}

// A date where the host expects a text: written by the session's date format.
void fnDateText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (!isNumeric(argv[0]))
        return sqlite3_result_value(ctx, argv[0]);
    const double v = sqlite3_value_double(argv[0]);
    if (!dayCountInRange(v))
        return sqlite3_result_error(ctx, kYearOutOfRange, -1);
    SqliteConnection& conn = connOf(ctx);
    resultText(ctx, formatDate(v, conn.state().nlsDateFormat, conn.state().dateLanguage));
}

// Date arithmetic's result: within the host's calendar or an error.
void fnCheckedDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (isNumeric(argv[0]) && !dayCountInRange(sqlite3_value_double(argv[0])))
        return sqlite3_result_error(ctx, kYearOutOfRange, -1);
    sqlite3_result_value(ctx, argv[0]);
}

// The right operand of '/': a zero divisor is an error on the host database.
void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    if (v == 0.0)
        return sqlite3_result_error(ctx, "ORA-01476: divisor is equal to zero", -1);
    sqlite3_result_double(ctx, v);  // a real divisor makes the division exact
}

// ROWNUM of a query block: in its filter the number the row would get,
// elsewhere the number it got.
void fnRownum(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const long long passed = connOf(ctx).state().rownumCounts.value(sqlite3_value_int(argv[0]));
    sqlite3_result_int64(ctx, passed + (sqlite3_value_int(argv[1]) ? 1 : 0));
}

// The block's filter: counts the rows that pass it.
void fnRownumPass(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const bool pass = sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_int(argv[1]) != 0;
    if (pass)
        ++connOf(ctx).state().rownumCounts[sqlite3_value_int(argv[0])];
    sqlite3_result_int(ctx, pass ? 1 : 0);
}

// Schema and name of a sequence written "SCHEMA.NAME" or "NAME".
std::pair<QString, QString> sequenceName(SqliteConnection& conn, const QString& written)
{
    const QString schema = written.contains(u'.') ? written.section(u'.', 0, 0)
                                                  : conn.schemas().value(0, QStringLiteral("MAIN")).toUpper();
    return {schema, written.section(u'.', -1)};
}

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqliteConnection& conn = connOf(ctx);
    const auto [schema, name] = sequenceName(conn, text(argv[0]));
    const QString key = schema + u'.' + name;
    sqlite3* db = conn.raw();
    const QString table = QStringLiteral("\"%1\".VELOR_SEQUENCE").arg(schema.toLower());
    const QByteArray n = name.toUtf8();
    sqlite3_stmt* st = nullptr;
    const QByteArray read = QStringLiteral("SELECT NEXT_VALUE, INCREMENT_BY, MIN_VALUE, MAX_VALUE FROM %1 WHERE NAME = ?1")
                                .arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, read.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return sqlite3_result_error(ctx, "ORA-02289: sequence does not exist", -1);
    }
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_ROW) {
        sqlite3_finalize(st);
        return sqlite3_result_error(ctx, "ORA-02289: sequence does not exist", -1);
    }
    const long long value = sqlite3_column_int64(st, 0), increment = sqlite3_column_int64(st, 1);
    const bool hasMin = sqlite3_column_type(st, 2) != SQLITE_NULL, hasMax = sqlite3_column_type(st, 3) != SQLITE_NULL;
    const long long minValue = sqlite3_column_int64(st, 2), maxValue = sqlite3_column_int64(st, 3);
    sqlite3_finalize(st);
    if ((hasMax && value > maxValue) || (hasMin && value < minValue))
        return raise(ctx, QStringLiteral("ORA-08004: sequence %1.NEXTVAL %2 and cannot be instantiated")
                              .arg(name, increment > 0 ? QStringLiteral("exceeds MAXVALUE") : QStringLiteral("goes below MINVALUE")));
    const QByteArray write = QStringLiteral("UPDATE %1 SET NEXT_VALUE = NEXT_VALUE + INCREMENT_BY WHERE NAME = ?1")
                                 .arg(table).toUtf8();
    if (sqlite3_prepare_v2(db, write.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return raise(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    }
    sqlite3_bind_text(st, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        return raise(ctx, QString::fromUtf8(sqlite3_errmsg(db)));
    conn.state().sequenceValues.insert(key, value);
    sqlite3_result_int64(ctx, value);
}

void fnCurrval(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    SqliteConnection& conn = connOf(ctx);
    const auto [schema, name] = sequenceName(conn, text(argv[0]));
    const auto it = conn.state().sequenceValues.constFind(schema + u'.' + name);
    if (it == conn.state().sequenceValues.constEnd())
        return raise(ctx, QStringLiteral("ORA-08002: sequence %1.CURRVAL is not yet defined in this session").arg(name));
    sqlite3_result_int64(ctx, *it);
}

// Months from d2 to d1: whole when both fall on the same day of the month
// or both on a month's last day, otherwise with the days over 31.
void fnMonthsBetween(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double d1, d2;
    if (!numberOf(argv[0], &d1) || !numberOf(argv[1], &d2))
        return invalidNumber(ctx);
    if (!dayCountInRange(d1) || !dayCountInRange(d2))
        return sqlite3_result_error(ctx, kYearOutOfRange, -1);
    const CivilTime a = civilFromDayCount(d1), b = civilFromDayCount(d2);
    const double months = (a.year - b.year) * 12.0 + (a.month - b.month);
    const bool lastA = a.day == QDate(a.year, a.month, 1).daysInMonth();
    const bool lastB = b.day == QDate(b.year, b.month, 1).daysInMonth();
    if (a.day == b.day || (lastA && lastB))
        return resultNumber(ctx, months);
    const double fa = d1 - std::floor(d1), fb = d2 - std::floor(d2);
    resultNumber(ctx, oracleRound(months + ((a.day + fa) - (b.day + fb)) / 31.0, 14));
}

void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const std::string_view in = utf8Of(argv[0]);
    if (!std::all_of(in.begin(), in.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return resultText(ctx, initCap(text(argv[0])));
    // ASCII, the usual case: letters and digits start or continue a word.
    std::string out(in);
    bool start = true;
    for (char& ch : out) {
        const bool lower = ch >= 'a' && ch <= 'z', upper = ch >= 'A' && ch <= 'Z', digit = ch >= '0' && ch <= '9';
        if (lower || upper || digit) {
            if (start && lower)
                ch = static_cast<char>(ch - 32);
            else if (!start && upper)
                ch = static_cast<char>(ch + 32);
            start = false;
        } else {
            start = true;
        }
    }
    resultUtf8(ctx, out);
}

void fnUpperLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const bool upper = flagOf(ctx);
    resultText(ctx, upper ? text(argv[0]).toUpper() : text(argv[0]).toLower());
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    long long pos = std::llround(oracleTrunc(sqlite3_value_double(argv[1]), 0));
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = s.size() + pos + 1;
    if (pos < 1 || pos > s.size())
        return sqlite3_result_null(ctx);
    if (argc > 2) {
        const double len = oracleTrunc(sqlite3_value_double(argv[2]), 0);
        if (len < 1)
            return sqlite3_result_null(ctx);
        return resultText(ctx, s.mid(pos - 1, qsizetype(std::min<double>(len, s.size()))));
    }
    resultText(ctx, s.mid(pos - 1));
}

void fnInstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const QString s = text(argv[0]), sub = text(argv[1]);
    const int pos = argc > 2 ? sqlite3_value_int(argv[2]) : 1;
    int occ = argc > 3 ? sqlite3_value_int(argv[3]) : 1;
    if (pos == 0 || occ < 1)
        return sqlite3_result_int(ctx, 0);
    int found = -1;
    if (pos > 0) {
        int from = pos - 1;
        while (occ-- > 0 && (found = int(s.indexOf(sub, from))) >= 0)
            from = found + 1;
    } else {
        int from = int(s.size()) + pos;
        while (occ-- > 0 && from >= 0 && (found = int(s.lastIndexOf(sub, from))) >= 0)
            from = found - 1;
    }
    sqlite3_result_int(ctx, found < 0 ? 0 : found + 1);
}

void fnPad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const bool left = flagOf(ctx);
    const QString s = isNumeric(argv[0]) ? numberAsText(ctx, sqlite3_value_double(argv[0])) : text(argv[0]);
    double length;
    if (!numberOf(argv[1], &length))
        return invalidNumber(ctx);
    // The result never grows past the longest text the host gives.
    const int n = int(std::min(std::trunc(length), double(textLimit(ctx))));
    const QString pad = argc > 2 ? text(argv[2]) : QStringLiteral(" ");
    if (n <= 0 || pad.isEmpty())
        return sqlite3_result_null(ctx);
    if (s.size() >= n)
        return resultText(ctx, s.left(n));
    QString fill;
    fill.reserve(n);
    while (fill.size() < n - s.size())
        fill += pad;
    fill.truncate(n - s.size());
    resultText(ctx, left ? fill + s : s + fill);
}

// A value where a text is read: numbers as the host writes them.
QString textOf(sqlite3_context* ctx, sqlite3_value* v)
{
    return isNumeric(v) ? numberAsText(ctx, sqlite3_value_double(v)) : text(v);
}

// Characters counted as the host counts them: one per code point.
void fnLength(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (isNumeric(argv[0]))
        return sqlite3_result_int64(ctx, numberAsText(ctx, sqlite3_value_double(argv[0])).size());
    long long n = 0;
    for (const char ch : utf8Of(argv[0]))
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    if (n == 0)
        return sqlite3_result_null(ctx);  // the empty text is NULL
    sqlite3_result_int64(ctx, n);
}

// REPLACE: a NULL or missing replacement removes the search text; a NULL
// search leaves the text as it is.
void fnReplace(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    QString s = textOf(ctx, argv[0]);
    const QString search = sqlite3_value_type(argv[1]) == SQLITE_NULL ? QString() : textOf(ctx, argv[1]);
    if (search.isEmpty())
        return resultText(ctx, s);
    const QString with = argc > 2 && sqlite3_value_type(argv[2]) != SQLITE_NULL ? textOf(ctx, argv[2]) : QString();
    resultText(ctx, s.replace(search, with));
}

enum class TrimSide { Leading, Trailing, Both };

QString trimSet(const QString& s, const QString& set, TrimSide side)
{
    qsizetype from = 0, to = s.size();
    if (side != TrimSide::Trailing)
        while (from < to && set.contains(s[from]))
            ++from;
    if (side != TrimSide::Leading)
        while (to > from && set.contains(s[to - 1]))
            --to;
    return s.mid(from, to - from);
}

// LTRIM (flag) and RTRIM: the set defaults to a blank.
void fnSideTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const QString set = argc > 1 ? textOf(ctx, argv[1]) : QStringLiteral(" ");
    resultText(ctx, trimSet(textOf(ctx, argv[0]), set, flagOf(ctx) ? TrimSide::Leading : TrimSide::Trailing));
}

void fnTrim(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc != 1)  // the host's TRIM takes a second value only as "c FROM s"
        return sqlite3_result_error(ctx, "ORA-00907: missing right parenthesis", -1);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, trimSet(textOf(ctx, argv[0]), QStringLiteral(" "), TrimSide::Both));
}

// TRIM([LEADING|TRAILING|BOTH] [c] FROM s) as VELOR_TRIM(side, c, s), side
// being 'L', 'T' or 'B'.
void fnTrimFrom(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL || sqlite3_value_type(argv[2]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString c = textOf(ctx, argv[1]);
    if (c.size() != 1)
        return sqlite3_result_error(ctx, "ORA-30001: trim set should have only one character", -1);
    const QString side = text(argv[0]);
    resultText(ctx, trimSet(textOf(ctx, argv[2]), c,
                            side == QLatin1String("L")   ? TrimSide::Leading
                            : side == QLatin1String("T") ? TrimSide::Trailing
                                                         : TrimSide::Both));
}

// TRANSLATE: each character of the first set becomes the one at its place
// in the second, or goes when the second is shorter.
void fnTranslate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const QString s = textOf(ctx, argv[0]), from = textOf(ctx, argv[1]), to = textOf(ctx, argv[2]);
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        const qsizetype k = from.indexOf(c);
        if (k < 0)
            out += c;
        else if (k < to.size())
            out += to[k];
    }
    resultText(ctx, out);
}

// ASCII and CHR work on character codes (Latin-1 codes for the accented
// letters of Portuguese).
void fnAscii(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const QString s = textOf(ctx, argv[0]);
    if (s.isEmpty())
        return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, s.first(s[0].isHighSurrogate() && s.size() > 1 ? 2 : 1).toUcs4().value(0));
}

void fnChr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    const double code = std::trunc(v);
    if (code < 1 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return sqlite3_result_error(ctx, "ORA-01722: invalid number", -1);
    const char32_t c = char32_t(code);
    resultText(ctx, QString::fromUcs4(&c, 1));
}

void fnGreatestLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 1)
        return sqlite3_result_null(ctx);
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const bool greatest = flagOf(ctx);
    const bool numeric = isNumeric(argv[0]);
    int best = 0;
    for (int i = 1; i < argc; ++i) {
        const int c = compareValues(argv[i], argv[best], numeric);
        if (greatest ? c > 0 : c < 0)
            best = i;
    }
    sqlite3_result_value(ctx, argv[best]);
}

// '||' and CONCAT: NULL is the empty text; the result has the host's limit
// (in characters, as the host's texts count them).
void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    std::string s;
    for (int i = 0; i < argc; ++i) {
        const int type = sqlite3_value_type(argv[i]);
        if (type == SQLITE_NULL)
            continue;
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(argv[i]);
            if (std::trunc(v) == v && std::fabs(v) < 1e15) {
                char b[24];
                s.append(b, std::to_chars(b, b + sizeof b, static_cast<long long>(v)).ptr);
            } else {
                s += numberAsText(ctx, v).toStdString();
            }
        } else {
            s += utf8Of(argv[i]);
        }
    }
    qsizetype units = 0;  // UTF-16 units: a character past U+FFFF counts two
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    if (units > textLimit(ctx))
        return sqlite3_result_error(ctx, "ORA-01489: result of string concatenation is too long", -1);
    resultUtf8(ctx, s);
}

int daysInMonth(int y, int m)
{
    return QDate(y, m, 1).daysInMonth();
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double day, add;
    if (!numberOf(argv[0], &day) || !numberOf(argv[1], &add))
        return invalidNumber(ctx);
    if (!dayCountInRange(day) || !std::isfinite(add) || std::fabs(add) > 200000.0)
        return sqlite3_result_error(ctx, kYearOutOfRange, -1);
    CivilTime c = civilFromDayCount(day);
    const bool lastDay = c.day == daysInMonth(c.year, c.month);
    const int months = c.year * 12 + (c.month - 1) + int(std::trunc(add));
    if (months < 12 || months >= 10000 * 12)
        return sqlite3_result_error(ctx, kYearOutOfRange, -1);
    c.year = months / 12;
    c.month = months % 12 + 1;
    const int dim = daysInMonth(c.year, c.month);
    c.day = lastDay ? dim : std::min(c.day, dim);
    sqlite3_result_double(ctx, dayCountFromCivil(c));
}

// The month's last day, at the same time of day.
void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    double day;
    if (!numberOf(argv[0], &day))
        return invalidNumber(ctx);
    if (!dayCountInRange(day))
        return sqlite3_result_error(ctx, kYearOutOfRange, -1);
    CivilTime c = civilFromDayCount(day);
    c.day = daysInMonth(c.year, c.month);
    sqlite3_result_double(ctx, dayCountFromCivil(c));
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* conn = &connOf(ctx);
    // Whole seconds, as the host database's DATE keeps them.
    sqlite3_result_double(ctx, std::round(conn->now() * 86400.0) / 86400.0);
}

// An arithmetic result as the host's decimal NUMBER gives it; integers and
// anything not a double pass unchanged.
void fnDecimal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_FLOAT)
        return sqlite3_result_value(ctx, argv[0]);
    sqlite3_result_double(ctx, decimalValue(sqlite3_value_double(argv[0])));
}

// SUM as the host's decimal NUMBER sums: whole numbers exactly (past the
// 64-bit range, as doubles), others with the rounding errors of each step
// carried along (Neumaier) and the total taken at the decimal number it
// stands for, so that a sum of money equals the amount written. A window
// function too: a frame's rows leave the sum as they entered it.
// Zeroed by SQLite before its first row.
struct DecimalSum {
    long long whole;
    double sum, carried;
    long long count;
    bool inDoubles;  // a value was not whole, or the whole sum overflowed
};

void addToSum(DecimalSum* s, double v)
{
    const double t = s->sum + v;
    s->carried += std::fabs(s->sum) >= std::fabs(v) ? (s->sum - t) + v : (v - t) + s->sum;
    s->sum = t;
}

void sumStep(DecimalSum* s, sqlite3_value* v, int sign)
{
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    s->count += sign;
    if (type == SQLITE_INTEGER && !s->inDoubles) {
        long long next = 0;
        const long long i = sqlite3_value_int64(v);
        if (!(sign > 0 ? __builtin_add_overflow(s->whole, i, &next) : __builtin_sub_overflow(s->whole, i, &next))) {
            s->whole = next;
            return;
        }
    }
    if (!s->inDoubles) {
        s->inDoubles = true;
        addToSum(s, double(s->whole));
    }
    addToSum(s, sign * sqlite3_value_double(v));
}

void fnSumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (auto* s = static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, sizeof(DecimalSum))))
        sumStep(s, argv[0], 1);
}

void fnSumInverse(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (auto* s = static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, sizeof(DecimalSum))))
        sumStep(s, argv[0], -1);
}

void fnSumValue(sqlite3_context* ctx)
{
    auto* s = static_cast<DecimalSum*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (!s->inDoubles)
        return sqlite3_result_int64(ctx, s->whole);
    sqlite3_result_double(ctx, decimalValue(s->sum + s->carried));
}

// The refusals of a column's declared size (see the connection's size
// checks): (schema, table, column, actual length, maximum) and none.
void fnValueTooLarge(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const QString message = dialect::valueTooLargeMessage(text(argv[0]), text(argv[1]), text(argv[2]),
                                                          sqlite3_value_int(argv[3]), sqlite3_value_int(argv[4]));
    raise(ctx, message);
}

void fnPrecisionExceeded(sqlite3_context* ctx, int, sqlite3_value**)
{
    raise(ctx, dialect::precisionExceededMessage());
}

void fnSign(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double v = sqlite3_value_double(argv[0]);
    sqlite3_result_int(ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
}

const char* const kMonthsEn[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                                 "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kMonthsPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                                 "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kDaysEn[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kDaysPt[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                               "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};

// Whether every letter of a date format belongs to an element the host knows
// (quoted text aside).
bool dateMaskKnown(const QString& format)
{
    static const char* const elements[] = {"FM",  "YYYY", "RRRR", "YY", "RR", "MONTH", "MON",  "MM",
                                           "DAY", "DY",   "DDD",  "DD", "D",  "HH24",  "HH12", "HH",
                                           "MI",  "SS",   "AM",   "PM", "Q",  "WW",    "W"};
    const QString up = format.toUpper();
    for (int i = 0; i < up.size();) {
        if (up[i] == u'"') {
            const int end = int(up.indexOf(u'"', i + 1));
            if (end < 0)
                return false;
            i = end + 1;
            continue;
        }
        if (!up[i].isLetter()) {
            ++i;
            continue;
        }
        int len = 0;
        for (const char* e : elements)
            if (up.mid(i, int(strlen(e))) == QLatin1String(e)) {
                len = int(strlen(e));
                break;
            }
        if (!len)
            return false;
        i += len;
    }
    return true;
}

// Characters of a UTF-8 text (continuation bytes do not count).
int utf8Length(std::string_view s)
{
    int n = 0;
    for (const char ch : s)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// The first `chars` characters of a UTF-8 text.
std::string_view utf8Left(std::string_view s, int chars)
{
    size_t i = 0;
    for (; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars-- == 0)
            break;
    return s.substr(0, i);
}

bool asciiUpper(char ch)
{
    return ch >= 'A' && ch <= 'Z';
}

// Appends an upper-case month or day name (ASCII and the Latin-1 capitals
// of the Portuguese names) in the case of the format element's letters:
// "MON" upper, "Mon" capitalised, "mon" lower.
void appendCased(std::string& out, std::string_view upperWord, std::string_view element)
{
    const bool upper = element.size() >= 2 && asciiUpper(element[0]) && asciiUpper(element[1]);
    const bool capital = !upper && !element.empty() && asciiUpper(element[0]);
    for (size_t i = 0; i < upperWord.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(upperWord[i]);
        if (!upper && !(capital && i == 0)) {
            if (ch >= 'A' && ch <= 'Z')
                ch = static_cast<unsigned char>(ch + 32);
            else if (i > 0 && static_cast<unsigned char>(upperWord[i - 1]) == 0xC3 && ch >= 0x80 && ch <= 0x9E
                     && ch != 0x97)
                ch = static_cast<unsigned char>(ch + 0x20);  // À-Þ to à-þ
        }
        out += static_cast<char>(ch);
    }
}

// Appends `dayCount` written by a date format (UTF-8) in the date language
// (Portuguese or English names).
void appendDate(std::string& out, double dayCount, std::string_view format, bool pt)
{
    const CivilTime c = civilFromDayCount(dayCount);
    const QDate date(c.year, c.month, c.day);
    const std::string_view monthName = pt ? kMonthsPt[c.month - 1] : kMonthsEn[c.month - 1];
    const std::string_view dayName = pt ? kDaysPt[date.dayOfWeek() % 7] : kDaysEn[date.dayOfWeek() % 7];
    bool fm = false;
    auto num = [&](int v, int width) {
        char b[16];
        const auto r = std::to_chars(b, b + sizeof b, v);
        if (!fm)
            for (auto len = r.ptr - b; len < width; ++len)
                out += '0';
        out.append(b, r.ptr);
    };
    auto pad = [&](size_t from, int width) {
        for (int len = utf8Length(std::string_view(out).substr(from)); len < width; ++len)
            out += ' ';
    };
    const size_t n = format.size();
    for (size_t i = 0; i < n;) {
        auto at = [&](std::string_view tok) {
            if (n - i < tok.size())
                return false;
            for (size_t k = 0; k < tok.size(); ++k) {
                char ch = format[i + k];
                if (ch >= 'a' && ch <= 'z')
                    ch = static_cast<char>(ch - 32);
                if (ch != tok[k])
                    return false;
            }
            return true;
        };
        const std::string_view el = format.substr(i, 2);
        if (format[i] == '"') {
            const size_t end = format.find('"', i + 1);
            out += format.substr(i + 1, (end == std::string_view::npos ? n : end) - i - 1);
            i = end == std::string_view::npos ? n : end + 1;
        } else if (at("FM")) {
            fm = !fm;
            i += 2;
        } else if (at("YYYY") || at("RRRR")) {
            num(c.year, 4);
            i += 4;
        } else if (at("YY") || at("RR")) {
            num(c.year % 100, 2);
            i += 2;
        } else if (at("MONTH")) {
            const size_t from = out.size();
            appendCased(out, monthName, el);
            if (!fm)
                pad(from, 9);
            i += 5;
        } else if (at("MON")) {
            appendCased(out, utf8Left(monthName, 3), el);
            i += 3;
        } else if (at("MM")) {
            num(c.month, 2);
            i += 2;
        } else if (at("DAY")) {
            const size_t from = out.size();
            appendCased(out, dayName, el);
            if (!fm)
                pad(from, pt ? 13 : 9);
            i += 3;
        } else if (at("DY")) {
            appendCased(out, utf8Left(dayName, 3), el);
            i += 2;
        } else if (at("DDD")) {
            num(date.dayOfYear(), 3);
            i += 3;
        } else if (at("DD")) {
            num(c.day, 2);
            i += 2;
        } else if (at("WW")) {  // weeks of the year from 1 January
            num((date.dayOfYear() - 1) / 7 + 1, 2);
            i += 2;
        } else if (at("W")) {  // weeks of the month from its first day
            num((c.day - 1) / 7 + 1, 1);
            i += 1;
        } else if (at("D")) {
            num(date.dayOfWeek() % 7 + 1, 1);
            i += 1;
        } else if (at("HH24")) {
            num(c.hour, 2);
            i += 4;
        } else if (at("HH12") || at("HH")) {
            num(c.hour % 12 == 0 ? 12 : c.hour % 12, 2);
            i += at("HH12") ? 4 : 2;
        } else if (at("MI")) {
            num(c.minute, 2);
            i += 2;
        } else if (at("SS")) {
            num(c.second, 2);
            i += 2;
        } else if (at("AM") || at("PM")) {
            out += c.hour < 12 ? "AM" : "PM";
            i += 2;
        } else if (at("Q")) {
            out += static_cast<char>('0' + (c.month - 1) / 3 + 1);
            i += 1;
        } else {
            out += format[i];
            ++i;
        }
    }
}

bool isPortuguese(const QString& dateLanguage)
{
    return dateLanguage.contains(QLatin1String("PORTUGUESE"), Qt::CaseInsensitive);
}

} // namespace

double oracleRound(double value, int digits)
{
    return decimalCut(value, digits, Cut::Round);
}

double oracleTrunc(double value, int digits)
{
    return decimalCut(value, digits, Cut::Trunc);
}

QString initCap(const QString& in)
{
    QString s = in.toLower();
    bool start = true;
    for (QChar& c : s) {
        if (c.isLetterOrNumber()) {
            if (start)
                c = c.toUpper();
            start = false;
        } else {
            start = true;
        }
    }
    return s;
}

QString formatNumber(double value, const QString& format, QChar decimal, QChar group)
{
    QString f = format;
    const bool fm = f.startsWith(QLatin1String("FM"), Qt::CaseInsensitive);
    if (fm)
        f = f.mid(2);
    int point = int(f.indexOf(u'.'));
    if (point < 0)
        point = int(f.indexOf(u'D', 0, Qt::CaseInsensitive));
    const QString intFmt = point < 0 ? f : f.left(point);
    const QString fracFmt = point < 0 ? QString() : f.mid(point + 1);
    int fracDigits = 0;
    for (QChar c : fracFmt)
        if (c == u'9' || c == u'0')
            ++fracDigits;
    const double r = oracleRound(value, fracDigits);
    const bool negative = r < 0;
    const QString fixed = QString::number(std::fabs(r), 'f', fracDigits);
    QString intDigits = fixed.section(u'.', 0, 0);
    const QString fracPart = fracDigits ? fixed.section(u'.', 1, 1) : QString();
    const bool zeroInt = intDigits == QLatin1String("0");
    if (zeroInt && (fracDigits > 0 || intFmt.isEmpty()))
        intDigits.clear();  // the host prints ".5", not "0.5"

    int digitSlots = 0;
    for (QChar c : intFmt)
        if (c == u'9' || c == u'0')
            ++digitSlots;
    if (intDigits.size() > digitSlots)
        return QString(format.size() + 1, u'#');
    if (zeroInt && intDigits.isEmpty() && fracDigits == 0)
        intDigits = QStringLiteral("0");

    // Leading zeros print from the first '0' of the format on.
    const int firstZero = int(intFmt.indexOf(u'0'));
    QString out;
    int digitIdx = int(intDigits.size()) - 1;
    bool leading = false;
    for (int i = int(intFmt.size()) - 1; i >= 0; --i) {
        const QChar c = intFmt[i];
        if (c == u'9' || c == u'0') {
            if (digitIdx >= 0)
                out.prepend(intDigits[digitIdx--]);
            else if (firstZero >= 0 && i >= firstZero)
                out.prepend(u'0');
            else {
                out.prepend(u' ');
                leading = true;
            }
        } else if (c == u',' || c == u'G' || c == u'g') {
            out.prepend(leading || (digitIdx < 0 && !(firstZero >= 0 && i > firstZero)) ? QChar(u' ')
                        : c == u','                                                     ? QChar(u',')
                                                                                        : group);
        } else {
            out.prepend(c);
        }
    }
    // The sign goes right before the first digit; a blank holds its place.
    int firstDigit = 0;
    while (firstDigit < out.size() && out[firstDigit] == u' ')
        ++firstDigit;
    out.insert(firstDigit, negative ? u'-' : u' ');
    if (point >= 0) {
        out += f[point] == u'.' ? QChar(u'.') : decimal;
        int k = 0;
        for (QChar c : fracFmt)
            out += (c == u'9' || c == u'0') ? fracPart[k++] : c;
    }
    if (fm)
        out = out.trimmed();
    return out;
}

QString formatDate(double dayCount, const QString& format, const QString& dateLanguage)
{
    std::string out;
    appendDate(out, dayCount, format.toUtf8().toStdString(), isPortuguese(dateLanguage));
    return QString::fromStdString(out);
}

void registerHostFunctions(SqliteConnection& conn)
{
    sqlite3* db = conn.raw();
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const bool yes = true, no = false;
    struct Def {
        const char* name;
        int argc;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        bool flag;
        bool deterministic;
    };
    const Def defs[] = {
        {"DECODE", -1, fnDecode, no, true},
        {"NVL", 2, fnNvl, no, true},
        {"NVL2", 3, fnNvl2, no, true},
        {"ROUND", 1, fnRound, no, true},
        {"ROUND", 2, fnRound, no, true},
        {"TRUNC", 1, fnTrunc, no, true},
        {"TRUNC", 2, fnTrunc, no, true},
        {"FLOOR", 1, fnFloorCeil, no, true},
        {"CEIL", 1, fnFloorCeil, yes, true},
        {"MOD", 2, fnMod, no, true},
        {"SIGN", 1, fnSign, no, true},
        {"TO_CHAR", 1, fnToChar, no, false},
        {"TO_CHAR", 2, fnToChar, no, false},
        {"VELOR_NUMBER_TO_CHAR", 2, fnToChar, yes, false},
        {"TO_NUMBER", 1, fnToNumber, no, false},
        {"TO_NUMBER", 2, fnToNumber, no, false},
        {"TO_DATE", 1, fnToDate, no, false},
        {"TO_DATE", 2, fnToDate, no, false},
        {"VELOR_AS_DATE", 1, fnAsDate, no, false},
        {"VELOR_DATE_TEXT", 1, fnDateText, no, false},
        // Not deterministic: a constant zero divisor would be evaluated once
        // before any row, and fail where the host finds no row to divide.
        {"VELOR_DIVISOR", 1, fnDivisor, no, false},
        {"VELOR_CHECKED_DATE", 1, fnCheckedDate, no, true},
        {"VELOR_ROWNUM", 2, fnRownum, no, false},
        {"VELOR_ROWNUM_PASS", 2, fnRownumPass, no, false},
        {"VELOR_NEXTVAL", 1, fnNextval, no, false},
        {"VELOR_CURRVAL", 1, fnCurrval, no, false},
        {"INITCAP", 1, fnInitcap, no, true},
        {"UPPER", 1, fnUpperLower, yes, true},
        {"LOWER", 1, fnUpperLower, no, true},
        {"SUBSTR", 2, fnSubstr, no, true},
        {"SUBSTR", 3, fnSubstr, no, true},
        {"INSTR", 2, fnInstr, no, true},
        {"INSTR", 3, fnInstr, no, true},
        {"INSTR", 4, fnInstr, no, true},
        {"LPAD", 2, fnPad, yes, false},
        {"LPAD", 3, fnPad, yes, false},
        {"RPAD", 2, fnPad, no, false},
        {"RPAD", 3, fnPad, no, false},
        {"GREATEST", -1, fnGreatestLeast, yes, true},
        {"LEAST", -1, fnGreatestLeast, no, true},
        {"CONCAT", -1, fnConcat, no, false},
        {"ADD_MONTHS", 2, fnAddMonths, no, true},
        {"LAST_DAY", 1, fnLastDay, no, true},
        {"MONTHS_BETWEEN", 2, fnMonthsBetween, no, true},
        {"SYSDATE", 0, fnSysdate, no, false},
        {"VELOR_TEXT", 1, fnToChar, no, false},
        {"LENGTH", 1, fnLength, no, true},
        {"REPLACE", 2, fnReplace, no, true},
        {"REPLACE", 3, fnReplace, no, true},
        {"LTRIM", 1, fnSideTrim, yes, true},
        {"LTRIM", 2, fnSideTrim, yes, true},
        {"RTRIM", 1, fnSideTrim, no, true},
        {"RTRIM", 2, fnSideTrim, no, true},
        {"TRIM", 1, fnTrim, no, true},
        {"TRIM", 2, fnTrim, no, true},
        {"VELOR_TRIM", 3, fnTrimFrom, no, true},
        {"TRANSLATE", 3, fnTranslate, no, true},
        {"ASCII", 1, fnAscii, no, true},
        {"CHR", 1, fnChr, no, true},
        {"VELOR_DECIMAL", 1, fnDecimal, no, true},
        {"VELOR_VALUE_TOO_LARGE", 5, fnValueTooLarge, no, false},
        {"VELOR_PRECISION_EXCEEDED", 0, fnPrecisionExceeded, no, false},
    };
    for (const Def& d : defs) {
        auto* data = new FnData{&conn, d.flag};
        const int rc = sqlite3_create_function_v2(db, d.name, d.argc, d.deterministic ? det : SQLITE_UTF8, data,
                                                  d.fn, nullptr, nullptr,
                                                  [](void* p) { delete static_cast<FnData*>(p); });
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("cannot register function ") + d.name);
    }
    if (sqlite3_create_window_function(db, "SUM", 1, det, nullptr, fnSumStep, fnSumValue, fnSumValue, fnSumInverse,
                                       nullptr)
        != SQLITE_OK)
        throw std::runtime_error("cannot register function SUM");
}

} // namespace db
