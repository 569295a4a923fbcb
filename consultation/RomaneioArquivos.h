#pragma once

#include <QString>

#include <functional>

namespace db {
class Query;
}  // namespace db

// The shipped-loads consultation's grid written to files as the statement
// gives its rows: CSV as the grid shows the texts (Brazilian separators, ';'
// between fields, UTF-8, CRLF line ends), .xlsx and .xls with numbers and
// dates as such and the grid's display formats. No widgets.
namespace cargas {

enum class FormatoArquivo { Csv, Xlsx, Xls };

// Writes the rows of `query` (open on romaneioStatement(), at its first row)
// from there to its end into `path` and gives how many. CSV and .xlsx take
// each row as it comes and never hold the result (a forward-only query keeps
// only the newest row); .xls holds the sheet, as its writer needs it whole.
// The file replaces `path` only once complete. Throws std::runtime_error
// (spreadsheet::SpreadsheetError for the sheets) with the user's message.
qsizetype gravarRomaneio(db::Query& query, FormatoArquivo formato, const QString& path);

// The CSV text of the rows of `query`, without a byte-order mark, handed to
// `sink` in pieces of some tens of kilobytes as the rows come (standard
// output). Gives the number of rows.
qsizetype escreverCsv(db::Query& query, const std::function<void(const QString&)>& sink);

}  // namespace cargas
