#pragma once

#include "db/engine/EngineApi.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace db {

// Dates cross the engine as day counts from 30 December 1899, the time of day
// being the fraction. A count of 0 or less means "no date".
VELOR_ENGINE_API double toDayCount(const QDateTime& dt);
VELOR_ENGINE_API double toDayCount(const QDate& d);
VELOR_ENGINE_API QDateTime fromDayCount(double days);

// Day count split into calendar fields, exact to the millisecond.
struct CivilTime {
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0, msec = 0;
};
VELOR_ENGINE_API CivilTime civilFromDayCount(double days);
VELOR_ENGINE_API double dayCountFromCivil(const CivilTime& t);

// "dd/mm/yyyy", with " hh:mm:ss" appended when the value has a time of day.
VELOR_ENGINE_API QString formatDayCount(double days);

// Parses "dd/mm/yyyy" with an optional " hh:mm[:ss]"; returns false on bad input.
VELOR_ENGINE_API bool parseDayCount(const QString& text, double* days);

} // namespace db
