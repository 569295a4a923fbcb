#pragma once

#include "Sheet.h"

namespace spreadsheet {

// Writes `sheet` to an .xlsx file at `path` (caption row in bold, then one row
// per record; numbers and dates as numbers with their Excel number formats).
// Rows stream to disk one by one, so large sheets need little memory.
// Throws SpreadsheetError; on failure an existing file at `path` is intact.
void writeXlsx(const Sheet& sheet, const QString& path, const Progress& progress = {});

} // namespace spreadsheet
