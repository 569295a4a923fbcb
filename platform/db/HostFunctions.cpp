/*
 * Implements the host dialect's SQL functions as SQLite scalar callbacks, along with the number
 * and date formatting helpers they share. registerHostFunctions binds each callback to the
 * connection's raw handle. Each callback reads its arguments as sqlite3_value and turns texts into
 * numbers with numberOf. It then writes its result through resultText or resultNumber, so empty
 * text becomes NULL and whole numbers become integers. Decimal rounding goes through decimalCut at
 * 15 significant digits, and TO_CHAR, TO_DATE and SYSDATE reach the Connection through their user
 * data for session date settings and the clock.
 */
#include "HostFunctions.h"

#include "Connection.h"
#include "DayCount.h"

#include <QDate>
#include <QStringList>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db {

// ---------------------------------------------------------------- decimal rounding

namespace {

// The host database computes in decimal. A double is taken at its first 15
// significant digits, which is the decimal number it was meant to be, and
// rounded or cut there.
enum class Cut { Round, Trunc };

// Prints |value| with 15 significant digits, keeps the digits whose weight is at least 10^-digits,
// and rebuilds the number from text. Example: 2.345 to 2 digits with Round prints
// 2.34500000000000e+00, so exp10 is 0, keep is 3 and kept is 234; the next digit 5 makes it 235,
// and 235e-2 parses to 2.35. Negative digits cut left of the point (1234 to -1 gives 1230). NaN,
// infinities and zero come back unchanged.
double decimalCut(double value, int digits, Cut how)
{
    if (!std::isfinite(value) || value == 0.0)
        return value;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: "d.dddddddddddddde[+-]XX"
    char mant[16];
    // Collects the mantissa digits and skips the point; %.14e gives 15 of them.
    int m = 0;
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            mant[m++] = *p;
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    // Digits kept: those with weight >= 10^-digits.
    const int keep = exp10 + 1 + digits;
    const bool negative = value < 0;
    // No digit survives, so the result is zero. The exception is rounding with keep 0, which looks
    // at the first digit: 0.005 to 2 digits (exp10 -3, keep 0, first digit 5) gives 0.01, while
    // 0.004 gives 0.
    if (keep <= 0) {
        if (how == Cut::Round && keep == 0 && mant[0] >= '5')
            return (negative ? -1.0 : 1.0) * std::pow(10.0, -digits);
        return 0.0;
    }
    // The value has no digits beyond the cut, so it is already exact at this precision.
    if (keep >= m)
        return value;
    long long kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (mant[i] - '0');
    // Half rounds away from zero, because the digits are those of the magnitude and the sign is
    // only put back on the text.
    if (how == Cut::Round && mant[keep] >= '5')
        ++kept;
    // kept * 10^(exp10 + 1 - keep), built from text to land on the nearest double.
    std::snprintf(buf, sizeof buf, "%s%llde%d", negative ? "-" : "", kept, exp10 + 1 - keep);
    return std::strtod(buf, nullptr);
}

bool isNumeric(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

QString text(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// Every text result goes through here, so a function whose result would be an empty string returns
// NULL instead, e.g. LOWER('') or CONCAT of NULLs.
void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx);  // no empty text on the host database
        return;
    }
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is freed on return.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

// Whole values below 9e15 in magnitude are returned as integers, so ROUND(2.5) yields the integer
// 3 rather than 3.0; other values stay floating point.
void resultNumber(sqlite3_context* ctx, double d)
{
    if (std::floor(d) == d && std::fabs(d) < 9e15)
        sqlite3_result_int64(ctx, static_cast<long long>(d));
    else
        sqlite3_result_double(ctx, d);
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
    // Two NULLs match each other, and one NULL matches nothing.
    if (an || bn)
        return an && bn;
    // When either side is a number, both are compared numerically, so text '1.0' matches integer
    // 1; a text that does not parse makes the pair unequal.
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
    // Unparseable texts count as 0 here because numberOf's result is ignored. Text comparison is
    // by code unit and case-sensitive.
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
    // Arguments after the first come in search/result pairs, and the loop stops before a lone last
    // argument, which is the default. Example: DECODE(x,1,'a',2,'b','z') with argc 6 tests argv[1]
    // and argv[3], then i is 5 and 'z' is returned if neither matched. With argc 5 no default is
    // left and the result is NULL.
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
    // The chosen argument is returned with its own value and type, with no conversion.
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[1] : argv[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_value(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? argv[2] : argv[1]);
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // A NULL number or NULL digit count gives NULL, and a text that is not a number raises
    // ORA-01722.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    resultNumber(ctx, oracleRound(v, digits));
}

// Zeroes the time fields below the format's unit. MI keeps minutes; HH, HH24 and HH12 keep hours;
// month formats move to day 1; year formats move to 1 January. Any other format, such as DD, only
// drops the time of day. Example: 15 March 10:42:30 with 'MM' gives 1 March 00:00:00.
double truncDate(double day, const QString& fmt)
{
    const QString f = fmt.trimmed().toUpper();
    CivilTime c = civilFromDayCount(day);
    c.msec = 0;
    if (f == QLatin1String("MI")) {
        c.second = 0;
    } else if (f == QLatin1String("HH") || f == QLatin1String("HH24") || f == QLatin1String("HH12")) {
        c.second = c.minute = 0;
    } else {
        c.second = c.minute = c.hour = 0;
        if (f == QLatin1String("MM") || f == QLatin1String("MON") || f == QLatin1String("MONTH"))
            c.day = 1;
        else if (f == QLatin1String("YYYY") || f == QLatin1String("RRRR") || f == QLatin1String("YEAR")
                 || f == QLatin1String("YY") || f == QLatin1String("Y"))
            c.day = c.month = 1;
    }
    return dayCountFromCivil(c);
}

void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    // A text second argument means date truncation by format, while a number means decimal digits.
    // The date result is written as a double so it is not turned into an integer by resultNumber.
    if (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        sqlite3_result_double(ctx, truncDate(v, text(argv[1])));
        return;
    }
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    resultNumber(ctx, oracleTrunc(v, digits));
}

void fnFloorCeil(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    // CEIL is registered with non-null user data and FLOOR with null.
    const bool ceil = sqlite3_user_data(ctx) != nullptr;
    // Rounding to 12 decimals first absorbs binary error: 2.9999999999999996 prints as
    // 3.00000000000000 at 15 digits and rounds to 3, so FLOOR gives 3 instead of 2.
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
    // MOD by zero returns the dividend. Otherwise the result is m - n*TRUNC(m/n), so it takes the
    // sign of m: MOD(-7,3) is -7 - 3*(-2) = -1. The final rounding to 12 decimals drops binary
    // error from fractional operands.
    resultNumber(ctx, n == 0 ? m : oracleRound(m - n * oracleTrunc(m / n, 0), 12));
}

// Any '9' or '0' marks a number format; everything else, e.g. 'DD-MON-YYYY' or 'FMDD', is treated
// as a date format.
bool isDateFormat(const QString& fmt)
{
    return !fmt.contains(u'9') && !fmt.contains(u'0');
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* conn = static_cast<Connection*>(sqlite3_user_data(ctx));
    // Without a format, numbers go through numberToText and lose the zero before the point (0.5
    // becomes '.5' and -0.5 becomes '-.5'), while texts come back unchanged.
    if (argc < 2 || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        if (isNumeric(argv[0])) {
            QString s = numberToText(sqlite3_value_double(argv[0]));
            if (s.startsWith(QLatin1String("0.")))
                s.remove(0, 1);
            else if (s.startsWith(QLatin1String("-0.")))
                s.remove(1, 1);
            resultText(ctx, s);
        } else {
            sqlite3_result_value(ctx, argv[0]);
        }
        return;
    }
    const QString fmt = text(argv[1]);
    double v;
    // With a format, the value must be numeric or parse as a number (dates qualify, since they are
    // day counts). A date format uses the session's date language for month and day names.
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    if (isDateFormat(fmt))
        resultText(ctx, formatDate(v, fmt, conn->state().dateLanguage));
    else
        resultText(ctx, formatNumber(v, fmt));
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double v;
    if (!numberOf(argv[0], &v))
        return invalidNumber(ctx);
    resultNumber(ctx, v);
}

// Parses a date text by a format of DD, MM, MON, YYYY/RRRR, YY/RR, HH24/HH, MI, SS.
bool parseDate(const QString& s, const QString& fmt, const QString& lang, double* out)
{
    // The year defaults to the current year and the month and day to 1, so a format without them
    // still names a valid date.
    CivilTime c;
    c.year = QDate::currentDate().year();
    c.month = 1;
    c.day = 1;
    int si = 0;
    const QString f = fmt.toUpper();
    auto readInt = [&](int maxLen, int* value) {
        int len = 0, v = 0;
        while (si < s.size() && len < maxLen && s[si].isDigit()) {
            v = v * 10 + s[si].digitValue();
            ++si;
            ++len;
        }
        *value = v;
        return len > 0;
    };
    // Longer tokens are tested before their prefixes: YYYY before YY, MON before MM, HH24 before
    // HH. Each numeric token reads up to its width of digits, so '5-1-2024' matches 'DD-MM-YYYY'.
    // Example: '15-JAN-24' with 'DD-MON-RR' reads day 15, skips '-', reads JAN as month 1, skips
    // '-', and reads 24 as year 2024.
    for (int fi = 0; fi < f.size();) {
        auto at = [&](const char* tok) { return f.mid(fi, int(strlen(tok))) == QLatin1String(tok); };
        if (at("YYYY") || at("RRRR")) {
            if (!readInt(4, &c.year))
                return false;
            fi += 4;
        } else if (at("YY") || at("RR")) {
            int y;
            if (!readInt(2, &y))
                return false;
            // Two-digit years pivot at 50: 24 becomes 2024 and 50 becomes 1950.
            c.year = y < 50 ? 2000 + y : 1900 + y;
            fi += 2;
        } else if (at("MON")) {
            const QString name = s.mid(si, 3).toUpper();
            const QStringList pt = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
            const QStringList en = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
            int m = (lang.contains(QLatin1String("PORTUGUESE")) ? pt : en).indexOf(name);
            if (m < 0)
                return false;
            c.month = m + 1;
            si += 3;
            fi += 3;
        } else if (at("MM")) {
            if (!readInt(2, &c.month))
                return false;
            fi += 2;
        } else if (at("DD")) {
            if (!readInt(2, &c.day))
                return false;
            fi += 2;
        } else if (at("HH24")) {
            if (!readInt(2, &c.hour))
                return false;
            fi += 4;
        } else if (at("HH")) {
            if (!readInt(2, &c.hour))
                return false;
            fi += 2;
        } else if (at("MI")) {
            if (!readInt(2, &c.minute))
                return false;
            fi += 2;
        } else if (at("SS")) {
            if (!readInt(2, &c.second))
                return false;
            fi += 2;
        } else {
            // Any other format character consumes at most one input character, and only if that
            // character is not a letter or digit; otherwise the format character is passed over
            // alone.
            if (si < s.size() && !s[si].isLetterOrNumber())
                ++si;
            ++fi;
        }
    }
    // The whole input must be consumed and the fields must form a real date and time, so trailing
    // text or 31-FEB fails.
    if (si != s.size() || !QDate::isValid(c.year, c.month, c.day) || c.hour > 23 || c.minute > 59 || c.second > 59)
        return false;
    *out = dayCountFromCivil(c);
    return true;
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // Numbers are already day counts and are passed through.
    if (isNumeric(argv[0])) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    auto* conn = static_cast<Connection*>(sqlite3_user_data(ctx));
    // Without a format, the session's NLS date format applies.
    const QString fmt = argc > 1 ? text(argv[1]) : conn->state().nlsDateFormat;
    double d;
    if (!parseDate(text(argv[0]).trimmed(), fmt, conn->state().dateLanguage, &d)) {
        sqlite3_result_error(ctx, "ORA-01861: literal does not match format string", -1);
        return;
    }
    sqlite3_result_double(ctx, d);
}

void fnInitcap(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, initCap(text(argv[0])));
}

