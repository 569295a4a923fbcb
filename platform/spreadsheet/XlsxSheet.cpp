/*
 * Puts one sheet's caption row and records into a libxlsxwriter worksheet. XlsxRowWriter's
 * constructor sets each column's width, writes the captions at row firstRow and finds each
 * column's number format through the workbook-wide `formats` cache. When asked, it also finds the
 * bold twin of each format. writeRow then places record r at row firstRow + r + 1. writeXlsxSheet
 * drives the writer over a whole Sheet, marking the listed records bold and reporting progress
 * after each one. Every library call passes through check(), so the first failing call throws.
 */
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

XlsxRowWriter::XlsxRowWriter(lxw_workbook* workbook, lxw_worksheet* worksheet, const QList<Column>& columns,
                             lxw_format* header, QHash<QString, lxw_format*>& formats, const QString& path,
                             lxw_row_t firstRow, bool boldTwins)
    : m_worksheet(worksheet), m_columns(columns), m_path(path), m_firstRow(firstRow)
{
    // The bold twin of a column's format, kept in `formats` under a key no
    // number format has.
    const auto bold = [&](const QString& excelFormat) {
        // The "bold;" prefix keeps bold twins apart from plain formats in the shared cache: a
        // General column gets the key "bold;" and a "0.00" column gets "bold;0.00".
        const QString key = QStringLiteral("bold;") + excelFormat;
        lxw_format* format = formats.value(key);
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_bold(format);
            // An empty format string stands for General, so that twin carries bold only.
            if (!excelFormat.isEmpty())
                format_set_num_format(format, excelFormat.toUtf8().constData());
            formats.insert(key, format);
        }
        return format;
    };
    // Column c of the sheet is worksheet column c; the two format vectors filled here are indexed
    // the same way by writeRow.
    for (int c = 0; c < columns.size(); ++c) {
        const Column& column = columns.at(c);
        const QString excelFormat = excelFormatOf(column);
        lxw_format* format = nullptr;
        // A column without an Excel format keeps a null format, which is General. Every column
        // with the same format string shares one format object, and so does every sheet that is
        // given the same `formats`.
        if (!excelFormat.isEmpty()) {
            format = formats.value(excelFormat);
            if (!format) {
                format = workbook_add_format(workbook);
                format_set_num_format(format, excelFormat.toUtf8().constData());
                formats.insert(excelFormat, format);
            }
        }
        m_columnFormats.push_back(format);
        // Without boldTwins this vector holds nulls, so bold rows would then be written with no
        // format at all.
        m_boldFormats.push_back(boldTwins ? bold(excelFormat) : nullptr);
        const auto col = static_cast<lxw_col_t>(c);
        check(worksheet_set_column(worksheet, col, col, columnWidth(column), nullptr), path);
        check(worksheet_write_string(worksheet, firstRow, col, column.caption.toUtf8().constData(), header), path);
    }
}

void XlsxRowWriter::writeRow(qsizetype record, const QVariantList& values, bool bold)
{
    // The +1 skips the caption row: with firstRow 3, record 0 lands on worksheet row 4.
    const auto row = static_cast<lxw_row_t>(m_firstRow + record + 1);
    for (int c = 0; c < m_columns.size(); ++c) {
        // cellValue decides whether column c of this record is empty, text or a number.
        const CellValue cell = cellValue(m_columns.at(c), values, record, c, m_path);
        const auto col = static_cast<lxw_col_t>(c);
        switch (cell.kind) {
        // Nothing is written for an empty cell, so the position stays blank.
        case CellValue::Kind::Empty:
            break;
        case CellValue::Kind::Text:
            // Text ignores the column's number format; in a bold row it takes the bold twin so
            // that labels match the bold numbers.
            check(worksheet_write_string(m_worksheet, row, col, cell.text.toUtf8().constData(),
                                         bold ? m_boldFormats[static_cast<size_t>(c)] : nullptr),
                  m_path);
            break;
        case CellValue::Kind::Number:
            // Numbers keep the column's number format, and in a bold row they use the bold twin,
            // which carries the same format.
            check(worksheet_write_number(m_worksheet, row, col, cell.number,
                                         (bold ? m_boldFormats : m_columnFormats)[static_cast<size_t>(c)]),
                  m_path);
            break;
        }
    }
}

void writeXlsxSheet(lxw_workbook* workbook, lxw_worksheet* worksheet, const Sheet& sheet, lxw_format* header,
                    QHash<QString, lxw_format*>& formats, const QString& path, const Progress& progress,
                    lxw_row_t firstRow, const std::vector<qsizetype>& boldRows)
{
    // Bold twins are made only when some row is bold, so a sheet with none adds no extra formats
    // to the workbook.
    XlsxRowWriter writer(workbook, worksheet, sheet.columns, header, formats, path, firstRow, !boldRows.empty());
    const qsizetype total = static_cast<qsizetype>(sheet.rows.size());
    // Progress is reported as (done, total) and starts at 0, so an empty sheet still reports once.
    if (progress)
        progress(0, total);
    for (qsizetype r = 0; r < total; ++r) {
        // boldRows holds record indices counted from the first data row, not worksheet rows; it is
        // searched once for each record.
        const bool inBold = std::find(boldRows.begin(), boldRows.end(), r) != boldRows.end();
        writer.writeRow(r, sheet.rows[static_cast<size_t>(r)], inBold);
        if (progress)
            progress(r + 1, total);
    }
}

}  // namespace spreadsheet::detail
