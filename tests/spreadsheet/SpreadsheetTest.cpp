/*
 * Round-trip tests for the XLS and XLSX writers. Each test writes a sheet into a freshly emptied
 * folder and runs a Python reader script as a separate process, which dumps the file as JSON. The
 * test then compares each cell's type, value, number format and bold flag with the expected JSON.
 * The parameterised tests run once for each Format, which pairs a writer function with its reader
 * script; the plain tests check per-format row limits and large sheets. sampleSheet and
 * expectedRows describe the same data, so a change to one needs the matching change to the other.
 */
#include "spreadsheet/XlsWriter.h"
#include "spreadsheet/XlsxWriter.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <ostream>

namespace {

using spreadsheet::Column;
using spreadsheet::Sheet;
using spreadsheet::SpreadsheetError;
using spreadsheet::ValueType;

using WriteFn = void (*)(const Sheet&, const QString&, const spreadsheet::Progress&);

// Each writer is paired with the reader script that checks it; `name` labels the test instance and
// its output folder.
struct Format {
    const char* name;
    const char* extension;
    WriteFn write;
    const char* reader;
};

const Format kXls{"xls", ".xls", &spreadsheet::writeXls, "read_xls.py"};
const Format kXlsx{"xlsx", ".xlsx", &spreadsheet::writeXlsx, "read_xlsx.py"};

// Google Test calls this to print the parameter, so failures show "xls" or "xlsx" instead of raw
// bytes.
void PrintTo(const Format& f, std::ostream* os)
{
    *os << f.name;
}

// A fresh, empty folder under the test output folder.
QString freshFolder(const QString& name)
{
    // Falls back to the system temp folder when VELOR_TEST_OUT is unset, for example when the
    // binary runs without setupTestEnvironment.
    const QString root = qEnvironmentVariable("VELOR_TEST_OUT", QDir::tempPath());
    QDir dir(root + QStringLiteral("/spreadsheet/") + name);
    // Clears earlier runs, because the tests assert the exact list of files left in the folder.
    dir.removeRecursively();
    EXPECT_TRUE(dir.mkpath(QStringLiteral(".")));
    return dir.absolutePath();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // ASSERT_ inside a void helper only returns from this helper, so the calling test keeps
    // running after a failure here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(content), content.size());
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // "<missing>" never equals real content, so a vanished file fails the comparison instead of
    // matching an empty expectation.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reads a written file back through the independent Python reader.
QJsonObject readBack(const Format& format, const QString& path)
{
    // The reader writes its JSON next to the spreadsheet, which is why the round-trip test expects
    // exactly two files in the folder.
    const QString json = path + QStringLiteral(".json");
    QProcess reader;
    reader.start(QStringLiteral(VELOR_PYTHON),
                 {QStringLiteral(VELOR_SHEET_READERS "/") + QLatin1String(format.reader), path, json});
    // The 240-second limit leaves room for the largest XLS sheet; a timeout, crash or non-zero
    // exit fails the test with the reader's stderr.
    const bool finished = reader.waitForFinished(240000);
    EXPECT_TRUE(finished && reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0)
        << reader.readAllStandardError().toStdString();
    // If the reader failed, readFile yields "<missing>", which is not valid JSON, so an empty
    // object comes back and later checks fail rather than crash.
    return QJsonDocument::fromJson(readFile(json)).object();
}

QString longText(const QString& unit, int length)
{
    // Repeats the unit until it is longer than needed, then cuts. For example, unit "ab" with
    // length 5 gives 5/2+1 = 3 copies, "ababab", cut to "ababa".
    return unit.repeated(length / unit.size() + 1).left(length);
}

// The consultation grid's kinds of column, with texts that need Latin-1 and
// full UTF-16, and texts long enough to continue across records.
Sheet sampleSheet()
{
    Sheet sheet;
    sheet.name = QStringLiteral("Cargas Expedidas");
    sheet.columns = {
        {QStringLiteral("Código"), ValueType::Integer, {}},
        {QStringLiteral("Transportadora"), ValueType::Text, {}},
        {QStringLiteral("Data Emissão"), ValueType::DateTime, {}},
        {QStringLiteral("Peso Carga"), ValueType::Number, QStringLiteral("#,###,###,##0.00")},
        {QStringLiteral("%Ocupação"), ValueType::Number, QStringLiteral(" ,0.00%;- ,0.00%")},
        {QStringLiteral("Custo Frete R$/Kg"), ValueType::Number, QStringLiteral("###,###,##0.000")},
        {QStringLiteral("Observação"), ValueType::Text, {}},
    };
    // Rows mix value kinds on purpose: an integer given as 2.0 or "7", a date given as a QDate,
    // QDateTime or raw number, nulls and empty strings, and rows shorter than the column list.
    sheet.rows = {
        {1, QStringLiteral("Transportes São João Ltda"), QDate(2024, 3, 15), 1234.5, 87.25, 0.123,
         QStringLiteral("Ação – “aspas” €")},
        {2.0, QStringLiteral("Açaí & Cia"), 45000.5, -12.5, -3.5, QVariant(), QVariant()},
        {QVariant(), QString(), QDateTime(QDate(2024, 1, 2), QTime(12, 0)), 0, 0, 1e6,
         longText(QStringLiteral("Pão de queijo "), 10000)},
        {QStringLiteral("7"), longText(QStringLiteral("Coração – ção "), 9000), 0.0, QStringLiteral("3.25"), 0, 0},
    };
    return sheet;
}

QJsonValue caption(const char* text)
{
    // Header cells come back bold with the General format; data cells use text() or number().
    return QJsonObject{{"t", "text"}, {"v", QString::fromUtf8(text)}, {"f", "General"}, {"b", true}};
}

QJsonValue text(const QString& value)
{
    return QJsonObject{{"t", "text"}, {"v", value}, {"f", "General"}, {"b", false}};
}

QJsonValue number(double value, const char* format, const char* kind = "number")
{
    return QJsonObject{{"t", kind}, {"v", value}, {"f", QString::fromUtf8(format)}, {"b", false}};
}

// Number formats come back in the reader's form rather than as given to the sheet:
// "#,###,###,##0.00" is expected back as kMoney.
const char* const kMoney = "#,##0.00";
const char* const kPercent = "\" \"#,##0.00\"%\";\"- \"#,##0.00\"%\"";
const char* const kCost = "#,##0.000";

// What the sample sheet must read back as; `dateKind` is how the reader
// classifies a date-formatted number.
QJsonArray expectedRows(const char* dateKind)
{
    // Dates come back as day serials with "dd/mm/yyyy": 2024-03-15 is 45366 and 2024-01-02 12:00
    // is 45293.5. The raw 45000.5 passes through unchanged. Nulls, empty text and a 0.0 date come
    // back as JSON null. Trailing null cells in the second row are absent altogether.
    return QJsonArray{
        QJsonArray{caption("Código"), caption("Transportadora"), caption("Data Emissão"), caption("Peso Carga"),
                   caption("%Ocupação"), caption("Custo Frete R$/Kg"), caption("Observação")},
        QJsonArray{number(1, "0"), text(QStringLiteral("Transportes São João Ltda")),
                   number(45366, "dd/mm/yyyy", dateKind), number(1234.5, kMoney), number(87.25, kPercent),
                   number(0.123, kCost), text(QStringLiteral("Ação – “aspas” €"))},
        QJsonArray{number(2, "0"), text(QStringLiteral("Açaí & Cia")), number(45000.5, "dd/mm/yyyy", dateKind),
                   number(-12.5, kMoney), number(-3.5, kPercent)},
        QJsonArray{QJsonValue(), QJsonValue(), number(45293.5, "dd/mm/yyyy", dateKind), number(0, kMoney),
                   number(0, kPercent), number(1e6, kCost), text(longText(QStringLiteral("Pão de queijo "), 10000))},
        QJsonArray{number(7, "0"), text(longText(QStringLiteral("Coração – ção "), 9000)), QJsonValue(),
                   number(3.25, kMoney), number(0, kPercent), number(0, kCost)},
    };
}

// Empty fixture; it only carries the Format parameter.
class SpreadsheetWriterTest : public testing::TestWithParam<Format> {};

TEST_P(SpreadsheetWriterTest, ReadsBackWithTypesFormatsAndAccents)
{
    const Format& format = GetParam();
    const QString path = freshFolder(QStringLiteral("roundtrip-") + format.name) + QStringLiteral("/Exportação") +
                         format.extension;
    // A file already at the target path checks that the export replaces it rather than failing or
    // appending.
    writeFile(path, "an older file that the export replaces");

    const Sheet sheet = sampleSheet();
    std::vector<std::pair<qsizetype, qsizetype>> calls;
    // The callback records every (done, total) pair so that order and bounds can be checked below.
    format.write(sheet, path, [&](qsizetype done, qsizetype total) { calls.emplace_back(done, total); });

    ASSERT_FALSE(calls.empty());
    // Progress counts data rows only: the four sample rows, not the header.
    EXPECT_EQ(calls.front(), std::make_pair(qsizetype(0), qsizetype(4)));
    EXPECT_EQ(calls.back(), std::make_pair(qsizetype(4), qsizetype(4)));
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_LE(calls[i - 1].first, calls[i].first);

    const QJsonObject book = readBack(format, path);
    EXPECT_EQ(book.value("sheet").toString(), QStringLiteral("Cargas Expedidas"));
    const QJsonArray rows = book.value("rows").toArray();
    // Only the XLS reader reports date-formatted numbers as a separate "date" kind; the XLSX
    // reader reports them as plain numbers.
    const QJsonArray expected = expectedRows(format.write == kXls.write ? "date" : "number");
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype r = 0; r < rows.size(); ++r)
        EXPECT_EQ(rows.at(r), expected.at(r))
            << "row " << r << ": "
            << QJsonDocument(rows.at(r).toArray()).toJson(QJsonDocument::Compact).left(1500).toStdString();
    // Exactly the export and its JSON must remain, so the older file was replaced in place and no
    // temporary file was left.
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files),
              QStringList({QFileInfo(path).fileName(), QFileInfo(path).fileName() + ".json"}));
}

