#pragma once

#include <QString>

namespace db {
class Query;
class SqlLines;
}

// The search and sort clauses that the lookup dialogs write into their own
// statements. The user's search text never enters a statement: it is bound
// as a parameter. A field name enters only as a double-quoted identifier
// with its double quotes doubled. So no input can change the statement's
// structure, whatever the database's settings for string literals.
namespace lookup {

// Comment lines that mark where a statement's filter and ordering go. A
// search replaces what lies between them, a sort what follows the second.
inline constexpr const char16_t* kWhereMarker = u"/* Clausula WHERE */";
inline constexpr const char16_t* kOrderByMarker = u"/* Clausula ORDER BY */";

// `text` as an SQL string literal: in single quotes, inner quotes doubled.
QString sqlStringLiteral(const QString& text);

// `name` as an SQL identifier: in double quotes, inner double quotes doubled.
QString sqlQuotedIdentifier(const QString& name);

// Comparison part of a filter line for the operator text `operador` and the
// value `valor` (trimmed): "Contendo", "Iniciado" and "Finalizado" give a
// LIKE with "%" around, after or before the value; any other text is written
// as the operator itself followed by the value. The value is always a string
// literal; a "%" or "_" in it stays a wildcard. Ends with one blank.
QString Predicado(const QString& operador, const QString& valor);

// How a search treats letter case.
enum class CaseOption { Maiusculas, Minusculas, Identico };

// The parameter a search's value is bound to.
inline constexpr const char16_t* kSearchParam = u"PESQUISA_VALOR";

// A search's filter line and the value bound to its parameter.
struct SearchFilter {
    QString line;
    QString value;
};

// The filter "WHERE <column> <comparison> :PESQUISA_VALOR" for the result
// field `fieldName`, and its value: the comparison of Predicado (LIKE for
// "Contendo", "Iniciado", "Finalizado", with the value's "%" placed as
// there; any other text is the operator itself) and the value `typed`
// trimmed. With Maiusculas the value is upper-cased and compared with UPPER
// of the field, with Minusculas both are lower-cased, with Identico both
// are taken as they are.
SearchFilter filterLine(const QString& fieldName, const QString& operador, const QString& typed, CaseOption caseOption);

// Puts the search `filter` in place of the previous one (see applyFilter)
// and binds its value.
void applySearch(db::Query& query, const SearchFilter& filter);

// Puts `line` in place of the previous filter: the last WHERE marker and
// what follows it up to the last ORDER BY marker are replaced by the WHERE
// marker and `line`. Without markers both land at the top of the statement.
void applyFilter(db::SqlLines& sql, const QString& line);

// Replaces everything from the last ORDER BY marker (or from the first line
// when there is none) by the marker and an ascending ordering by `fieldName`.
void applySort(db::SqlLines& sql, const QString& fieldName);

// Search modes of the simple lookup dialog.
enum class SearchMode { Conteudo, IniciadoPor, FinalizadoPor };

// The LIKE pattern of the simple lookup: `text` trimmed and upper-cased,
// with "%" around it, after it or before it. Bound as a parameter, never
// written into the statement.
QString wordSearchPattern(const QString& text, SearchMode mode);

} // namespace lookup
