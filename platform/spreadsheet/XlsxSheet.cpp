#include "XlsxSheet.h"

#include "SheetValues.h"
#include "fileio/ReplacingFile.h"

#include <cerrno>

#include <algorithm>
#include <vector>

namespace spreadsheet::detail {

void check(lxw_error error, const QString& path)
{
    // The library's words name only the zip step; a full disk is said as such.
    if (error != LXW_NO_ERROR)
        throw writeError(path, fileio::systemErrorText(errno, QString::fromUtf8(lxw_strerror(error))));
}

void writeXlsxSheet(lxw_workbook* workbook, lxw_worksheet* worksheet, const Sheet& sheet, lxw_format* header,
                    QHash<QString, lxw_format*>& formats, const QString& path, const Progress& progress,
                    lxw_row_t firstRow, const std::vector<qsizetype>& boldRows)
{
    // The bold twin of a column's format, kept in `formats` under a key no
    // number format has.
    const auto bold = [&](const QString& excelFormat) {
        const QString key = QStringLiteral("bold;") + excelFormat;
        lxw_format* format = formats.value(key);
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_bold(format);
            if (!excelFormat.isEmpty())
                format_set_num_format(format, excelFormat.toUtf8().constData());
            formats.insert(key, format);
        }
        return format;
    };
    std::vector<lxw_format*> columnFormats, boldFormats;
    for (int c = 0; c < sheet.columns.size(); ++c) {
        const Column& column = sheet.columns.at(c);
        const QString excelFormat = excelFormatOf(column);
        lxw_format* format = nullptr;
        if (!excelFormat.isEmpty()) {
            format = formats.value(excelFormat);
            if (!format) {
                format = workbook_add_format(workbook);
                format_set_num_format(format, excelFormat.toUtf8().constData());
                formats.insert(excelFormat, format);
            }
        }
        columnFormats.push_back(format);
        boldFormats.push_back(boldRows.empty() ? nullptr : bold(excelFormat));
        const auto col = static_cast<lxw_col_t>(c);
        check(worksheet_set_column(worksheet, col, col, columnWidth(column), nullptr), path);
        check(worksheet_write_string(worksheet, firstRow, col, column.caption.toUtf8().constData(), header), path);
    }

    const qsizetype total = static_cast<qsizetype>(sheet.rows.size());
    if (progress)
        progress(0, total);
    for (qsizetype r = 0; r < total; ++r) {
        const auto row = static_cast<lxw_row_t>(firstRow + r + 1);
        const bool inBold = std::find(boldRows.begin(), boldRows.end(), r) != boldRows.end();
        for (int c = 0; c < sheet.columns.size(); ++c) {
            const CellValue cell = cellValue(sheet, r, c, path);
            const auto col = static_cast<lxw_col_t>(c);
            switch (cell.kind) {
            case CellValue::Kind::Empty:
                break;
            case CellValue::Kind::Text:
                check(worksheet_write_string(worksheet, row, col, cell.text.toUtf8().constData(),
                                             inBold ? boldFormats[static_cast<size_t>(c)] : nullptr),
                      path);
                break;
            case CellValue::Kind::Number:
                check(worksheet_write_number(worksheet, row, col, cell.number,
                                             (inBold ? boldFormats : columnFormats)[static_cast<size_t>(c)]),
                      path);
                break;
            }
        }
        if (progress)
            progress(r + 1, total);
    }
}

}  // namespace spreadsheet::detail
