#include "RomaneioArquivos.h"

#include "CargasExpedidasSql.h"
#include "db/dataset/Query.h"
#include "db/engine/DayCount.h"
#include "fileio/ReplacingFile.h"
#include "grid/DisplayFormat.h"
#include "spreadsheet/CsvField.h"
#include "spreadsheet/XlsWriter.h"
#include "spreadsheet/XlsxWriter.h"

#include <QDate>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace cargas {

namespace {

// "dd/MM/yyyy" of a calendar day, as QDate writes it.
QString dayText(const db::CivilTime& c)
{
    if (c.year < 1000 || c.year > 9999)
        return QDate(c.year, c.month, c.day).toString(QStringLiteral("dd/MM/yyyy"));
    const char16_t text[10] = {char16_t(u'0' + c.day / 10),   char16_t(u'0' + c.day % 10),
                               u'/',
                               char16_t(u'0' + c.month / 10), char16_t(u'0' + c.month % 10),
                               u'/',
                               char16_t(u'0' + c.year / 1000), char16_t(u'0' + c.year / 100 % 10),
                               char16_t(u'0' + c.year / 10 % 10), char16_t(u'0' + c.year % 10)};
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// The grid's text of a cell: display formats with Brazilian separators,
// dates dd/mm/yyyy, codes without grouping, empty for null. `format` is the
// column's display format.
QString cellText(const RomaneioColumn& c, const QString& format, const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (c.kind) {
    case ColumnKind::Text:
        return value.toString();
    case ColumnKind::Date: {
        // The calendar day alone: no time zone is looked up for it.
        if (value.toDouble() <= 0)
            return {};
        return dayText(db::civilFromDayCount(value.toDouble()));
    }
    case ColumnKind::Integer:
        return QString::number(std::llround(value.toDouble()));
    case ColumnKind::Number:
        return grid::formatFloat(format, value.toDouble());
    }
    return {};
}

// The display formats of the grid's columns, in its order.
const std::vector<QString>& columnFormats()
{
    static const std::vector<QString> formats = [] {
        std::vector<QString> f;
        for (const auto& c : romaneioColumns())
            f.push_back(QString::fromUtf8(c.displayFormat));
        return f;
    }();
    return formats;
}

// The CSV line of the captions, CRLF ended.
QString csvHead()
{
    QStringList head;
    for (const auto& c : romaneioColumns())
        head << spreadsheet::csvField(QString::fromUtf8(c.caption));
    return head.join(u';') + QStringLiteral("\r\n");
}

// Appends the CSV line of one row (values in the grid's column order).
void appendCsvLine(QString& text, const QVariantList& row)
{
    const auto columns = romaneioColumns();
    const std::vector<QString>& formats = columnFormats();
    for (int i = 0; i < int(columns.size()); ++i) {
        if (i > 0)
            text += u';';
        const QString cell = cellText(columns[i], formats[size_t(i)], row.value(i));
        if (columns[i].kind == ColumnKind::Date || columns[i].kind == ColumnKind::Integer)
            text += cell;  // digits, a sign and slashes only
        else
            text += spreadsheet::csvField(cell);
    }
    text += u"\r\n";
}

QList<spreadsheet::Column> sheetColumns()
{
    QList<spreadsheet::Column> columns;
    for (const auto& c : romaneioColumns()) {
        spreadsheet::Column col;
        col.caption = QString::fromUtf8(c.caption);
        col.displayFormat = QString::fromUtf8(c.displayFormat);
        switch (c.kind) {
        case ColumnKind::Text:
            col.type = spreadsheet::ValueType::Text;
            break;
        case ColumnKind::Integer:
            col.type = spreadsheet::ValueType::Integer;
            break;
        case ColumnKind::Number:
            col.type = spreadsheet::ValueType::Number;
            break;
        case ColumnKind::Date:
            col.type = spreadsheet::ValueType::DateTime;
            break;
        }
        columns << col;
    }
    return columns;
}

const QString kSheetName = QStringLiteral("Cargas Expedidas");

// The statement's rows as they come, each handed to `write` in the grid's
// column order and then let go: a year of loads never sits in memory.
// Gives the number of rows.
qsizetype streamRows(db::Query& q, const std::function<void(const QVariantList&)>& write)
{
    std::vector<int> index;
    for (const auto& c : romaneioColumns())
        index.push_back(q.fieldByName(QString::fromLatin1(c.field)).index());
    QVariantList row;
    qsizetype count = 0;
    for (; !q.eof(); q.next()) {
        row.clear();
        for (int i : index)
            row << q.field(i).value();
        write(row);
        ++count;
    }
    return count;
}

// The CSV text in pieces of about `kPiece` characters, each handed to `sink`.
qsizetype streamCsvPieces(db::Query& q, const std::function<void(const QString&)>& sink)
{
    constexpr qsizetype kPiece = 1 << 16;
    QString text = csvHead();
    text.reserve(kPiece + 4096);
    const qsizetype rows = streamRows(q, [&](const QVariantList& row) {
        appendCsvLine(text, row);
        if (text.size() >= kPiece) {
            sink(text);
            text.clear();
        }
    });
    sink(text);
    return rows;
}

// Writes the CSV file with a byte-order mark, so spreadsheet programs read
// it as UTF-8; the target changes only when the whole text is on disk.
qsizetype writeCsv(db::Query& q, const QString& path)
{
    fileio::ReplacingFile file(path);
    const auto failed = [&] {
        return std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1").arg(file.errorString()).toStdString());
    };
    if (!file.open() || !file.write("\xEF\xBB\xBF"))
        throw failed();
    const qsizetype rows = streamCsvPieces(q, [&](const QString& piece) {
        if (!file.write(piece.toUtf8()))
            throw failed();
    });
    if (!file.commit())
        throw failed();
    return rows;
}

qsizetype writeXlsx(db::Query& q, const QString& path)
{
    spreadsheet::XlsxStream stream(path, kSheetName, sheetColumns());
    streamRows(q, [&](const QVariantList& row) { stream.addRow(row); });
    stream.finish();
    return stream.rowCount();
}

// The .xls writer takes the whole sheet at once.
qsizetype writeXls(db::Query& q, const QString& path)
{
    spreadsheet::Sheet sheet;
    sheet.name = kSheetName;
    sheet.columns = sheetColumns();
    streamRows(q, [&](const QVariantList& row) { sheet.rows.push_back(row); });
    spreadsheet::writeXls(sheet, path);
    return qsizetype(sheet.rows.size());
}

}  // namespace

qsizetype gravarRomaneio(db::Query& query, FormatoArquivo formato, const QString& path)
{
    switch (formato) {
    case FormatoArquivo::Csv:
        return writeCsv(query, path);
    case FormatoArquivo::Xlsx:
        return writeXlsx(query, path);
    case FormatoArquivo::Xls:
        break;
    }
    return writeXls(query, path);
}

qsizetype escreverCsv(db::Query& query, const std::function<void(const QString&)>& sink)
{
    return streamCsvPieces(query, sink);
}

}  // namespace cargas