// A value that cannot be written stops the export: the existing file stays as
// it was, no temporary is left behind, and the message names the file.
TEST_P(SpreadsheetWriterTest, FailureLeavesExistingFileIntact)
{
    const Format& format = GetParam();
    const QString folder = freshFolder(QStringLiteral("failure-") + format.name);
    const QString path = folder + QStringLiteral("/Relatório") + format.extension;
    writeFile(path, "previous export");

    Sheet sheet = sampleSheet();
    // With four sample rows, this becomes the fifth data row, hence "registro 5" in the message
    // below.
    sheet.rows.push_back({QStringLiteral("oito")}); // an integer column given a word
    try {
        format.write(sheet, path, {});
        FAIL() << "no error";
    } catch (const SpreadsheetError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"oito\""))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("registro 5"))) << e.what();
    }
    EXPECT_EQ(readFile(path), QByteArray("previous export"));
    // QDir::Hidden is included so that a hidden temporary file would also be caught.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

TEST_P(SpreadsheetWriterTest, MissingFolderIsAnErrorNamingTheFile)
{
    const Format& format = GetParam();
    // Two missing folder levels below the fresh folder; the writer must report the path instead of
    // creating the folders.
    const QString path = freshFolder(QStringLiteral("missing-") + format.name) + QStringLiteral("/nao/existe/grid") +
                         format.extension;
    try {
        format.write(sampleSheet(), path, {});
        FAIL() << "no error";
    } catch (const SpreadsheetError& e) {
        // The path is compared in native separators, the form the message uses.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"") +
                                           QDir::toNativeSeparators(path)))
            << e.what();
    }
}

