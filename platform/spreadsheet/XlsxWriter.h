#pragma once

#include "Sheet.h"

#include <memory>

namespace spreadsheet {

// Writes `sheet` to an .xlsx file at `path` (caption row in bold, then one row
// per record; numbers and dates as numbers with their Excel number formats).
// Rows stream to disk one by one, so large sheets need little memory.
// Throws SpreadsheetError; on failure an existing file at `path` is intact.
void writeXlsx(const Sheet& sheet, const QString& path, const Progress& progress = {});

// The same file written as its records come, without holding them: records
// are added one at a time and finish() puts the file at `path`. Dropped
// before finish() (an error, a failed read of the records), it leaves an
// existing file at `path` intact. Throws SpreadsheetError naming `path`.
class XlsxStream {
public:
    XlsxStream(const QString& path, const QString& sheetName, const QList<Column>& columns);
    ~XlsxStream();
    XlsxStream(const XlsxStream&) = delete;
    XlsxStream& operator=(const XlsxStream&) = delete;

    // One record: a value per column, as Sheet::rows holds them.
    void addRow(const QVariantList& values);
    qsizetype rowCount() const;
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

} // namespace spreadsheet
