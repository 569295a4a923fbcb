#pragma once

#include "Sheet.h"

#include <QStringList>

#include <vector>

namespace spreadsheet {

// A chart drawn by the spreadsheet program from cells of one sheet: each
// series takes its values from one column of the sheet's data rows and its
// categories from another column of the same rows.
struct ChartSeries {
    QString name;
    int valuesColumn = 0;
};

enum class ChartKind { Column, Bar, Line };

struct Chart {
    ChartKind kind = ChartKind::Column;
    QString title;
    int sheet = 0;  // index in Workbook::sheets of the data and of the chart
    int categoriesColumn = 0;
    qsizetype firstRow = 0;  // data rows (0 is the first row after the captions)
    qsizetype lastRow = 0;
    std::vector<ChartSeries> series;
    QString valuesTitle;   // title of the values axis; empty for none
    int anchorColumn = 0;  // top-left cell of the chart in its sheet
    int anchorRow = 0;
};

// How one sheet is laid out and printed beyond its cells.
struct SheetLayout {
    QStringList heading;        // lines above the caption row (the first in bold), then a blank row
    bool autofilter = false;    // a filter button on each caption, over the data rows
    bool freezeHeader = false;  // the heading and caption rows stay in view when scrolling
    bool landscape = false;
    bool fitWidth = false;            // printed fitted to one page wide
    std::vector<qsizetype> boldRows;  // data rows (0 is the first after the captions) in bold, as totals
    bool reverseCategories = false;   // for the sheet's bar charts: the first row drawn at the top
};

// Several sheets in one file, each as writeXlsx() writes its only one, and
// native charts over their cells. `layouts` runs beside `sheets`; a sheet
// without one is plain.
struct Workbook {
    std::vector<Sheet> sheets;
    std::vector<Chart> charts;
    std::vector<SheetLayout> layouts;
};

// Writes `book` to an .xlsx file at `path`. Throws SpreadsheetError; on
// failure an existing file at `path` is intact. A chart that names a sheet,
// column or row outside the book is refused before anything is written.
void writeXlsxWorkbook(const Workbook& book, const QString& path);

}  // namespace spreadsheet
