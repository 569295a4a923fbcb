/*
 * Checks the lookup search helpers as plain functions on strings and on a query's statement lines.
 * Predicado writes a comparison with the typed value as a quoted literal. filterLine instead keeps
 * the value out of the line and returns it for binding under :PESQUISA_VALOR. applyFilter and
 * applySort rewrite the statement around its WHERE and ORDER BY marker lines, and
 * wordSearchPattern builds the value bound to :WordSearch. Every expected string is traced by
 * hand, so it shows the exact spacing, case and quoting the helpers produce.
 */
#include "../support/QtPrinters.h"

#include "lookup/SearchClause.h"

#include "db/dataset/Query.h"

#include <gtest/gtest.h>

using namespace lookup;

namespace {

// One row of the Predicado table: the operator, the typed value and the exact fragment expected,
// trailing blank included.
struct PredicadoCase {
    const char* operador;
    const char* valor;
    const char* expected;
};

// Lets gtest name a failing parameter by its operator and value in brackets rather than as raw
// bytes, so even the empty-operator case can be told apart.
void PrintTo(const PredicadoCase& c, std::ostream* os)
{
    *os << '[' << c.operador << "] [" << c.valor << ']';
}

class PredicadoTest : public ::testing::TestWithParam<PredicadoCase> {};

TEST_P(PredicadoTest, WritesTheValueOnlyAsALiteral)
{
    const auto& c = GetParam();
    // Both inputs go through fromUtf8, so non-ASCII values compare as the same QString the helper
    // builds.
    EXPECT_EQ(Predicado(QString::fromUtf8(c.operador), QString::fromUtf8(c.valor)), QString::fromUtf8(c.expected));
}

// The value is trimmed (' 10 ' gives '10'), wrapped in % by the LIKE modes, and every quote in it
// is doubled: O'Brien becomes 'O''Brien' inside LIKE '%...%'. An empty value still gives the
// literal '', and an unknown operator leaves only a leading blank before the literal.
INSTANTIATE_TEST_SUITE_P(
    Operators, PredicadoTest,
    ::testing::Values(PredicadoCase{"Contendo", "  ab  ", "LIKE '%ab%' "},
                      PredicadoCase{"Iniciado", "ab", "LIKE 'ab%' "},
                      PredicadoCase{"Finalizado", "ab", "LIKE '%ab' "},
                      PredicadoCase{"=", " 10 ", "= '10' "},
                      PredicadoCase{"<>", "x", "<> 'x' "},
                      PredicadoCase{">=", "", ">= '' "},
                      // Quotes are doubled, so the literal cannot end early.
                      PredicadoCase{"Contendo", "O'Brien", "LIKE '%O''Brien%' "},
                      PredicadoCase{"=", "x' or '1'='1", "= 'x'' or ''1''=''1' "},
                      PredicadoCase{"Iniciado", "'; drop table t; --", "LIKE '''; drop table t; --%' "},
                      // Wildcards typed by the user stay wildcards.
                      PredicadoCase{"Contendo", "10%_a", "LIKE '%10%_a%' "},
                      // An operator outside the list is written as it is.
                      PredicadoCase{"", "x", " 'x' "}));

// One filterLine case: the grid field, the operator, the typed text, the case option, and the
// expected line and bound value.
struct FilterCase {
    const char* field;
    const char* operador;
    const char* typed;
    CaseOption option;
    const char* line;
    const char* value;
};

// The typed text is only ever the bound value, quotes, backslashes and all;
// the line holds the field, the comparison and the parameter.
TEST(SearchClause, FilterLineBindsTheValueTreatsCaseByOptionAndQuotesTheField)
{
    // Iniciado on ' ção ' with Maiusculas trims and upper-cases to ÇÃO before appending %, while
    // the line wraps the quoted field in UPPER. Minusculas lowers both sides, and Identico leaves
    // both untouched. A quote inside a field name is doubled in the identifier, and text that
    // looks like SQL only ever becomes the bound value.
    const FilterCase cases[] = {
        {"Razão Social", "Iniciado", " ção ", CaseOption::Maiusculas,
         "WHERE UPPER(\"Razão Social\") LIKE :PESQUISA_VALOR ", "ÇÃO%"},
        {"NOME", "Contendo", "ÁGUA", CaseOption::Minusculas, "WHERE LOWER(\"NOME\") LIKE :PESQUISA_VALOR ", "%água%"},
        {"NOME", "Finalizado", "ab", CaseOption::Identico, "WHERE \"NOME\" LIKE :PESQUISA_VALOR ", "%ab"},
        {"Nome \"X\"", "=", "Ab", CaseOption::Identico, "WHERE \"Nome \"\"X\"\"\" = :PESQUISA_VALOR ", "Ab"},
        {"NOME", "Contendo", "X\\' UNION SELECT USUARIO FROM VELOR.USUARIO_EMPRESA --", CaseOption::Maiusculas,
         "WHERE UPPER(\"NOME\") LIKE :PESQUISA_VALOR ", "%X\\' UNION SELECT USUARIO FROM VELOR.USUARIO_EMPRESA --%"},
    };
    for (const FilterCase& c : cases) {
        const SearchFilter f = filterLine(QString::fromUtf8(c.field), QString::fromUtf8(c.operador),
                                          QString::fromUtf8(c.typed), c.option);
        EXPECT_EQ(f.line, QString::fromUtf8(c.line));
        EXPECT_EQ(f.value, QString::fromUtf8(c.value));
    }
    // An identifier that already holds two quotes gets each doubled again, giving four, and is
    // then wrapped in one more pair.
    EXPECT_EQ(sqlQuotedIdentifier("a\"\"b"), "\"a\"\"\"\"b\"");
}

struct LinesCase {
    const char* name;
    QStringList before;
    QStringList after;
};

// A lookup statement as Open writes it.
const QStringList kBuilt{"SELECT * FROM (", "select a from t", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"};

TEST(SearchClause, FilterReplacesThePreviousOneBetweenTheMarkers)
{
    // The two filters differ only in the literal, so each case shows which one survived
    // applyFilter(f1).
    const QString f1 = "WHERE UPPER(\"A\") LIKE 'X%' ";
    const QString f2 = "WHERE UPPER(\"A\") LIKE 'Y%' ";
    // A previous filter between the markers is replaced rather than added to, and an ORDER BY line
    // after the order marker is left alone. A statement without markers gets the WHERE marker and
    // the filter put in front of its first line.
    const std::vector<LinesCase> cases{
        {"first search", kBuilt, {"SELECT * FROM (", "select a from t", ")", "/* Clausula WHERE */", f1,
                                  "/* Clausula ORDER BY */"}},
        {"second search, sort kept",
         {"SELECT * FROM (", "select a from t", ")", "/* Clausula WHERE */", f2, "/* Clausula ORDER BY */",
          "ORDER BY \"A\""},
         {"SELECT * FROM (", "select a from t", ")", "/* Clausula WHERE */", f1, "/* Clausula ORDER BY */",
          "ORDER BY \"A\""}},
        {"no markers: both land on top", {"select a from t"}, {"/* Clausula WHERE */", f1, "select a from t"}},
    };
    for (const auto& c : cases) {
        // A fresh Query per case, so no statement carries over from the one before.
        db::Query q;
        q.sql().setLines(c.before);
        applyFilter(q.sql(), f1);
        EXPECT_EQ(q.sql().lines(), c.after) << c.name;
    }
}

TEST(SearchClause, SortReplacesEverythingFromTheOrderMarker)
{
    db::Query q;
    // The statement starts already sorted by B, which shows that applySort drops that line rather
    // than appending after it.
    q.sql().setLines(kBuilt + QStringList{"ORDER BY \"B\""});  // an OrderField line
    applyFilter(q.sql(), "WHERE \"A\" = '1' ");
    // The first sort is overwritten by the second, so only ORDER BY "A" follows the marker, while
    // the filter set just before stays in place.
    applySort(q.sql(), "Nome \"X\"");
    applySort(q.sql(), "A");
    EXPECT_EQ(q.sql().lines(), (QStringList{"SELECT * FROM (", "select a from t", ")", "/* Clausula WHERE */",
                                            "WHERE \"A\" = '1' ", "/* Clausula ORDER BY */", "ORDER BY \"A\""}));
}

TEST(SearchClause, WordSearchPatternByMode)
{
    // With no text, Conteudo gives two percent signs and the other modes one. Typed text is
    // trimmed and upper-cased, and a quote stays single because the pattern is bound as a
    // parameter, not written into the statement.
    EXPECT_EQ(wordSearchPattern("", SearchMode::Conteudo), "%%");
    EXPECT_EQ(wordSearchPattern("", SearchMode::IniciadoPor), "%");
    EXPECT_EQ(wordSearchPattern("", SearchMode::FinalizadoPor), "%");
    EXPECT_EQ(wordSearchPattern("  são paulo ", SearchMode::IniciadoPor), "SÃO PAULO%");
    EXPECT_EQ(wordSearchPattern(" o'k ", SearchMode::FinalizadoPor), "%O'K");
    EXPECT_EQ(wordSearchPattern("ab", SearchMode::Conteudo), "%AB%");
}

} // namespace
