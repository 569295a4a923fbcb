#pragma once

#include "db/engine/EngineApi.h"
#include "db/engine/NumberText.h"

#include <QString>

struct sqlite3;

namespace db {

class SqliteConnection;

// Registers the host dialect's built-in functions on a connection: DECODE,
// NVL, NVL2, TRUNC, ROUND, MOD, FLOOR, CEIL, TO_CHAR, TO_NUMBER, TO_DATE,
// INITCAP, SUBSTR, INSTR, UPPER, LOWER, LPAD, RPAD, GREATEST, LEAST, CONCAT,
// ADD_MONTHS, LAST_DAY, MONTHS_BETWEEN, SYSDATE, and the helpers the
// translated statements call (ROWNUM, sequences, date/text conversions, the
// checked divisor).
void registerHostFunctions(SqliteConnection& conn);

// Pure helpers behind those functions, exposed for tests.
VELOR_ENGINE_API double oracleRound(double value, int digits);
VELOR_ENGINE_API double oracleTrunc(double value, int digits);
VELOR_ENGINE_API QString formatNumber(double value, const QString& format);
VELOR_ENGINE_API QString formatDate(double dayCount, const QString& format, const QString& dateLanguage);
VELOR_ENGINE_API QString initCap(const QString& text);

} // namespace db
