/*
 * Writes a multi-sheet .xlsx workbook with native charts. writeXlsxWorkbook first checks each
 * sheet's size limits, case-insensitive unique sheet names and every chart's references, so a bad
 * book throws before the temporary file exists. It then writes each sheet's heading lines,
 * captions and records through writeXlsxSheet. All sheets share one bold header format and one
 * number-format cache, and each sheet's caption row is recorded before its layout options are
 * applied. Charts come last: their data-row indices become worksheet rows through those caption
 * rows. The file replaces `path` only after workbook_close succeeds.
 */
#include "XlsxWorkbook.h"

#include "ReplacingFile.h"
#include "SheetValues.h"
#include "XlsxSheet.h"

#include <QHash>
#include <QSet>

#include <xlsxwriter.h>

#include <algorithm>
#include <memory>

namespace spreadsheet {
namespace {

using detail::check;
using detail::WorkbookPtr;
using detail::writeError;

// Maps ChartKind to libxlsxwriter's chart type; the final return only covers a value outside the
// enum, which is drawn as columns.
uint8_t chartType(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Column:
        return LXW_CHART_COLUMN;
    case ChartKind::Bar:
        return LXW_CHART_BAR;
    case ChartKind::Line:
        return LXW_CHART_LINE;
    }
    return LXW_CHART_COLUMN;
}

// Runs before any file exists, so the chart loop can index sheets, columns and rows by the chart's
// numbers without checking them again.
void checkChart(const Workbook& book, const Chart& chart, const QString& path)
{
    const auto bad = [&] {
        return writeError(path, QStringLiteral("o gráfico \"%1\" aponta para fora das planilhas.").arg(chart.title));
    };
    // A chart with no series is refused in the same way as one that points to a missing sheet.
    if (chart.sheet < 0 || chart.sheet >= int(book.sheets.size()) || chart.series.empty())
        throw bad();
    const Sheet& sheet = book.sheets[size_t(chart.sheet)];
    const auto columnOk = [&](int c) { return c >= 0 && c < sheet.columns.size(); };
    // firstRow..lastRow is an inclusive range of data rows: in a sheet of 10 records, lastRow can
    // be at most 9.
    if (!columnOk(chart.categoriesColumn) || chart.firstRow < 0 || chart.lastRow < chart.firstRow
        || chart.lastRow >= qsizetype(sheet.rows.size()) || chart.anchorColumn < 0 || chart.anchorRow < 0)
        throw bad();
    for (const ChartSeries& s : chart.series)
        if (!columnOk(s.valuesColumn))
            throw bad();
}

}  // namespace