// Runs every TEST_P above once for XLS and once for XLSX.
INSTANTIATE_TEST_SUITE_P(Formats, SpreadsheetWriterTest, testing::Values(kXls, kXlsx));

// Row r (from 0) holds Linha r+1, the unit followed by r, and r*0.5; the sheet name is left unset.
Sheet numberedSheet(qsizetype rows, const QString& unit)
{
    Sheet sheet;
    sheet.columns = {{QStringLiteral("Linha"), ValueType::Integer, {}},
                     {QStringLiteral("Descrição"), ValueType::Text, {}},
                     {QStringLiteral("Valor"), ValueType::Number, QStringLiteral("#,##0.00")}};
    sheet.rows.reserve(static_cast<size_t>(rows));
    for (qsizetype r = 0; r < rows; ++r)
        sheet.rows.push_back({qlonglong(r + 1), unit + QString::number(r), double(r) * 0.5});
    return sheet;
}

TEST(XlsWriter, RefusesMoreRowsThanTheFormatHolds)
{
    const QString folder = freshFolder(QStringLiteral("xls-limit"));
    const QString path = folder + QStringLiteral("/grande.xls");
    try {
        // 70000 data rows plus the header make 70001 rows, over the 65536 the message names; both
        // numbers use "." as the thousands separator.
        spreadsheet::writeXls(numberedSheet(70000, QStringLiteral("x")), path, {});
        FAIL() << "no error";
    } catch (const SpreadsheetError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("65.536"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("70.001"))) << e.what();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.what();
    }
    // The folder must stay empty: the limit check runs before any file appears.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The largest sheet the format holds: its long, unique texts make a string
