#pragma once

#include "Sheet.h"

// Conversions and checks shared by the writers.
namespace spreadsheet::detail {

// Excel keeps at most this many characters in a cell; longer texts are cut.
constexpr int kMaxTextLength = 32767;

// A cell's content as the file will hold it.
struct CellValue {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;
    double number = 0;
};

// Converts sheet.rows[row][column] by its column's type. Throws
// SpreadsheetError naming `path` when a value does not fit its column type.
CellValue cellValue(const Sheet& sheet, qsizetype row, int column, const QString& path);
// The same for `values`, record `row` of a sheet whose column `column` is `col`.
CellValue cellValue(const Column& col, const QVariantList& values, qsizetype row, int column, const QString& path);

// The Excel number format of a column: "dd/mm/yyyy" for date-times, the
// translated display format for numbers and integers ("0" for an integer
// column without one), empty (General) otherwise.
QString excelFormatOf(const Column& column);

// Column width in characters, from the caption.
int columnWidth(const Column& column);

// A sheet name Excel accepts: at most 31 characters, none of []:*?/\ .
QString safeSheetName(const QString& name);

// "Não foi possível gravar o arquivo "<path>": <reason>"
SpreadsheetError writeError(const QString& path, const QString& reason);

// Refuses a sheet that exceeds a format's limits (caption row included),
// before anything is written.
void checkLimits(const Sheet& sheet, const QString& path, const QString& formatName, qsizetype maxRows,
                 int maxColumns);
// Its two halves, for a sheet whose records come one at a time: `records`
// data rows, and the columns.
void checkRows(qsizetype records, const QString& path, const QString& formatName, qsizetype maxRows);
void checkColumns(const QList<Column>& columns, const QString& path, const QString& formatName, int maxColumns);

} // namespace spreadsheet::detail