void fnUpperLower(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // UPPER has non-null user data and LOWER has null; an empty result becomes NULL through
    // resultText.
    const bool upper = sqlite3_user_data(ctx) != nullptr;
    resultText(ctx, upper ? text(argv[0]).toUpper() : text(argv[0]).toLower());
}

void fnSubstr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Any NULL argument makes the result NULL.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const QString s = text(argv[0]);
    // The position is truncated toward zero; 0 counts as 1, and a negative position counts back
    // from the end. Example: 'ABCDE' at -2 starts at 4 and gives 'DE'.
    long long pos = std::llround(oracleTrunc(sqlite3_value_double(argv[1]), 0));
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = s.size() + pos + 1;
    // A position outside the text gives NULL, as does a length below 1.
    if (pos < 1 || pos > s.size())
        return sqlite3_result_null(ctx);
    if (argc > 2) {
        const double len = oracleTrunc(sqlite3_value_double(argv[2]), 0);
        if (len < 1)
            return sqlite3_result_null(ctx);
        // The length is capped at the text size before conversion, so a huge length cannot
        // overflow qsizetype.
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
    // A start of 0 or an occurrence below 1 finds nothing and returns 0.
    if (pos == 0 || occ < 1)
        return sqlite3_result_int(ctx, 0);
    int found = -1;
    // Searches forward from pos, and each next occurrence starts one character after the last
    // match, so overlapping matches count: INSTR('AAA','AA',1,2) is 2.
    if (pos > 0) {
        int from = pos - 1;
        while (occ-- > 0 && (found = int(s.indexOf(sub, from))) >= 0)
            from = found + 1;
    } else {
        // Negative positions search backward from index size + pos. Example:
        // INSTR('ABABA','A',-1,2) starts at index 4 and finds 4, then searches from 3 and finds 2,
        // so it returns 3.
        int from = int(s.size()) + pos;
        while (occ-- > 0 && from >= 0 && (found = int(s.lastIndexOf(sub, from))) >= 0)
            from = found - 1;
    }
    // The result is 1-based, or 0 when the requested occurrence does not exist.
    sqlite3_result_int(ctx, found < 0 ? 0 : found + 1);
}

