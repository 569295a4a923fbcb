// Grid export of 20,000 rows by 25 columns to .xlsx and .xls, beside
// libxlsxwriter writing the same cells directly, measured in one run; then
// `velor consulta` for a year of the large demo database to CSV and .xlsx,
// each a whole process with its peak memory, beside the statement alone and
// beside libxlsxwriter writing the year's cells by itself (the floor of the
// .xlsx). Targets for the command: at most 1.3 times the statement, 50 MB.
//
// The large database is built once into $VELOR_BENCH_DIR/grande (kept for
// later runs) or into a temporary folder.
#include "BenchDatabase.h"
#include "CargasExpedidasSql.h"

#include "db/dataset/Query.h"
#include "db/engine/DayCount.h"
#include "spreadsheet/Sheet.h"
#include "spreadsheet/XlsWriter.h"
#include "spreadsheet/XlsxWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>
#include <stdexcept>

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

// The same cells through libxlsxwriter alone, typed by their columns: the
// floor for .xlsx.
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
    const int columns = int(s.columns.size());
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(ws, 0, lxw_col_t(c), s.columns[c].caption.toUtf8().constData(), nullptr);
    for (size_t r = 0; r < s.rows.size(); ++r) {
        const QVariantList& row = s.rows[r];
        const lxw_row_t rr = lxw_row_t(r + 1);
        for (int c = 0; c < columns; ++c) {
            switch (s.columns[c].type) {
            case spreadsheet::ValueType::Text:
                worksheet_write_string(ws, rr, lxw_col_t(c), row[c].toString().toUtf8().constData(), nullptr);
                break;
            case spreadsheet::ValueType::DateTime:
                worksheet_write_number(ws, rr, lxw_col_t(c), row[c].toDouble(), date);
                break;
            default:
                worksheet_write_number(ws, rr, lxw_col_t(c), row[c].toDouble(), money);
                break;
            }
        }
    }
    if (workbook_close(wb) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter could not write " + file.toStdString());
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

// The year's rows of the consultation written by libxlsxwriter alone: what
// the library itself takes for these cells, the floor of `velor consulta
// --xlsx` whatever reads and formats them.
double libxlsxwriterYear(const bench::Period& period, const QString& path)
{
    spreadsheet::Sheet sheet;
    for (const auto& c : cargas::romaneioColumns()) {
        spreadsheet::Column col;
        col.caption = QString::fromUtf8(c.caption);
        col.type = c.kind == cargas::ColumnKind::Text   ? spreadsheet::ValueType::Text
                   : c.kind == cargas::ColumnKind::Date ? spreadsheet::ValueType::DateTime
                                                        : spreadsheet::ValueType::Number;
        sheet.columns << col;
    }
    db::Query q;
    q.sql().setLines(cargas::romaneioStatement());
    cargas::bindFiltro(q, cargas::FiltroRomaneio{0, period.from, period.to, 0, 0});
    q.open();
    std::vector<int> index;
    for (const auto& c : cargas::romaneioColumns())
        index.push_back(q.fieldByName(QString::fromLatin1(c.field)).index());
    for (; !q.eof(); q.next()) {
        QVariantList row;
        for (int i : index)
            row << q.field(i).value();
        sheet.rows.push_back(std::move(row));
    }
    return bestOf3([&] { writeDirect(sheet, path); });
}

struct ProcessRun {
    double ms = 0;
    long peakKb = 0;
};

// The bench run as "bench_export --measure PROGRAM ARGS...": runs PROGRAM,
// its standard output thrown away, and prints its time in ms and its peak
// resident memory in KiB. A process started by a large one would count the
// large one's pages as its own, so this small one starts the program.
int measureChild(char** argv)
{
    QElapsedTimer t;
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 1;
    std::printf("%f %ld\n", double(t.nsecsElapsed()) / 1e6, usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// `velor` with `args`: its time and peak resident memory. Throws when it
// fails.
ProcessRun runVelor(const QStringList& args)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{"--measure", QStringLiteral(VELOR_CLI)} + args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error("velor failed: " + args.join(u' ').toStdString());
    const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 2)
        throw std::runtime_error("no figures from velor " + args.join(u' ').toStdString());
    return {figures[0].toDouble(), figures[1].toLong()};
}

// The best time of three runs, with the largest peak memory.
ProcessRun bestRunOf3(const QStringList& args)
{
    ProcessRun best{1e300, 0};
    for (int i = 0; i < 3; ++i) {
        const ProcessRun r = runVelor(args);
        best = {std::min(best.ms, r.ms), std::max(best.peakKb, r.peakKb)};
    }
    return best;
}

QString dayText(double dayCount)
{
    return db::fromDayCount(dayCount).date().toString(QStringLiteral("dd/MM/yyyy"));
}

// The command for a year beside the statement alone; false when outside
// its targets.
bool benchConsulta(const QTemporaryDir& dir)
{
    const bench::BenchFolder root;
    const QString large = root.path("grande");
    bench::ensureLargeDatabase(large);
    const bench::Period year = bench::year();
    qint64 statement = 0;
    double floor = 0;
    {
        const bench::SessionConnection connection(embedded::openDatabase(large, "VELOR", ""));
        statement = bench::timeLoads(year, 3).ms;
        floor = libxlsxwriterYear(year, dir.filePath("direto-ano.xlsx"));
    }
    const QStringList period = {"consulta", "--db",  large,           "--empresa", "0",
                                "--de",     dayText(year.from), "--ate", dayText(year.to)};
    const ProcessRun baseline = bestRunOf3({"--version"});
    const ProcessRun csv = bestRunOf3(period + QStringList{"--csv", dir.filePath("ano.csv")});
    const ProcessRun xlsx = bestRunOf3(period + QStringList{"--xlsx", dir.filePath("ano.xlsx")});
    std::printf("\nvelor consulta for a year, best of 3 (peak memory)\n");
    std::printf("the statement alone:    %8lld ms\n", static_cast<long long>(statement));
    std::printf("velor --version:        %8.1f ms  (%ld MB)\n", baseline.ms, baseline.peakKb / 1024);
    std::printf("libxlsxwriter alone:    %8.1f ms  ratio to the statement %.2f  (the year's cells written by "
                "the library directly: the floor of .xlsx)\n",
                floor, floor / double(std::max<qint64>(statement, 1)));
    bool ok = true;
    for (const auto& [name, run] : {std::pair{"to CSV: ", csv}, std::pair{"to .xlsx:", xlsx}}) {
        const double ratio = run.ms / double(std::max<qint64>(statement, 1));
        std::printf("velor consulta %s  %8.1f ms  (%ld MB)  ratio to the statement %.2f\n", name, run.ms,
                    run.peakKb / 1024, ratio);
        ok = ok && ratio <= 1.3 && run.peakKb <= 50 * 1024;
    }
    std::printf("%s (whole process <= 1.3 x the statement, peak memory <= 50 MB)\n",
                ok ? "within targets" : "OUTSIDE TARGETS");
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--measure") == 0)
        return measureChild(argv + 2);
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
    try {
        return benchConsulta(dir) ? 0 : 3;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
}
