#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <stdexcept>
#include <vector>

namespace spreadsheet {

enum class ValueType {
    Text,
    Number,
    Integer,
    DateTime,  // day count from 30 December 1899, the time of day being the fraction
};

struct Column {
    QString caption;
    ValueType type = ValueType::Text;
    // Display format string of the grid suite ("#,##0.00", " ,0.00%;- ,0.00%"):
    // number and integer columns carry it into the file as a number format.
    // Date-time columns always use "dd/mm/yyyy"; text columns ignore it.
    QString displayFormat;
    // A number column of per cents (12.5 for 12,5%) that a file keeps as the
    // fraction it stands for (0.125) with a percentage format of the display
    // format's decimals, so that the spreadsheet program computes with it.
    bool percent = false;
};

// One sheet: a caption row, then one row per record. A row holds one value per
// column (missing trailing values and null values leave the cell empty).
// Number and integer values are anything QVariant converts to a number;
// date-time values are a day count, a QDate or a QDateTime (0 or less: empty).
struct Sheet {
    QString name = QStringLiteral("Plan1");
    QList<Column> columns;
    std::vector<QVariantList> rows;
};

// Called as rows are written: (rows written, total rows), from (0, total) up to
// (total, total). It reports only: a writer cannot be cancelled through it.
using Progress = std::function<void(qsizetype written, qsizetype total)>;

// A spreadsheet could not be written. The message is for the user, in
// Portuguese, and names the file. Any existing file of that name is intact.
class SpreadsheetError : public std::runtime_error {
public:
    explicit SpreadsheetError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

}  // namespace spreadsheet
