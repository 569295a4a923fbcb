#include "db/dialect/HostExpressions.h"

#include "db/dialect/ExpressionReader.h"

namespace db::dialect {

QString normalizedName(const Token& t)
{
    if (t.kind == TokenKind::QuotedIdent)
        return t.text.mid(1, t.text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t.text.toUpper();
}

ExpressionAnalysis analyzeExpressions(const std::vector<Token>& tokens, const CatalogFn& catalog,
                                      const std::function<int()>& nextCounter, Target target)
{
    return reader::Reader(tokens, catalog, nextCounter, target == Target::Server).run();
}

} // namespace db::dialect