void fnPad(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    // LPAD has non-null user data and RPAD has null; numbers are padded in their numberToText
    // form.
    const bool left = sqlite3_user_data(ctx) != nullptr;
    const QString s = isNumeric(argv[0]) ? numberToText(sqlite3_value_double(argv[0])) : text(argv[0]);
    const int n = sqlite3_value_int(argv[1]);
    const QString pad = argc > 2 ? text(argv[2]) : QStringLiteral(" ");
    // A non-positive length or an empty pad text yields NULL.
    if (n <= 0 || pad.isEmpty())
        return sqlite3_result_null(ctx);
    // A text already at least n long is cut to its first n characters for both sides, so
    // LPAD('abcd',2) is 'ab'.
    if (s.size() >= n)
        return resultText(ctx, s.left(n));
    QString fill;
    // The pad text repeats and is then cut to fit: RPAD('ab',5,'xy') builds 'xyx' and gives
    // 'abxyx'.
    while (fill.size() < n - s.size())
        fill += pad;
    fill.truncate(n - s.size());
    resultText(ctx, left ? fill + s : s + fill);
}

void fnGreatestLeast(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (argc < 1)
        return sqlite3_result_null(ctx);
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const bool greatest = sqlite3_user_data(ctx) != nullptr;
    // The first argument decides the comparison for all arguments: numeric when it is a number,
    // otherwise case-sensitive text. Ties keep the earlier argument, and the winner is returned
    // with its own type.
    const bool numeric = isNumeric(argv[0]);
    int best = 0;
    for (int i = 1; i < argc; ++i) {
        const int c = compareValues(argv[i], argv[best], numeric);
        if (greatest ? c > 0 : c < 0)
            best = i;
    }
    sqlite3_result_value(ctx, argv[best]);
}

