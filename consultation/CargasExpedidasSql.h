#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace db {
class Query;
}

// Statements of the shipped-loads consultation and of its load detail, the
// binding of the consultation's filters, and the columns of its grid. Pure
// data and SQL: no widget, shared by the screens and the command line.
namespace cargas {

// Statement of `Qr_Romaneio`: one row per shipped load of a company, period,
// carrier and vehicle, with every figure computed in the database. Named
// parameters: sequencial_transportadora, data_inicial, data_final,
// codigo_empresa, codigo_veiculo (0 or null: every carrier or vehicle;
// company 0: every company the connected user is permitted to see).
// Rows ordered by data_entrega then data, loads without a delivery date last.
QStringList romaneioStatement();

// Statement of `Qr_NotaSaida`: the outgoing invoices of one load, each beside
// the received transport document (model "57") that pays its freight.
// Named parameter: sequencial_romaneio.
QStringList notaSaidaStatement();

// Filters of the consultation as the screen holds them. Dates are day counts
// (the screen passes whole days).
struct FiltroRomaneio {
    double sequencialTransportadora = 0;
    double dataInicial = 0;
    double dataFinal = 0;
    double codigoEmpresa = 0;
    double codigoVeiculo = 0;
};

// Binds the five parameters of a query holding romaneioStatement(), in the
// order the screen binds them. Throws db::DatabaseError when the query's text
// lacks one of them.
void bindFiltro(db::Query& query, const FiltroRomaneio& filtro);

// How a grid column's value is typed when it leaves the grid (spreadsheet
// cells, field types of the screen).
enum class ColumnKind { Text, Integer, Number, Date };

// One column of the consultation grid, left to right. Texts are UTF-8.
struct RomaneioColumn {
    const char* field;          // upper-case field of the result
    const char* caption;
    const char* band;
    ColumnKind kind;
    const char* displayFormat;  // "" when the grid shows the value as it is
    bool footerSum;             // the footer shows the column's sum
    const char* footerFormat;   // format of that sum ("" without one)
    bool visible;
};

// The grid's columns in display order.
std::span<const RomaneioColumn> romaneioColumns();

} // namespace cargas
