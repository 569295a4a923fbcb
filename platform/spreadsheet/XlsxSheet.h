#pragma once

#include "Sheet.h"

#include <QHash>

#include <xlsxwriter.h>

#include <memory>
#include <vector>

// What the .xlsx writers share: workbook ownership, error checks and the
// writing of one sheet's caption row and records.
namespace spreadsheet::detail {

// Owns a workbook until workbook_close() takes it over; dropped unclosed, it
// is freed without writing anything.
struct WorkbookDeleter {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookDeleter>;

// Throws SpreadsheetError naming `path` unless `error` is LXW_NO_ERROR.
void check(lxw_error error, const QString& path);

// The caption row of a sheet and then its records one at a time, numbers
// with their Excel number formats. `formats` holds one format object per
// distinct number format of the workbook (null means General) and grows as
// new ones are met; it and `workbook` must outlive the writer. Throws
// SpreadsheetError naming `path`. The caption row is row `firstRow`;
// `boldTwins` prepares the bold formats that writeRow(..., bold) uses.
class XlsxRowWriter {
public:
    XlsxRowWriter(lxw_workbook* workbook, lxw_worksheet* worksheet, const QList<Column>& columns, lxw_format* header,
                  QHash<QString, lxw_format*>& formats, const QString& path, lxw_row_t firstRow = 0,
                  bool boldTwins = false);
    // Record `record` (0 is the first after the captions).
    void writeRow(qsizetype record, const QVariantList& values, bool bold = false);

private:
    lxw_worksheet* m_worksheet;
    QList<Column> m_columns;
    QString m_path;
    lxw_row_t m_firstRow;
    std::vector<lxw_format*> m_columnFormats, m_boldFormats;
};

// Writes `sheet` into `worksheet`: column widths, the caption row in
// `header`, then one row per record, numbers with their Excel number formats.
// `formats` holds one format object per distinct number format of the
// workbook (null means General) and grows as new ones are met. Throws
// SpreadsheetError naming `path`.
// The caption row is row `firstRow`; data rows listed in `boldRows` are bold.
void writeXlsxSheet(lxw_workbook* workbook, lxw_worksheet* worksheet, const Sheet& sheet, lxw_format* header,
                    QHash<QString, lxw_format*>& formats, const QString& path, const Progress& progress = {},
                    lxw_row_t firstRow = 0, const std::vector<qsizetype>& boldRows = {});

}  // namespace spreadsheet::detail