void fnConcat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    QString s;
    // NULLs are skipped rather than propagated, and numbers use numberToText. A call whose
    // arguments are all NULL returns NULL through resultText.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            s += isNumeric(argv[i]) ? numberToText(sqlite3_value_double(argv[i])) : text(argv[i]);
    resultText(ctx, s);
}

int daysInMonth(int y, int m)
{
    return QDate(y, m, 1).daysInMonth();
}

void fnAddMonths(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // The time of day is carried over unchanged.
    CivilTime c = civilFromDayCount(sqlite3_value_double(argv[0]));
    // A date on the last day of its month stays on the last day: 29 Feb 2024 plus one month is 31
    // Mar 2024, while 31 Jan 2024 plus one month is clipped to 29 Feb 2024.
    const bool lastDay = c.day == daysInMonth(c.year, c.month);
    // Months are counted from year 0 so that adding and splitting back handles year rollover, and
    // the month argument is truncated. Example: December 2024 plus 1 gives 2024*12+11+1, which
    // splits into year 2025, month 1.
    int months = c.year * 12 + (c.month - 1) + int(oracleTrunc(sqlite3_value_double(argv[1]), 0));
    c.year = months / 12;
    c.month = months % 12 + 1;
    const int dim = daysInMonth(c.year, c.month);
    c.day = lastDay ? dim : std::min(c.day, dim);
    sqlite3_result_double(ctx, dayCountFromCivil(c));
}

