#pragma once

#include "Sheet.h"

namespace spreadsheet {

// Rows an .xls sheet holds, the caption row included.
constexpr qsizetype kXlsMaxRows = 65536;

// Writes `sheet` to a legacy Excel (.xls, BIFF8) file at `path`: caption row
// in bold, then one row per record; texts in the shared string table (accents
// kept), numbers and dates as numbers with their Excel number formats. A sheet
// of more than 65,536 rows or 256 columns is refused before anything is
// written. Throws SpreadsheetError; on failure an existing file at `path` is
// intact.
void writeXls(const Sheet& sheet, const QString& path, const Progress& progress = {});

} // namespace spreadsheet
