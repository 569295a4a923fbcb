/*
 * Writes a one-sheet .xlsx file in libxlsxwriter's constant-memory mode. XlsxStream builds the
 * workbook on a ReplacingFile's temporary path and keeps it in Impl with the format cache and an
 * XlsxRowWriter. addRow appends records in order, and finish() closes the workbook and commits the
 * file over `path`. writeXlsx checks a whole Sheet's limits and feeds its rows through such a
 * stream.
 */
#include "XlsxWriter.h"

#include "ReplacingFile.h"
#include "SheetValues.h"
#include "XlsxSheet.h"

#include <QHash>

#include <xlsxwriter.h>

#include <optional>

namespace spreadsheet {
using detail::check;
using detail::WorkbookPtr;
using detail::writeError;

// The members are declared so that file is built before workbook; since destruction runs in
// reverse, an unfinished workbook is freed before the ReplacingFile goes.
struct XlsxStream::Impl {
    QString path;
    detail::ReplacingFile file;
    WorkbookPtr workbook;
    QHash<QString, lxw_format*> formats;
    // Optional because the writer can only be built once the workbook and worksheet exist.
    std::optional<detail::XlsxRowWriter> writer;
    qsizetype rows = 0;

    explicit Impl(const QString& target) : path(target), file(target) {}
};

XlsxStream::XlsxStream(const QString& path, const QString& sheetName, const QList<Column>& columns)
{
    // Columns are checked before anything is created, so too many columns throws before a
    // temporary file is made.
    detail::checkColumns(columns, path, QStringLiteral("XLSX"), LXW_COL_MAX);
    m = std::make_unique<Impl>(path);

    // Constant memory: each row goes to the temporary sheet file once the
    // next one starts.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // libxlsxwriter takes UTF-8 file names.
    const QByteArray fileName = m->file.temporaryPath().toUtf8();
    m->workbook.reset(workbook_new_opt(fileName.constData(), &options));
    if (!m->workbook)
        throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde iniciar o arquivo."));
    const QByteArray name = detail::safeSheetName(sheetName).toUtf8();
    lxw_worksheet* worksheet = workbook_add_worksheet(m->workbook.get(), name.constData());
    if (!worksheet)
        throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde criar a planilha."));

    lxw_format* header = workbook_add_format(m->workbook.get());
    format_set_bold(header);
    // The writer's constructor writes the caption row here, at row 0.
    m->writer.emplace(m->workbook.get(), worksheet, columns, header, m->formats, path);
}

XlsxStream::~XlsxStream() = default;

void XlsxStream::addRow(const QVariantList& values)
{
    // m->rows + 1 is the count after this record, and the limit check throws before any cell of
    // the record is written.
    detail::checkRows(m->rows + 1, m->path, QStringLiteral("XLSX"), LXW_ROW_MAX);
    m->writer->writeRow(m->rows, values);
    // The count grows only after writeRow succeeds, so a failed record does not move the next
    // record's row.
    ++m->rows;
}

qsizetype XlsxStream::rowCount() const
{
    return m->rows;
}

void XlsxStream::finish()
{
    // release() hands the workbook to workbook_close, and the file replaces `path` only when
    // closing succeeded.
    check(workbook_close(m->workbook.release()), m->path);
    m->file.commit();
}

void writeXlsx(const Sheet& sheet, const QString& path, const Progress& progress)
{
    // Rows and columns are both checked up front, so an oversize sheet fails before the stream
    // opens any file.
    detail::checkLimits(sheet, path, QStringLiteral("XLSX"), LXW_ROW_MAX, LXW_COL_MAX);
    XlsxStream stream(path, sheet.name, sheet.columns);
    const qsizetype total = static_cast<qsizetype>(sheet.rows.size());
    if (progress)
        progress(0, total);
    for (qsizetype r = 0; r < total; ++r) {
        stream.addRow(sheet.rows[static_cast<size_t>(r)]);
        if (progress)
            progress(r + 1, total);
    }
    stream.finish();
}

} // namespace spreadsheet