void fnLastDay(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Keeps the time of day and moves to the last day of the month.
    CivilTime c = civilFromDayCount(sqlite3_value_double(argv[0]));
    c.day = daysInMonth(c.year, c.month);
    sqlite3_result_double(ctx, dayCountFromCivil(c));
}

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    auto* conn = static_cast<Connection*>(sqlite3_user_data(ctx));
    // Whole seconds, as the host database's DATE keeps them.
    sqlite3_result_double(ctx, std::round(conn->now() * 86400.0) / 86400.0);
}

// The argument is read through SQLite's own numeric conversion rather than numberOf, so no
// ORA-01722 is raised here.
void fnSign(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double v = sqlite3_value_double(argv[0]);
    sqlite3_result_int(ctx, v > 0 ? 1 : (v < 0 ? -1 : 0));
}

// Full month and weekday names used by formatDate. Weekday index 0 is Sunday, matching
// QDate::dayOfWeek() % 7.
const char* const kMonthsEn[] = {"JANUARY", "FEBRUARY", "MARCH", "APRIL", "MAY", "JUNE", "JULY",
                                 "AUGUST", "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kMonthsPt[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                                 "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kDaysEn[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kDaysPt[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                               "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};

// Upper, capitalised or lower, after the letters of the format element.
QString applyCase(const QString& word, const QString& element)
{
    // Case follows the first two letters of the element as written in the format: 'MON' gives
    // 'JAN', 'Mon' gives 'Jan', and 'mon' gives 'jan'.
    if (element.size() >= 2 && element[0].isUpper() && element[1].isUpper())
        return word.toUpper();
    if (element[0].isUpper())
        return word.left(1).toUpper() + word.mid(1).toLower();
    return word.toLower();
}

} // namespace

// Public wrappers over decimalCut, used by the SQL functions and by formatNumber.
double oracleRound(double value, int digits)
{
    return decimalCut(value, digits, Cut::Round);
}

double oracleTrunc(double value, int digits)
{
    return decimalCut(value, digits, Cut::Trunc);
}

// Zero, including -0.0, prints as '0'. Other values print with up to 15 significant digits. If
// that comes out in exponent form for a magnitude from 1e-10 up to below 1e15, the value is
// reprinted with 10 decimals and the trailing zeros and point are trimmed, so 1e-05 becomes
// '0.00001'. Outside that range the exponent form stays.
QString numberToText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Plain digits for the magnitudes of money and quantities.
        if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-10) {
            s = QString::number(value, 'f', 10);
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
    }
    return s;
}

// Lowers everything, then uppercases each letter or digit that starts the text or follows a
// non-alphanumeric character: "o'NEIL mc-dONALD" gives "O'Neil Mc-Donald".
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

// Renders value by a number format of 9, 0, '.', D, ',' and G with an optional FM prefix; other
// characters are copied. Example: -1234.5 with '9,999.99' rounds to 2 decimals, fills '1,234' from
// the right, puts '-' before the first digit and appends '.50', giving '-1,234.50'.
QString formatNumber(double value, const QString& format)
{
    QString f = format;
    const bool fm = f.startsWith(QLatin1String("FM"), Qt::CaseInsensitive);
    if (fm)
        f = f.mid(2);
    int point = int(f.indexOf(u'.'));
    // D marks the decimal point when no '.' does; the output always shows '.'.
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
    // A zero integer part is dropped when decimals follow or the format has no integer part.
    if (zeroInt && (fracDigits > 0 || intFmt.isEmpty()))
        intDigits.clear();  // the host prints ".5", not "0.5"

    int digitSlots = 0;
    for (QChar c : intFmt)
        if (c == u'9' || c == u'0')
            ++digitSlots;
    // More integer digits than slots yields a row of '#' one longer than the format: 12345 with
    // '999' gives '####'.
    if (intDigits.size() > digitSlots)
        return QString(format.size() + 1, u'#');
    // A value that rounds to a whole zero with no decimals still shows '0'.
    if (zeroInt && intDigits.isEmpty() && fracDigits == 0)
        intDigits = QStringLiteral("0");

    // Leading zeros print from the first '0' of the format on.
    const int firstZero = int(intFmt.indexOf(u'0'));
    QString out;
    int digitIdx = int(intDigits.size()) - 1;
    bool leading = false;
    // Walks the integer format right to left, taking digits from the right. A slot with no digit
    // left prints '0' at or after the format's first '0', and a blank before it.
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
            // A group separator turns blank once a blank slot lies to its right, or when no digit
            // remains to place and it is outside the zero-filled part. So 12 with '9,999' prints '
            // 12' with no stray comma.
            out.prepend(leading || (digitIdx < 0 && !(firstZero >= 0 && i > firstZero)) ? u' ' : u',');
        } else {
            out.prepend(c);
        }
    }
    // The sign goes right before the first digit; a blank holds its place.
    int firstDigit = 0;
    while (firstDigit < out.size() && out[firstDigit] == u' ')
        ++firstDigit;
    // A blank takes the sign's place for a non-negative value, so positive and negative results
    // have the same width.
    out.insert(firstDigit, negative ? u'-' : u' ');
    if (point >= 0) {
        out += u'.';
        int k = 0;
        // Fraction slots take the rounded decimals in order; other fraction characters are copied.
        for (QChar c : fracFmt)
            out += (c == u'9' || c == u'0') ? fracPart[k++] : c;
    }
    // FM removes the padding blanks at both ends.
    if (fm)
        out = out.trimmed();
    return out;
}

