#pragma once

#include "PainelFretesDados.h"

#include "spreadsheet/XlsxWorkbook.h"

#include <QDateTime>

// The panel as files: a workbook with the sheets "Transportadoras", "Meses",
// "Alertas", "Ocupação", "Veículos" and "Comparação", each under a heading
// of what it covers (Painel::cabecalho, the tolerances, when it was made),
// with a filter on its captions, its captions frozen, printed landscape to
// the page's width, percentages as numbers formatted as such and totals in
// bold, and native charts under the tables; and a CSV text. Both are written through a temporary file that replaces the
// target only when complete; on failure an earlier file is intact.
namespace painel {

// The workbook as it is written (sheets, rows and charts).
spreadsheet::Workbook pastaDoPainel(const Painel& painel, const QDateTime& geradoEm);

// Throws spreadsheet::SpreadsheetError (message in Portuguese, naming the file).
void gravarXlsx(const Painel& painel, const QString& path);

// Sections "Transportadoras", "Meses", "Alertas", "Veículos" and "Comparação", each a title line, a
// caption line and its rows: ';' between fields, Brazilian separators,
// UTF-8 with byte order mark, CRLF. Throws std::runtime_error.
void gravarCsv(const Painel& painel, const QString& path);
// The CSV text that gravarCsv writes (UTF-8 with its mark).
QByteArray textoCsv(const Painel& painel);

}  // namespace painel