void writeXlsxWorkbook(const Workbook& book, const QString& path)
{
    QSet<QString> names;
    for (const Sheet& sheet : book.sheets) {
        // Every sheet's limits are checked before writing starts, so an oversize book never
        // produces a half-written file.
        detail::checkLimits(sheet, path, QStringLiteral("XLSX"), LXW_ROW_MAX, LXW_COL_MAX);
        const QString name = detail::safeSheetName(sheet.name);
        // Names are compared as they will be written and ignoring case, so "Fretes" and "FRETES"
        // are refused as duplicates.
        if (names.contains(name.toLower()))
            throw writeError(path, QStringLiteral("há duas planilhas com o nome \"%1\".").arg(name));
        names.insert(name.toLower());
    }
    for (const Chart& chart : book.charts)
        checkChart(book, chart, path);

    // The workbook goes to the ReplacingFile's temporary path; `path` itself is touched only by
    // commit().
    detail::ReplacingFile file(path);
    const QByteArray fileName = file.temporaryPath().toUtf8();
    // Until workbook_close takes the workbook over, WorkbookPtr frees it on any throw without
    // writing anything.
    WorkbookPtr workbook(workbook_new(fileName.constData()));
    if (!workbook)
        throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde iniciar o arquivo."));

    lxw_format* header = workbook_add_format(workbook.get());
    format_set_bold(header);
    QHash<QString, lxw_format*> formats;
    std::vector<lxw_worksheet*> worksheets;
    std::vector<QByteArray> sheetNames;  // libxlsxwriter keeps pointers to them until closing
    std::vector<lxw_row_t> captionRows;  // the row of each sheet's captions
    // The layout used for sheets past the end of book.layouts.
    const SheetLayout plain;
    for (size_t i = 0; i < book.sheets.size(); ++i) {
        const Sheet& sheet = book.sheets[i];
        const SheetLayout& layout = i < book.layouts.size() ? book.layouts[i] : plain;
        sheetNames.push_back(detail::safeSheetName(sheet.name).toUtf8());
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook.get(), sheetNames.back().constData());
        if (!worksheet)
            throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde criar a planilha."));
        worksheets.push_back(worksheet);

        // Heading lines fill rows 0 to n-1 of column A, and only the first line uses the bold
        // header format.
        for (qsizetype h = 0; h < layout.heading.size(); ++h)
            check(worksheet_write_string(worksheet, static_cast<lxw_row_t>(h), 0,
                                         layout.heading[h].toUtf8().constData(), h == 0 ? header : nullptr),
                  path);
        // One blank row separates the heading from the captions: two heading lines put the
        // captions on row 3, and no heading puts them on row 0.
        const auto first = static_cast<lxw_row_t>(layout.heading.isEmpty() ? 0 : layout.heading.size() + 1);
        captionRows.push_back(first);
        detail::writeXlsxSheet(workbook.get(), worksheet, sheet, header, formats, path, {}, first, layout.boldRows);
        // The last data row: captions on row 3 and 10 records give row 13, so the filter spans the
        // captions and every record.
        const auto lastRow = static_cast<lxw_row_t>(first + sheet.rows.size());
        if (layout.autofilter && !sheet.columns.isEmpty())
            check(worksheet_autofilter(worksheet, first, 0, lastRow, static_cast<lxw_col_t>(sheet.columns.size() - 1)),
                  path);
        if (layout.freezeHeader)
            worksheet_freeze_panes(worksheet, first + 1, 0);
        if (layout.landscape)
            worksheet_set_landscape(worksheet);
        if (layout.fitWidth)
            worksheet_fit_to_pages(worksheet, 1, 0);
    }

    std::vector<QByteArray> keep;  // texts the charts point to until closing
    // The rows where a printed page must start, kept per sheet, come only from charts on fitWidth
    // sheets.
    std::vector<std::vector<lxw_row_t>> pageBreaks(book.sheets.size());
    for (const Chart& c : book.charts) {
        lxw_chart* chart = workbook_add_chart(workbook.get(), chartType(c.kind));
        if (!chart)
            throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde criar o gráfico."));
        const char* sheetName = sheetNames[size_t(c.sheet)].constData();
        const lxw_row_t captions = captionRows[size_t(c.sheet)];
        // Chart rows are data-row indices, and, as in writeRow, +1 skips the captions: captions on
        // row 3 and firstRow 0 give worksheet row 4.
        const auto first = static_cast<lxw_row_t>(captions + c.firstRow + 1);
        const auto last = static_cast<lxw_row_t>(captions + c.lastRow + 1);
        for (const ChartSeries& s : c.series) {
            // Each series gets its ranges from the calls below rather than from formula strings.
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            if (!series)
                throw writeError(path, QStringLiteral("a biblioteca de planilhas não pôde criar o gráfico."));
            const auto cat = static_cast<lxw_col_t>(c.categoriesColumn);
            const auto val = static_cast<lxw_col_t>(s.valuesColumn);
            chart_series_set_categories(series, sheetName, first, cat, last, cat);
            chart_series_set_values(series, sheetName, first, val, last, val);
            keep.push_back(s.name.toUtf8());
            chart_series_set_name(series, keep.back().constData());
        }
        keep.push_back(c.title.toUtf8());
        chart_title_set_name(chart, keep.back().constData());
        if (!c.valuesTitle.isEmpty()) {
            keep.push_back(c.valuesTitle.toUtf8());
            // In a bar chart the values run along x_axis, so the axis title goes there; column and
            // line charts take it on y_axis.
            chart_axis_set_name(c.kind == ChartKind::Bar ? chart->x_axis : chart->y_axis, keep.back().constData());
        }
        // Values with thousands separators.
        chart_axis_set_num_format(c.kind == ChartKind::Bar ? chart->x_axis : chart->y_axis, "#,##0");
        // A chart with a single series is drawn without a legend.
        if (c.series.size() == 1)
            chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
        // libxlsxwriter's y_axis of a bar chart is its category axis.
        if (size_t(c.sheet) < book.layouts.size() && book.layouts[size_t(c.sheet)].reverseCategories
            && c.kind == ChartKind::Bar)
            chart_axis_set_reverse(chart->y_axis);
        lxw_chart_options options{};
        options.x_scale = 1.5;
        options.y_scale = 1.3;
        // anchorRow counts from the caption row with no +1: anchorRow 0 puts the chart's top on
        // the caption row itself.
        const auto anchor = static_cast<lxw_row_t>(captions + c.anchorRow);
        // On a sheet printed to the page's width, a chart starts a page, so
        // that none is cut across two.
        if (size_t(c.sheet) < book.layouts.size() && book.layouts[size_t(c.sheet)].fitWidth && anchor > 0)
            pageBreaks[size_t(c.sheet)].push_back(anchor);
        check(worksheet_insert_chart_opt(worksheets[size_t(c.sheet)], anchor, static_cast<lxw_col_t>(c.anchorColumn),
                                         chart, &options),
              path);
    }
    for (size_t i = 0; i < pageBreaks.size(); ++i)
        if (!pageBreaks[i].empty()) {
            // The breaks are sorted so they run down the sheet in order; the 0 appended next ends
            // the list that libxlsxwriter reads.
            std::sort(pageBreaks[i].begin(), pageBreaks[i].end());
            pageBreaks[i].push_back(0);  // the list's end
            check(worksheet_set_h_pagebreaks(worksheets[i], pageBreaks[i].data()), path);
        }

    // release() passes ownership to workbook_close, so WorkbookPtr does not free the workbook a
    // second time; commit() runs only if closing did not throw.
    check(workbook_close(workbook.release()), path);
    file.commit();
}

}  // namespace spreadsheet
