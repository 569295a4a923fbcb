// libFuzzer target: the lookups' statement rewriting. The input is a
// statement, a NUL byte, then the field name and the typed search text
// separated by a NUL byte.
#include "db/dataset/Query.h"
#include "lookup/ColumnSort.h"
#include "lookup/SearchClause.h"

#include <cstddef>
#include <cstdint>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const QString statement = QString::fromUtf8(parts.value(0));
    const QString field = QString::fromUtf8(parts.value(1));
    const QString typed = QString::fromUtf8(parts.value(2));

    // A sort that would drop a filter gives no statement; otherwise the
    // second click reverses the first.
    if (const std::optional<QString> sorted = lookup::statementSortedBy(statement, field))
        lookup::statementSortedBy(*sorted, field);

    db::SqlLines lines([] {});
    lines.setText(statement);
    for (auto option : {lookup::CaseOption::Maiusculas, lookup::CaseOption::Minusculas, lookup::CaseOption::Identico})
        lookup::applyFilter(lines, lookup::filterLine(field, typed, typed, option).line);
    lookup::applySort(lines, field);
    for (auto mode : {lookup::SearchMode::Conteudo, lookup::SearchMode::IniciadoPor, lookup::SearchMode::FinalizadoPor})
        lookup::wordSearchPattern(typed, mode);
    return 0;
}
