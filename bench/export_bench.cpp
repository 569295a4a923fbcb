// Grid export of 20,000 rows by 25 columns to .xlsx and .xls, beside
// libxlsxwriter writing the same cells directly, measured in one run.
#include "spreadsheet/Sheet.h"
#include "spreadsheet/XlsWriter.h"
#include "spreadsheet/XlsxWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>

namespace {

constexpr int kRows = 20000;
constexpr int kColumns = 25;

// A sheet shaped like the consultation's: texts, codes, dates, money, ratios.
spreadsheet::Sheet makeSheet()
{
    spreadsheet::Sheet s;
    for (int c = 0; c < kColumns; ++c) {
        spreadsheet::Column col;
        col.caption = QStringLiteral("Coluna %1").arg(c + 1);
        switch (c % 5) {
        case 0: col.type = spreadsheet::ValueType::Text; break;
        case 1: col.type = spreadsheet::ValueType::Integer; break;
        case 2: col.type = spreadsheet::ValueType::DateTime; break;
        case 3: col.type = spreadsheet::ValueType::Number; col.displayFormat = "#,###,###,##0.00"; break;
        default: col.type = spreadsheet::ValueType::Number; col.displayFormat = " ,0.00%;- ,0.00%"; break;
        }
        s.columns << col;
    }
    s.rows.reserve(kRows);
    for (int r = 0; r < kRows; ++r) {
        QVariantList row;
        for (int c = 0; c < kColumns; ++c) {
            switch (c % 5) {
            case 0: row << QStringLiteral("Transportadora São João %1").arg(r % 97); break;
            case 1: row << qlonglong(r * 7 + c); break;
            case 2: row << 46000.0 + r % 365; break;
            case 3: row << r * 12.345 + c; break;
            default: row << (r % 100) / 3.0; break;
            }
        }
        s.rows.push_back(std::move(row));
    }
    return s;
}

// The same cells through libxlsxwriter alone: the floor for .xlsx.
void writeDirect(const spreadsheet::Sheet& s, const QString& path)
{
    lxw_workbook_options opt = {};
    opt.constant_memory = LXW_TRUE;
    const QByteArray file = path.toUtf8();
    lxw_workbook* wb = workbook_new_opt(file.constData(), &opt);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* money = workbook_add_format(wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(wb);
    format_set_num_format(date, "dd/mm/yyyy");
    for (int c = 0; c < kColumns; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), s.columns[c].caption.toUtf8().constData(), nullptr);
    for (int r = 0; r < kRows; ++r) {
        const QVariantList& row = s.rows[r];
        for (int c = 0; c < kColumns; ++c) {
            const lxw_row_t rr = lxw_row_t(r + 1);
            switch (c % 5) {
            case 0: worksheet_write_string(ws, rr, lxw_col_t(c), row[c].toString().toUtf8().constData(), nullptr); break;
            case 2: worksheet_write_number(ws, rr, lxw_col_t(c), row[c].toDouble(), date); break;
            default: worksheet_write_number(ws, rr, lxw_col_t(c), row[c].toDouble(), money); break;
            }
        }
    }
    workbook_close(wb);
}

template <typename F>
double bestOf3(F f)
{
    double best = 1e300;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const spreadsheet::Sheet sheet = makeSheet();
    const double direct = bestOf3([&] { writeDirect(sheet, dir.filePath("direto.xlsx")); });
    const double xlsx = bestOf3([&] { spreadsheet::writeXlsx(sheet, dir.filePath("grid.xlsx")); });
    const double xls = bestOf3([&] { spreadsheet::writeXls(sheet, dir.filePath("grid.xls")); });
    std::printf("%d rows x %d columns, best of 3\n", kRows, kColumns);
    std::printf("libxlsxwriter directly: %8.1f ms\n", direct);
    std::printf("export to .xlsx:        %8.1f ms  (ratio %.2f)\n", xlsx, xlsx / direct);
    std::printf("export to .xls:         %8.1f ms  (ratio %.2f)\n", xls, xls / direct);
    return 0;
}
