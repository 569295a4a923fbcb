/*
 * Turns sheet values into the cell contents that the writers store, and checks a sheet against a
 * format's limits. Both raise SpreadsheetError with Portuguese messages that name the file.
 * cellValue dispatches on the column's value type: text is cut to the cell limit, while numbers
 * and dates are validated, and a bad one throws, naming its 1-based record and the column caption.
 * The other helpers derive a column's number format and width and a usable sheet name. Every error
 * goes through writeError, so all messages share one prefix.
 */
#include "SheetValues.h"

#include "grid/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QTime>

#include <cmath>

namespace spreadsheet {

SpreadsheetError::SpreadsheetError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

namespace detail {
namespace {

double dayCount(const QDate& date)
{
    // Days since 1899-12-30; for example, 1900-01-01 gives 2.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// Day count of a date-time value; false when the value is not a date.
bool toDayCount(const QVariant& value, double* days)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        *days = dayCount(value.toDate());
        // The count is stored before the validity check; callers use it only when true is
        // returned.
        return value.toDate().isValid();
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        *days = dayCount(dt.date()) + dt.time().msecsSinceStartOfDay() / 86400000.0;
        return dt.isValid();
    }
    case QMetaType::QString:
        return false;  // a text is never taken for a date, whatever it reads
    default: {
        // Any other type counts as a day number when it converts to a finite double.
        bool ok = false;
        *days = value.toDouble(&ok);
        return ok && std::isfinite(*days);
    }
    }
}

SpreadsheetError badValue(const QString& path, const QVariant& value, qsizetype row, const Column& column,
                          const QString& expected)
{
    // row + 1 shows the user a 1-based record number.
    return writeError(path, QStringLiteral("o valor \"%1\" do registro %2, coluna \"%3\", não é %4.")
                                .arg(value.toString())
                                .arg(row + 1)
                                .arg(column.caption, expected));
}

}  // namespace

CellValue cellValue(const Sheet& sheet, qsizetype row, int column, const QString& path)
{
    // row must be below sheet.rows.size(), because std::vector's operator[] does not check bounds.
    return cellValue(sheet.columns.at(column), sheet.rows[static_cast<size_t>(row)], row, column, path);
}

CellValue cellValue(const Column& col, const QVariantList& values, qsizetype row, int column, const QString& path)
{
    CellValue cell;
    // A row shorter than the column list, or a null value, gives an empty cell without any type
    // check.
    if (column >= values.size() || values.at(column).isNull())
        return cell;
    const QVariant& value = values.at(column);
    switch (col.type) {
    case ValueType::Text:
        cell.text = value.toString().left(kMaxTextLength);
        if (!cell.text.isEmpty())  // an empty text leaves the cell empty, as in Excel
            cell.kind = CellValue::Kind::Text;
        break;
    case ValueType::Number:
    case ValueType::Integer: {
        // Date and date-time values are refused as numbers before any conversion is tried.
        bool ok = value.typeId() != QMetaType::QDate && value.typeId() != QMetaType::QDateTime;
        double number = ok ? value.toDouble(&ok) : 0;
        if (!ok || !std::isfinite(number))
            throw badValue(path, value, row, col,
                           col.type == ValueType::Integer ? QStringLiteral("um número inteiro")
                                                          : QStringLiteral("um número"));
        cell.kind = CellValue::Kind::Number;
        // Integers round half away from zero (2.5 gives 3) and ignore percent. A percent number
        // column stores 12.5 as 0.125.
        cell.number = col.type == ValueType::Integer ? std::round(number) : col.percent ? number / 100.0 : number;
        break;
    }
    case ValueType::DateTime: {
        double days = 0;
        if (!toDayCount(value, &days))
            throw badValue(path, value, row, col, QStringLiteral("uma data"));
        // Non-positive day counts are accepted but leave the cell empty.
        if (days > 0) {  // 0 or less: no date
            cell.kind = CellValue::Kind::Number;
            cell.number = days;
        }
        break;
    }
    }
    return cell;
}

QString excelFormatOf(const Column& column)
{
    switch (column.type) {
    case ValueType::DateTime:
        return QStringLiteral("dd/mm/yyyy");
    case ValueType::Integer:
        return column.displayFormat.isEmpty() ? QStringLiteral("0") : grid::excelNumberFormat(column.displayFormat);
    case ValueType::Number:
        if (column.percent) {
            // As many decimals as the display format's first section shows.
            const QString first = column.displayFormat.section(QLatin1Char(';'), 0, 0);
            const qsizetype point = first.indexOf(QLatin1Char('.'));
            const qsizetype decimals = point < 0 ? 0 : first.mid(point + 1).count(QLatin1Char('0'));
            return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) + QLatin1Char('%')
                                : QStringLiteral("0%");
        }
        return grid::excelNumberFormat(column.displayFormat);
    case ValueType::Text:
        break;
    }
    return {};
}

int columnWidth(const Column& column)
{
    // The width is the caption length plus 2, at least 14 for text and 12 otherwise, and at most
    // 60; for example, an 11-character caption in a number column gives 13.
    const int wanted = column.type == ValueType::Text ? 14 : 12;
    return std::min(std::max(static_cast<int>(column.caption.size()) + 2, wanted), 60);
}

QString safeSheetName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        // Characters that Excel refuses in sheet names become underscores.
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    }
    safe = safe.left(31);
    // A name that is blank after trimming falls back to the default; any other name is kept
    // untrimmed.
    return safe.trimmed().isEmpty() ? QStringLiteral("Plan1") : safe;
}

SpreadsheetError writeError(const QString& path, const QString& reason)
{
    // Native separators show the path the way the user's system writes it.
    return SpreadsheetError(
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

void checkLimits(const Sheet& sheet, const QString& path, const QString& formatName, qsizetype maxRows, int maxColumns)
{
    checkRows(static_cast<qsizetype>(sheet.rows.size()), path, formatName, maxRows);
    checkColumns(sheet.columns, path, formatName, maxColumns);
}

void checkRows(qsizetype records, const QString& path, const QString& formatName, qsizetype maxRows)
{
    // The caption row counts as well: with maxRows 10, ten records make 11 rows and are refused.
    const qsizetype rows = records + 1;
    if (rows <= maxRows)
        return;
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // The counts are shown with Brazilian digit grouping.
    throw writeError(path, QStringLiteral("o formato %1 comporta no máximo %2 linhas e a planilha tem %3 "
                                          "(com a linha de títulos).")
                               .arg(formatName, brazil.toString(maxRows), brazil.toString(rows)));
}

void checkColumns(const QList<Column>& columns, const QString& path, const QString& formatName, int maxColumns)
{
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    // Too many columns is reported before an empty column list.
    if (columns.size() > maxColumns)
        throw writeError(path, QStringLiteral("o formato %1 comporta no máximo %2 colunas e a planilha tem %3.")
                                   .arg(formatName, brazil.toString(maxColumns))
                                   .arg(columns.size()));
    if (columns.isEmpty())
        throw writeError(path, QStringLiteral("a planilha não tem colunas."));
}

}  // namespace detail
}  // namespace spreadsheet
