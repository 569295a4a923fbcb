#include "XlsxWriter.h"

#include "ReplacingFile.h"
#include "SheetValues.h"

#include <QHash>

#include <xlsxwriter.h>

#include <memory>

namespace spreadsheet {
namespace {

using detail::CellValue;
using detail::writeError;

// Owns a workbook until workbook_close() takes it over; dropped unclosed, it
// is freed without writing anything.
struct WorkbookDeleter {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookDeleter>;

void check(lxw_error error, const QString& path)
{
    if (error != LXW_NO_ERROR)
        throw writeError(path, QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

void writeXlsx(const Sheet& sheet, const QString& path, const Progress& progress)
{
    detail::checkLimits(sheet, path, QStringLiteral("XLSX"), LXW_ROW_MAX, LXW_COL_MAX);
    detail::ReplacingFile file(path);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // libxlsxwriter takes UTF-8 file names.
    const QByteArray fileName = file.temporaryPath().toUtf8();
    WorkbookPtr workbook(workbook_new_opt(fileName.constData(), &options));
    if (!workbook)
        throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde iniciar o arquivo."));
    const QByteArray sheetName = detail::safeSheetName(sheet.name).toUtf8();
    lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), sheetName.constData());
    if (!worksheet)
        throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde criar a planilha."));

    lxw_format* header = workbook_add_format(workbook.get());
    format_set_bold(header);
    // One format object per distinct number format; null means General.
    QHash<QString, lxw_format*> formats;
    std::vector<lxw_format*> columnFormats;
    for (int c = 0; c < sheet.columns.size(); ++c) {
        const Column& column = sheet.columns.at(c);
        const QString excelFormat = detail::excelFormatOf(column);
        lxw_format* format = nullptr;
        if (!excelFormat.isEmpty()) {
            format = formats.value(excelFormat);
            if (!format) {
                format = workbook_add_format(workbook.get());
                format_set_num_format(format, excelFormat.toUtf8().constData());
                formats.insert(excelFormat, format);
            }
        }
        columnFormats.push_back(format);
        check(worksheet_set_column(worksheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                   detail::columnWidth(column), nullptr),
              path);
        check(worksheet_write_string(worksheet, 0, static_cast<lxw_col_t>(c), column.caption.toUtf8().constData(),
                                     header),
              path);
    }

    const qsizetype total = static_cast<qsizetype>(sheet.rows.size());
    if (progress)
        progress(0, total);
    for (qsizetype r = 0; r < total; ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (int c = 0; c < sheet.columns.size(); ++c) {
            const CellValue cell = detail::cellValue(sheet, r, c, path);
            const auto col = static_cast<lxw_col_t>(c);
            switch (cell.kind) {
            case CellValue::Kind::Empty:
                break;
            case CellValue::Kind::Text:
                check(worksheet_write_string(worksheet, row, col, cell.text.toUtf8().constData(), nullptr), path);
                break;
            case CellValue::Kind::Number:
                check(worksheet_write_number(worksheet, row, col, cell.number, columnFormats[static_cast<size_t>(c)]),
                      path);
                break;
            }
        }
        if (progress)
            progress(r + 1, total);
    }

    check(workbook_close(workbook.release()), path);
    file.commit();
}

} // namespace spreadsheet
