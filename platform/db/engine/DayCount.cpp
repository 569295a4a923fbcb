/*
 * Converts between Qt dates and fractional day counts from a fixed epoch, and between counts and
 * the "dd/mm/yyyy[ hh:mm:ss]" text form. Every conversion from a count goes through
 * civilFromDayCount, which rounds to whole milliseconds. Formatting, QDateTime conversion and
 * parsing therefore agree on the same calendar fields.
 */
#include "db/engine/DayCount.h"

#include <QRegularExpression>
#include <cmath>

namespace db {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr double kMsPerDay = 86400000.0;
} // namespace

double toDayCount(const QDate& d)
{
    return double(kEpoch.daysTo(d));
}

double toDayCount(const QDateTime& dt)
{
    const QTime t = dt.time();
    // The time of day becomes the fraction: 06:00 adds 21600000 / 86400000 = 0.25. Only the
    // wall-clock date and time fields are used.
    return toDayCount(dt.date()) + double(t.msecsSinceStartOfDay()) / kMsPerDay;
}

CivilTime civilFromDayCount(double days)
{
    // Work in whole milliseconds so that 0.5 day is exactly 12:00:00.
    const long long totalMs = std::llround(days * kMsPerDay);
    // Integer division truncates toward zero, so negative counts need an adjustment. For -0.25
    // day, totalMs is -21600000, giving dayPart 0 and msPart -21600000. The branch below turns
    // that into msPart 64800000 and dayPart -1, which is 18:00 on the day before the epoch.
    long long dayPart = totalMs / 86400000LL;
    long long msPart = totalMs % 86400000LL;
    if (msPart < 0) {
        msPart += 86400000LL;
        --dayPart;
    }
    const QDate d = kEpoch.addDays(dayPart);
    CivilTime c;
    c.year = d.year();
    c.month = d.month();
    c.day = d.day();
    c.hour = int(msPart / 3600000);
    c.minute = int(msPart / 60000 % 60);
    c.second = int(msPart / 1000 % 60);
    c.msec = int(msPart % 1000);
    return c;
}

double dayCountFromCivil(const CivilTime& t)
{
    const QDate d(t.year, t.month, t.day);
    const double ms = ((t.hour * 60.0 + t.minute) * 60.0 + t.second) * 1000.0 + t.msec;
    return double(kEpoch.daysTo(d)) + ms / kMsPerDay;
}

QDateTime fromDayCount(double days)
{
    const CivilTime c = civilFromDayCount(days);
    return QDateTime(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second, c.msec));
}

QString formatDayCount(double days)
{
    const CivilTime c = civilFromDayCount(days);
    QString s = QStringLiteral("%1/%2/%3")
                    .arg(c.day, 2, 10, QChar('0'))
                    .arg(c.month, 2, 10, QChar('0'))
                    .arg(c.year, 4, 10, QChar('0'));
    // A value exactly at midnight prints only the date. Milliseconds alone never add the time
    // part.
    if (c.hour || c.minute || c.second)
        s += QStringLiteral(" %1:%2:%3")
                 .arg(c.hour, 2, 10, QChar('0'))
                 .arg(c.minute, 2, 10, QChar('0'))
                 .arg(c.second, 2, 10, QChar('0'));
    return s;
}

bool parseDayCount(const QString& text, double* days)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    CivilTime c;
    c.day = m.captured(1).toInt();
    c.month = m.captured(2).toInt();
    c.year = m.captured(3).toInt();
    c.hour = m.captured(4).toInt();
    c.minute = m.captured(5).toInt();
    c.second = m.captured(6).toInt();
    // The regex bounds how many digits there are but not their ranges, so month 13, day 31 of a
    // short month, or hour 24 are refused here. When the time groups are absent their captures are
    // empty, and toInt reads them as 0.
    if (!QDate::isValid(c.year, c.month, c.day) || c.hour > 23 || c.minute > 59 || c.second > 59)
        return false;
    *days = dayCountFromCivil(c);
    return true;
}

} // namespace db