// Walks the format left to right, matching the longest element first: YYYY before YY, MONTH before
// MON before MM, DDD before DD before D, HH24 before HH. Unmatched characters and double-quoted
// text are copied. Example: 5 March 2024 with 'DD/MM/YYYY' gives '05/03/2024', and with 'FMDD
// Month' gives '5 March'.
QString formatDate(double dayCount, const QString& format, const QString& dateLanguage)
{
    const bool pt = dateLanguage.contains(QLatin1String("PORTUGUESE"), Qt::CaseInsensitive);
    const CivilTime c = civilFromDayCount(dayCount);
    const QDate date(c.year, c.month, c.day);
    const QString monthName = QString::fromUtf8(pt ? kMonthsPt[c.month - 1] : kMonthsEn[c.month - 1]);
    const QString dayName = QString::fromUtf8(pt ? kDaysPt[date.dayOfWeek() % 7] : kDaysEn[date.dayOfWeek() % 7]);
    bool fm = false;
    // Each FM toggles zero-padding of numbers and blank-padding of names for the elements after
    // it.
    auto num = [&](int v, int width) { return fm ? QString::number(v) : QString::number(v).rightJustified(width, u'0'); };
    QString out;
    const QString up = format.toUpper();
    for (int i = 0; i < format.size();) {
        auto at = [&](const char* tok) { return up.mid(i, int(strlen(tok))) == QLatin1String(tok); };
        const QString el = format.mid(i, 2);
        if (format[i] == u'"') {
            const int end = int(format.indexOf(u'"', i + 1));
            // An unclosed quote copies the rest of the format.
            out += format.mid(i + 1, (end < 0 ? format.size() : end) - i - 1);
            i = end < 0 ? int(format.size()) : end + 1;
        } else if (at("FM")) {
            fm = !fm;
            i += 2;
        } else if (at("YYYY") || at("RRRR")) {
            out += num(c.year, 4);
            i += 4;
        } else if (at("YY") || at("RR")) {
            out += num(c.year % 100, 2);
            i += 2;
        } else if (at("MONTH")) {
            QString n = applyCase(monthName, el);
            // Month names pad to 9 characters unless FM is on.
            out += fm ? n : n.leftJustified(9, u' ');
            i += 5;
        } else if (at("MON")) {
            out += applyCase(monthName.left(3), el);
            i += 3;
        } else if (at("MM")) {
            out += num(c.month, 2);
            i += 2;
        } else if (at("DAY")) {
            QString n = applyCase(dayName, el);
            // Day names pad to 9 characters, or 13 for Portuguese names, unless FM is on.
            out += fm ? n : n.leftJustified(pt ? 13 : 9, u' ');
            i += 3;
        } else if (at("DY")) {
            out += applyCase(dayName.left(3), el);
            i += 2;
        } else if (at("DDD")) {
            out += num(date.dayOfYear(), 3);
            i += 3;
        } else if (at("DD")) {
            out += num(c.day, 2);
            i += 2;
        } else if (at("D")) {
            // D is the day of week, with Sunday as 1.
            out += QString::number(date.dayOfWeek() % 7 + 1);
            i += 1;
        } else if (at("HH24")) {
            out += num(c.hour, 2);
            i += 4;
        } else if (at("HH12") || at("HH")) {
            // 12-hour clock: hours 0 and 12 both print as 12.
            const int h = c.hour % 12 == 0 ? 12 : c.hour % 12;
            out += num(h, 2);
            i += at("HH12") ? 4 : 2;
        } else if (at("MI")) {
            out += num(c.minute, 2);
            i += 2;
        } else if (at("SS")) {
            out += num(c.second, 2);
            i += 2;
        } else if (at("AM") || at("PM")) {
            // AM and PM print the value's own meridian, whichever of the two tokens was written.
            out += c.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            i += 2;
        } else if (at("Q")) {
            // Q is the quarter, 1 to 4.
            out += QString::number((c.month - 1) / 3 + 1);
            i += 1;
        } else {
            out += format[i];
            ++i;
        }
    }
    return out;
}

