#include "XlsxWriter.h"

#include "ReplacingFile.h"
#include "XlsxSheet.h"
#include "SheetValues.h"

#include <QHash>

#include <xlsxwriter.h>

#include <memory>

namespace spreadsheet {
using detail::check;
using detail::WorkbookPtr;
using detail::writeError;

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
    QHash<QString, lxw_format*> formats;
    detail::writeXlsxSheet(workbook.get(), worksheet, sheet, header, formats, path, progress);

    check(workbook_close(workbook.release()), path);
    file.commit();
}

} // namespace spreadsheet