// table of many continued records and a container whose allocation table
// outgrows the header's slots.
TEST(XlsWriter, WritesTheLargestSheet)
{
    const QString path = freshFolder(QStringLiteral("xls-largest")) + QStringLiteral("/maior.xls");
    const QString unit = longText(QStringLiteral("Ocupação média – "), 120);
    // kXlsMaxRows - 1 data rows plus the header fill the format exactly.
    spreadsheet::writeXls(numberedSheet(spreadsheet::kXlsMaxRows - 1, unit), path, {});
    // With 512-byte sectors, one allocation sector maps 128 sectors and the header has 109 slots
    // for allocation sectors, so a larger file needs allocation sectors listed outside the header.
    EXPECT_GT(QFileInfo(path).size(), 128 * 109 * 512);

    const QJsonArray rows = readBack(kXls, path).value("rows").toArray();
    ASSERT_EQ(rows.size(), spreadsheet::kXlsMaxRows);
    // Starts at 1 to skip the header. Row r should hold r, the unit followed by r-1, and
    // (r-1)*0.5; for example, row 1 holds 1, unit+"0" and 0.
    for (qsizetype r = 1; r < rows.size(); ++r) {
        const QJsonArray row = rows.at(r).toArray();
        ASSERT_EQ(row.size(), 3) << "row " << r;
        ASSERT_EQ(row.at(0).toObject().value("v").toDouble(), r) << "row " << r;
        ASSERT_EQ(row.at(1).toObject().value("v").toString(), unit + QString::number(r - 1)) << "row " << r;
        ASSERT_EQ(row.at(2).toObject().value("v").toDouble(), (r - 1) * 0.5) << "row " << r;
    }
}

TEST(XlsxWriter, WritesALargeSheet)
{
    const QString path = freshFolder(QStringLiteral("xlsx-large")) + QStringLiteral("/grande.xlsx");
    // 100000 data rows, more than an XLS sheet holds, exercise the XLSX writer alone.
    spreadsheet::writeXlsx(numberedSheet(100000, QStringLiteral("Carga ")), path, {});

    const QJsonArray rows = readBack(kXlsx, path).value("rows").toArray();
    ASSERT_EQ(rows.size(), 100001);
    // Index 100000 is the last data row, built from r = 99999: Linha 100000, "Carga 99999" and
    // 99999 * 0.5 = 49999.5.
    const QJsonArray last = rows.at(100000).toArray();
    EXPECT_EQ(last.at(0).toObject().value("v").toDouble(), 100000);
    EXPECT_EQ(last.at(1).toObject().value("v").toString(), QStringLiteral("Carga 99999"));
    EXPECT_EQ(last.at(2).toObject().value("v").toDouble(), 49999.5);
    EXPECT_EQ(last.at(2).toObject().value("f").toString(), QStringLiteral("#,##0.00"));
}

} // namespace
