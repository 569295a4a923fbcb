/*
 * Checks that the engines' built-in SQL functions give the host database's results. A table of
 * FunctionCase queries runs on each engine with a fixed clock, and each scalar result is turned
 * into text by shown and compared with the expected text. Month names are checked under a chosen
 * session date language. The engine's decimal ROUND and TRUNC are tested directly, first against a
 * small table and then against a digit-by-digit reference over 200000 generated values. Day-count
 * parsing and formatting are checked for a round trip.
 */
#include "EngineFixture.h"

#include "db/engine/DayCount.h"
#include "db/embedded/HostFunctions.h"

#include <QByteArray>

#include <cmath>
#include <iomanip>
#include <random>

namespace {

// One parameter of the HostFunction suite: the query is run through scalar and its single value is
// compared as text with expect.
struct FunctionCase {
    const char* sql;     // a SELECT ... FROM DUAL
    const char* expect;  // the value as text; "<null>" for NULL
};

using HostFunction = EngineCases<FunctionCase>;

// NULL becomes "<null>" so it can be told apart from an empty text. Doubles go through
// db::numberToText, so numeric results are compared in that function's format, such as "2.68" or
// "-3". Every other type uses QVariant::toString.
QString shown(const QVariant& v)
{
    if (v.isNull())
        return "<null>";
    if (v.typeId() == QMetaType::Double)
        return db::numberToText(v.toDouble());
    return v.toString();
}

// A fixed clock makes SYSDATE the same on every engine and every run; the query text is streamed
// with any failure.
TEST_P(HostFunction, GivesTheHostDatabasesResult)
{
    // 15/12/2026 10:30:00 is day 46371.4375.
    m_conn->setClock([] { return 46371.4375; });
    EXPECT_EQ(shown(scalar(param().sql)), QString(param().expect)) << param().sql;
}

// Each case gives a value the host database returns. Some follow the rule in their comment. For
// round(100 / 3000, 4) * 1000, 0.0333 times 1000 gives 33.3. For 'HH24MISSSS' at 10:30:07, SS is
// read twice, giving 10 30 07 07. In 'DDD', 15 December is day 334 + 15 = 349. For to_char(123,
// '09'), the mask is too narrow, so it is filled with #.
VELOR_CASES_ON_EACH_ENGINE(
    Edges, HostFunction,
    ::testing::Values(
        // DECODE matches NULL with NULL, compares numbers as numbers, falls back to the default
        FunctionCase{"select decode(null, null, 'n', 'x') from dual", "n"},
        FunctionCase{"select decode(2.0, 1, 'a', 2, 'b', 'c') from dual", "b"},
        FunctionCase{"select decode(5, 1, 'a') from dual", "<null>"},
        FunctionCase{"select decode(nvl(null, 0), 0, 'all', 'one') from dual", "all"},
        FunctionCase{"select nvl('', 'vazio') from dual", "vazio"},
        FunctionCase{"select nvl2(1, 'a', 'b') from dual", "a"},
        // Rounding is decimal and half away from zero; TRUNC cuts
        FunctionCase{"select round(2.675, 2) from dual", "2.68"},
        FunctionCase{"select round(-2.5) from dual", "-3"},
        FunctionCase{"select round(0.5) from dual", "1"},
        FunctionCase{"select round(100 / 3000, 4) * 1000 from dual", "33.3"},
        FunctionCase{"select round(1.23456, null) from dual", "<null>"},
        FunctionCase{"select trunc(-7.9) from dual", "-7"},
        FunctionCase{"select trunc(0.3 / 0.1) from dual", "3"},
        FunctionCase{"select trunc(12.345, 1) from dual", "12.3"},
        FunctionCase{"select 7 / 2 from dual", "3.5"},
        FunctionCase{"select mod(-7, 3) from dual", "-1"},
        FunctionCase{"select mod(7, 0) from dual", "7"},
        // Dates: TRUNC of a date, TO_CHAR in the session's date language
        FunctionCase{"select trunc(sysdate) from dual", "46371"},
        FunctionCase{"select to_char(sysdate, 'DD/MM/RRRR') from dual", "15/12/2026"},
        FunctionCase{"select to_char(sysdate, 'MM/RRRR') from dual", "12/2026"},
        FunctionCase{"select to_char(sysdate, 'mon/yyyy') from dual", "dec/2026"},
        FunctionCase{"select initcap(to_char(sysdate, 'mon/yyyy')) from dual", "Dec/2026"},
        FunctionCase{"select to_char(sysdate, 'DD/MM/YYYY HH24:MI:SS') from dual", "15/12/2026 10:30:00"},
        FunctionCase{"select to_char(null, 'DD/MM/RRRR') from dual", "<null>"},
        FunctionCase{"select to_char(trunc(sysdate, 'MM'), 'DD/MM/YYYY') from dual", "01/12/2026"},
        FunctionCase{"select to_char(to_date('29/02/2024', 'DD/MM/YYYY'), 'DD/MM/YYYY') from dual", "29/02/2024"},
        FunctionCase{"select to_char(add_months(to_date('31/01/2025','DD/MM/YYYY'), 1), 'DD/MM/YYYY') from dual",
                     "28/02/2025"},
        // Masks read element by element, whether written together, in a
        // column, with a literal or twice
        FunctionCase{"select to_char(sysdate, 'RRYY') from dual", "2626"},
        FunctionCase{"select to_char(sysdate, 'YYYYMMDD') from dual", "20261215"},
        FunctionCase{"select to_char(sysdate + 7 / 86400, 'HH24MISSSS') from dual", "10300707"},
        FunctionCase{"select to_char(sysdate, 'DDD Mon-RR') from dual", "349 Dec-26"},
        FunctionCase{"select to_char(sysdate, 'fmDD/MM \"de\" YYYY') from dual", "15/12 de 2026"},
        FunctionCase{"select to_char(sysdate, 'MON/mon') from dual", "DEC/dec"},
        FunctionCase{"select to_char(sysdate, m) from (select 'mon/RR' m from dual)", "dec/26"},
        // Numbers with masks: a blank holds the sign's place
        FunctionCase{"select to_char(5, '09') from dual", " 05"},
        FunctionCase{"select to_char(-5, '09') from dual", "-05"},
        FunctionCase{"select to_char(123, '09') from dual", "###"},
        FunctionCase{"select to_char(42, '9999') from dual", "   42"},
        FunctionCase{"select to_char(0, '9999') from dual", "    0"},
        FunctionCase{"select to_char(12.34, '9999.9') from dual", "   12.3"},
        FunctionCase{"select to_char(-12.35, '9999.9') from dual", "  -12.4"},
        FunctionCase{"select to_char(0.5, '9999.9') from dual", "     .5"},
        FunctionCase{"select to_char(0.5) from dual", ".5"},
        // Text functions, accents included
        FunctionCase{"select initcap('SÃO joão-DA silva') from dual", "São João-Da Silva"},
        FunctionCase{"select upper('ação ç') from dual", "AÇÃO Ç"},
        FunctionCase{"select lower('ÁGUA') from dual", "água"},
        FunctionCase{"select substr('abcdef', 0, 2) from dual", "ab"},
        FunctionCase{"select substr('abcdef', -3) from dual", "def"},
        FunctionCase{"select substr('abcdef', 2, 0) from dual", "<null>"},
        FunctionCase{"select substr('ação', 2, 2) from dual", "çã"},
        FunctionCase{"select instr('a,b,c', ',', 1, 2) from dual", "4"},
        FunctionCase{"select lpad('7', 3, '0') from dual", "007"},
        FunctionCase{"select greatest('SP', 'RS', 'MG') from dual", "SP"},
        FunctionCase{"select least(3, 1.5, 2) from dual", "1.5"},
        FunctionCase{"select greatest(1, null) from dual", "<null>"},
        FunctionCase{"select length('') from dual", "<null>"},
        FunctionCase{"select length('ação') from dual", "4"},
        // A number is measured, replaced in or trimmed as its TO_CHAR text
        FunctionCase{"select length(12.5) from dual", "4"},
        FunctionCase{"select length(0.5) from dual", "2"},
        FunctionCase{"select length(-0.5) from dual", "3"},
        FunctionCase{"select length(12.50) from dual", "4"},
        FunctionCase{"select length(100) from dual", "3"},
        FunctionCase{"select replace(10.50, '5', '7') from dual", "10.7"},
        FunctionCase{"select ltrim(0.5, '.') from dual", "5"},
        FunctionCase{"select replace(12345, 3, 0) from dual", "12045"},
        FunctionCase{"select translate(2026, 20, 'x') from dual", "xx6"},
        FunctionCase{"select rtrim('1.50', 0) from dual", "1.5"},
        // REPLACE: a NULL or missing replacement removes, a NULL search keeps
        FunctionCase{"select replace('abc', 'b', null) from dual", "ac"},
        FunctionCase{"select replace('abc', 'b') from dual", "ac"},
        FunctionCase{"select replace('abcb', 'b', 'xy') from dual", "axycxy"},
        FunctionCase{"select replace('abc', null, 'x') from dual", "abc"},
        FunctionCase{"select replace('abc', 'abc') from dual", "<null>"},
        FunctionCase{"select replace(null, 'a', 'b') from dual", "<null>"},
        // Trimming to nothing gives NULL; a set trims any of its characters
        FunctionCase{"select trim('  ') from dual", "<null>"},
        FunctionCase{"select rtrim('  ') from dual", "<null>"},
        FunctionCase{"select ltrim('xx', 'x') from dual", "<null>"},
        FunctionCase{"select trim(null) from dual", "<null>"},
        FunctionCase{"select trim('  a b  ') from dual", "a b"},
        FunctionCase{"select ltrim('xyxzab', 'xyz') from dual", "ab"},
        FunctionCase{"select rtrim('abxzyx', 'xyz') from dual", "ab"},
        FunctionCase{"select ltrim('ab', null) from dual", "<null>"},
        FunctionCase{"select trim(leading '0' from '00120') from dual", "120"},
        FunctionCase{"select trim(trailing '0' from '00120') from dual", "0012"},
        FunctionCase{"select trim(both '0' from '00120') from dual", "12"},
        FunctionCase{"select trim('0' from '00120') from dual", "12"},
        FunctionCase{"select trim(leading from '  a ') from dual", "a "},
        FunctionCase{"select trim(from '  a ') from dual", "a"},
        FunctionCase{"select trim('x' from 'xx') from dual", "<null>"},
        FunctionCase{"select trim(null from 'xa') from dual", "<null>"},
        FunctionCase{"select trim(leading 0 from 100) from dual", "100"},
        FunctionCase{"select trim(trailing 0 from 100) from dual", "1"},
        FunctionCase{"select trim(decode(1.5, trunc(1.5), to_char(1.5, '9999'), to_char(1.5, '9999.9'))) from dual",
                     "1.5"},
        // TRANSLATE maps character to character and drops those without a pair
        FunctionCase{"select translate('abc', 'ab', 'x') from dual", "xc"},
        FunctionCase{"select translate('abc', 'ab', '') from dual", "<null>"},
        FunctionCase{"select translate('ba', 'ab', 'x') from dual", "x"},
        FunctionCase{"select translate('b', 'ab', 'x') from dual", "<null>"},
        FunctionCase{"select translate('ação', 'çã', 'ca') from dual", "acao"},
        // Character codes
        FunctionCase{"select ascii('B') from dual", "66"},
        FunctionCase{"select ascii('Bc') from dual", "66"},
        FunctionCase{"select ascii('ç') from dual", "231"},
        FunctionCase{"select ascii(null) from dual", "<null>"},
        FunctionCase{"select chr(65) from dual", "A"},
        FunctionCase{"select chr(231) from dual", "ç"},
        FunctionCase{"select chr(null) from dual", "<null>"},
        // DECODE's result has the type of its first result: a text (or NULL)
        // makes numbers texts, a number makes texts numbers
        FunctionCase{"select decode(2, 1, 'a', 2) from dual", "2"},
        FunctionCase{"select decode(2, 1, 'a', 0.5) from dual", ".5"},
        FunctionCase{"select decode(2, 1, 'a', 2, 7 / 2) from dual", "3.5"},
        FunctionCase{"select decode(3, 1, null, 0.5) from dual", ".5"},
        FunctionCase{"select decode(1, 1, null, 0.5) from dual", "<null>"},
        FunctionCase{"select decode(2, 1, 'a', x) from (select 0.5 x from dual)", ".5"},
        FunctionCase{"select decode(2, 1, 5, '07') from dual", "7"},
        FunctionCase{"select case when 'A' like 'a%' then 1 else 0 end from dual", "0"}));

using SessionDates = EngineTest;
// Runs every SessionDates test once per engine.
VELOR_ON_EACH_ENGINE(SessionDates);

// The month name in TO_CHAR depends on the session's date language, not on a fixed English table.
TEST_P(SessionDates, MonthNamesFollowTheSessionDateLanguage)
{
    // Day 46371 with no fraction is midnight of 15/12/2026, so only the date part matters here.
    m_conn->setClock([] { return 46371.0; });
    // The format and date language apply to the whole session, so they must be set before the
    // queries that use them.
    setDateSettings("DD-MON-RR", "BRAZILIAN PORTUGUESE");
    EXPECT_EQ(scalar("select initcap(to_char(sysdate, 'mon/yyyy')) from dual").toString(), "Dez/2026");
    EXPECT_EQ(scalar("select to_char(to_date('01/02/2026','DD/MM/YYYY'), 'MON') from dual").toString(), "FEV");
}

// Fixed cases for db::oracleRound and db::oracleTrunc. A negative d cuts left of the decimal
// point, so 1250 at -2 rounds half away from zero to 1300 but truncates to 1200. 0.00005 at 4
// rounds up to 0.0001, while 0.000049 falls to 0.
TEST(HostFunctions, DecimalRoundingTable)
{
    struct {
        double v;
        int d;
        double round, trunc;
    } cases[] = {{2.675, 2, 2.68, 2.67}, {-2.675, 2, -2.68, -2.67}, {0.0333333, 4, 0.0333, 0.0333},
                 {1234.5, -2, 1200, 1200}, {1250, -2, 1300, 1200}, {0.00005, 4, 0.0001, 0},
                 {0.000049, 4, 0, 0}, {0, 2, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(db::oracleRound(c.v, c.d), c.round) << c.v << " " << c.d;
        EXPECT_DOUBLE_EQ(db::oracleTrunc(c.v, c.d), c.trunc) << c.v << " " << c.d;
    }
}

// ROUND and TRUNC of the decimal number a double stands for (its first 15
// significant digits), worked out digit by digit from Qt's own formatting,
// against the engine's, on values at and around every kind of cut point.
double decimalCutByText(double v, int d, bool round)
{
    // Zero has no leading digit to place, so it is handled before the text is read.
    if (v == 0)
        return 0;
    // Scientific notation with 14 places gives 15 significant digits, so the cut is made on the
    // decimal value Qt prints and not on the binary fraction.
    const QByteArray sci = QByteArray::number(std::fabs(v), 'e', 14);
    const int e = sci.indexOf('e');
    const QByteArray mantissa = sci.left(e).replace(".", "");
    const int exponent = sci.mid(e + 1).toInt();
    // The number of leading digits to keep. For 2.675 with d 2, the mantissa is "267500000000000"
    // with exponent 0, so keep is 0 + 1 + 2 = 3.
    const int keep = exponent + 1 + d;
    const double sign = v < 0 ? -1 : 1;
    // No digit is kept. Only rounding with the first digit exactly at the cut (keep 0) and at
    // least 5 gives one unit of 10^-d. For 0.00005 at 4, the exponent is -5, keep is 0 and the
    // first digit is 5, giving 0.0001. Every other case gives 0.
    if (keep <= 0)
        return round && keep == 0 && mantissa[0] >= '5' ? sign * std::pow(10.0, -d) : 0.0;
    // All 15 significant digits already fit within d places, so the value is returned as it is.
    if (keep >= mantissa.size())
        return v;
    long long kept = mantissa.left(keep).toLongLong();
    // Only the first dropped digit decides, so halves go away from zero: for 2.675, 267 becomes
    // 268.
    if (round && mantissa[keep] >= '5')
        ++kept;
    // The kept digits are read back with the matching exponent, for example "268e-2" for 2.68,
    // with the sign put back in front.
    return (QByteArray(v < 0 ? "-" : "") + QByteArray::number(kept) + "e" + QByteArray::number(exponent + 1 - keep))
        .toDouble();
}

TEST(HostFunctions, DecimalRoundingAgreesWithTheDigitsOfEveryValue)
{
    // A fixed seed makes every run draw the same 200000 values, so a failure can be reproduced.
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<long long> units(0, 99999999);
    std::uniform_int_distribution<int> scale(0, 8), digits(0, 12), nudge(-3, 3);
    for (int i = 0; i < 200000; ++i) {
        // A decimal of a few places, a step or two of a double beside it, or
        // any double: the cut points and their neighbours come up often.
        double v = double(units(random)) / std::pow(10.0, scale(random));
        // On these passes the value is moved |n| representable doubles up or down, so values just
        // beside a decimal cut are tested too. The loop counts n toward zero, and n of 0 leaves
        // the value as it is.
        if (i % 3 == 1)
            for (int n = nudge(random); n != 0; n += n > 0 ? -1 : 1)
                v = std::nextafter(v, n > 0 ? INFINITY : -INFINITY);
        else if (i % 3 == 2)
            v = std::ldexp(double(units(random)), -int(units(random) % 60));
        if (i % 2)
            v = -v;
        const int d = digits(random);
        // The assertion stops at the first mismatch and prints the value to 17 digits, enough to
        // rebuild that exact double.
        ASSERT_EQ(db::oracleRound(v, d), decimalCutByText(v, d, true)) << std::setprecision(17) << v << " " << d;
        ASSERT_EQ(db::oracleTrunc(v, d), decimalCutByText(v, d, false)) << std::setprecision(17) << v << " " << d;
    }
}

// A date-time text parses to a day count with the time as the fraction of a day. Here 10:30 is
// 10.5 / 24 = 0.4375.
TEST(HostFunctions, DayCountsRoundTrip)
{
    double d = 0;
    ASSERT_TRUE(db::parseDayCount("15/12/2026 10:30", &d));
    EXPECT_DOUBLE_EQ(d, 46371.4375);
    // A count with a fraction is written with seconds, while a whole day on the next line is
    // written as the date alone.
    EXPECT_EQ(db::formatDayCount(d), "15/12/2026 10:30:00");
    EXPECT_EQ(db::formatDayCount(46371), "15/12/2026");
    // An impossible calendar date is rejected rather than rolled over into March.
    EXPECT_FALSE(db::parseDayCount("31/02/2026", &d));
}

} // namespace
