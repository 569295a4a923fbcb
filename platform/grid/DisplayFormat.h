#pragma once

#include <QChar>
#include <QString>

namespace grid {

// Separators used when a display format is rendered. Brazilian defaults; a
// null thousands separator switches grouping off whatever the format says.
struct NumberSeparators {
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');
};

// Renders `value` through a display format string of the grid suite:
// - up to three sections split by ';' (outside quotes): positive-and-zero,
//   negative, zero; a missing or empty section falls back to the first, and a
//   value that rounds to zero under its section uses the zero section;
// - '0' (digit always shown) and '#' (digit shown when significant) are the
//   digit placeholders, the first '.' is the decimal point, any ',' switches
//   on grouping by three (not printed), text in '...' or "..." prints without
//   the quotes, every other character prints as it stands ('%' does not scale);
// - a '-' is put at the very start only when the first section serves a
//   negative value; a negative section gets no automatic sign;
// - rounding is half away from zero, applied to the value's decimal form of
//   18 significant digits (so 2.675 rounds to 2.67: the double is 2.67499...).
// An empty format gives the general form (up to 15 significant digits).
// NaN and infinities give "NAN", "INF" and "-INF".
QString formatFloat(const QString& format, double value,
                    const NumberSeparators& separators = NumberSeparators());

// Translates a display format string into an Excel number format with the
// same rendering (Excel's own ',' and '.' notation; literal text quoted so that
// '%' does not scale and letters are not read as date codes; empty sections
// replaced by what the grid suite falls back to). An empty format gives an
// empty result, meaning Excel's "General".
QString excelNumberFormat(const QString& format);

} // namespace grid