// Registers each function on the connection's SQLite handle, once per argument count it accepts;
// -1 takes any count. The address of a static int is a non-null marker that selects CEIL, UPPER,
// LPAD or GREATEST in a shared callback. TO_CHAR, TO_DATE and SYSDATE carry the Connection and are
// not marked deterministic, since they read session settings or the clock. SQLITE_DETERMINISTIC on
// the rest lets SQLite reuse their results and allows them in index expressions.
void registerHostFunctions(Connection& conn)
{
    sqlite3* db = conn.raw();
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    static int flag = 1;
    void* yes = &flag;
    struct Def {
        const char* name;
        int argc;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
        void* data;
        bool deterministic;
    };
    const Def defs[] = {
        {"DECODE", -1, fnDecode, nullptr, true},
        {"NVL", 2, fnNvl, nullptr, true},
        {"NVL2", 3, fnNvl2, nullptr, true},
        {"ROUND", 1, fnRound, nullptr, true},
        {"ROUND", 2, fnRound, nullptr, true},
        {"TRUNC", 1, fnTrunc, nullptr, true},
        {"TRUNC", 2, fnTrunc, nullptr, true},
        {"FLOOR", 1, fnFloorCeil, nullptr, true},
        {"CEIL", 1, fnFloorCeil, yes, true},
        {"MOD", 2, fnMod, nullptr, true},
        {"SIGN", 1, fnSign, nullptr, true},
        {"TO_CHAR", 1, fnToChar, &conn, false},
        {"TO_CHAR", 2, fnToChar, &conn, false},
        {"TO_NUMBER", 1, fnToNumber, nullptr, true},
        {"TO_DATE", 1, fnToDate, &conn, false},
        {"TO_DATE", 2, fnToDate, &conn, false},
        {"INITCAP", 1, fnInitcap, nullptr, true},
        {"UPPER", 1, fnUpperLower, yes, true},
        {"LOWER", 1, fnUpperLower, nullptr, true},
        {"SUBSTR", 2, fnSubstr, nullptr, true},
        {"SUBSTR", 3, fnSubstr, nullptr, true},
        {"INSTR", 2, fnInstr, nullptr, true},
        {"INSTR", 3, fnInstr, nullptr, true},
        {"INSTR", 4, fnInstr, nullptr, true},
        {"LPAD", 2, fnPad, yes, true},
        {"LPAD", 3, fnPad, yes, true},
        {"RPAD", 2, fnPad, nullptr, true},
        {"RPAD", 3, fnPad, nullptr, true},
        {"GREATEST", -1, fnGreatestLeast, yes, true},
        {"LEAST", -1, fnGreatestLeast, nullptr, true},
        {"CONCAT", -1, fnConcat, nullptr, true},
        {"ADD_MONTHS", 2, fnAddMonths, nullptr, true},
        {"LAST_DAY", 1, fnLastDay, nullptr, true},
        {"SYSDATE", 0, fnSysdate, &conn, false},
    };
    for (const Def& d : defs) {
        const int rc = sqlite3_create_function_v2(db, d.name, d.argc, d.deterministic ? det : SQLITE_UTF8, d.data,
                                                  d.fn, nullptr, nullptr, nullptr);
        // A failed registration throws std::runtime_error rather than DatabaseError, and the
        // functions registered before it stay registered.
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("cannot register function ") + d.name);
    }
}

} // namespace db
