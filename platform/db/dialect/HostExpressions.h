#pragma once

#include "db/dialect/HostDialect.h"

#include <QString>

#include <functional>
#include <vector>

namespace db::dialect {

// What the host database knows of an expression's type, as far as the
// statement's own tokens and the tables it names tell.
enum class ValueKind { Unknown, Number, Text, Date };

// How the server keeps a table column whose values the statements take as
// day counts or doubles: a DATE as a timestamp, a NUMBER(p,s) as a decimal.
// The server translation reads such a column through a conversion to the
// engine's value, and stores into it through the opposite one.
enum class Stored { AsIs, Timestamp, Decimal };

struct CatalogColumn {
    QString name;  // upper case
    ValueKind kind = ValueKind::Unknown;
    Stored stored = Stored::AsIs;
    bool key = false;  // the table's whole primary key
};

// Columns of a table or view named "SCHEMA.TABLE" or "TABLE" (upper case),
// in order; empty when there is no such table.
using CatalogFn = std::function<std::vector<CatalogColumn>(const QString& table)>;

// One result column of a query as the host database describes it: its kind,
// and for an expression written without an alias the name the host gives it.
struct ResultColumn {
    ValueKind kind = ValueKind::Unknown;
    QString expressionName;
    Stored stored = Stored::AsIs;  // a plain reference to such a column, read converted
};

// Text to put around or in place of a token of the statement.
struct TokenEdits {
    std::vector<QString> before, after, replacement;
    std::vector<bool> replaced;
    explicit TokenEdits(std::size_t n) : before(n), after(n), replacement(n), replaced(n, false) {}
    void replace(int i, const QString& text)
    {
        replacement[i] = text;
        replaced[i] = true;
    }
};

struct ExpressionAnalysis {
    TokenEdits edits{0};
    std::vector<ResultColumn> columns;  // empty when not known for every column
    QList<int> rownumCounters;          // counters the statement's ROWNUM uses
    bool understood = false;            // false: no edits were made
};

// The engine a translation is for. The embedded engine takes parameters as
// ?N and finds the host built-ins and routines registered under their own
// names; the server takes parameters as $N, the built-ins in schema
// velor_host and routine SCHEMA.PACKAGE.NAME as function
// schema.package__name.
enum class Target { Embedded, Server };

// Reads the statement's query blocks and expressions and gives the edits
// that make the engine evaluate them as the host does: text concatenation
// that takes NULL as empty, division that refuses a zero divisor, texts
// compared with or stored into dates converted by the session's date format,
// dates used as texts converted the same way, ROWNUM counted per query block,
// TO_CHAR of a number read with number masks only. A statement the reader
// does not follow gets no edits. `nextCounter` hands out ROWNUM counters.
ExpressionAnalysis analyzeExpressions(const std::vector<Token>& tokens, const CatalogFn& catalog,
                                      const std::function<int()>& nextCounter, Target target = Target::Embedded);

// Character that, inside an engine identifier, starts the spelling of a
// quoted name's letter case.
inline constexpr char16_t kCaseMark = u'\x01';

// `text` (a result name or a message) without the case spellings.
VELOR_ENGINE_API QString withoutCaseMarks(const QString& text);

struct TypedTranslation : Translation {
    std::vector<ResultColumn> columns;  // one per result column, or empty
    QList<int> rownumCounters;
};

// translate() that also reads the statement's expressions against the
// catalog (see analyzeExpressions).
VELOR_ENGINE_API TypedTranslation translateTyped(const QString& sql,
                                                 const std::function<bool(const QString&)>& isRoutine,
                                                 const CatalogFn& catalog, const std::function<int()>& nextCounter,
                                                 Target target = Target::Embedded);

// Name of a host built-in on the server ("velor_host.nvl"), or empty when
// `upperName` is not one the server schema defines.
VELOR_ENGINE_API QString serverBuiltinName(const QString& upperName);

// Function name of a dotted routine on the server: "velor.pkg_velor__set_empresa".
VELOR_ENGINE_API QString serverRoutineName(const QString& dottedName);

// An identifier as the host compares it: unquoted names in upper case,
// quoted names exactly as written (without the quotes).
QString normalizedName(const Token& t);

} // namespace db::dialect
