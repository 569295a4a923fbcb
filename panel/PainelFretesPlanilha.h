#pragma once

#include "PainelFretesDados.h"

#include "spreadsheet/XlsxWorkbook.h"

// The panel as files: a workbook with the sheets "Transportadoras", "Meses",
// "Alertas" and "Ocupação" and native charts over their cells, and a CSV
// text. Both are written through a temporary file that replaces the target
// only when complete; on failure an earlier file is intact.
namespace painel {

// The workbook as it is written (sheets, rows and charts).
spreadsheet::Workbook pastaDoPainel(const Painel& painel);

// Throws spreadsheet::SpreadsheetError (message in Portuguese, naming the file).
void gravarXlsx(const Painel& painel, const QString& path);

// Sections "Transportadoras", "Meses" and "Alertas", each a title line, a
// caption line and its rows: ';' between fields, Brazilian separators,
// UTF-8 with byte order mark, CRLF. Throws std::runtime_error.
void gravarCsv(const Painel& painel, const QString& path);
// The CSV text that gravarCsv writes (UTF-8 with its mark).
QByteArray textoCsv(const Painel& painel);

} // namespace painel
