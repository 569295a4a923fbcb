#pragma once

#include <QString>
#include <QVariant>

class QWidget;

namespace spreadsheet {
class SheetSource;
}

// Library-wide routines that screens call for recurring needs. Each one that
// reads the database uses its own query on "Data_Base" and frees it.
// Database errors propagate as db::DatabaseError.

// Company name in upper case (ASCII letters only), "<Todas>" for 0 or less,
// empty when there is no such company.
QString NomeEmpresa(double Codigo);

// Value of a column of the configuration table's first row; null when the
// table is empty. `Coluna` is a plain column name fixed by the calling code.
QVariant ValorConfiguracao(const QString& Coluna);

// The session's current company (a whole number; null reads as 0).
QVariant EmpresaAtual();

// The database server's date and time (day count).
double DataHoraServidor();

// Save dialog for the grid export; empty when the user gave up.
QString EscolherArquivoExportacao();

// Exports a grid to the .xls or .xlsx file the user chooses, then tells so.
// An unsupported extension raises "Extensão de arquivo não suportada!".
void ExportarGrid(const spreadsheet::SheetSource& Grid);

// Checks a period typed by the user; shows the first failing warning, moves
// the focus, returns false. Either edit may be null.
bool ValidarPeriodo(QWidget* EditInicial, QWidget* EditFinal, double DataInicial, double DataFinal);

// Writes a grid's content to `path` by its extension (".xls" or ".xlsx" in
// any case), with progress for long exports. Raises the export errors.
void ExportarGridParaArquivo(const spreadsheet::SheetSource& Grid, const QString& path);
