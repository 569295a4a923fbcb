// The host's statements on any connection: the kind of a statement chooses
// the engine's part of execute(), and an anonymous block runs statement by
// statement, whatever the engine.
#include "db/engine/Connection.h"

#include "db/engine/DatabaseError.h"
#include "db/dialect/HostDialect.h"

namespace db {

long long Connection::execute(const QString& hostSql, const ParamValues& params)
{
    dialect::refusePasswordStatements(hostSql);
    switch (dialect::classify(hostSql)) {
    case dialect::StatementKind::SetRole:
        return executeSetRole(hostSql);
    case dialect::StatementKind::Block:
        dialect::refuseForeignMarkers(hostSql);
        return executeBlock(hostSql, params);
    default:
        return executeStatement(hostSql, params);
    }
}

long long Connection::runBlock(const QString& hostSql, const BlockEngine& engine)
{
    const QStringList body = dialect::blockStatements(hostSql);
    long long changed = 0;
    // Where the statement being run starts in the block, for the host's
    // "line L, column C" of a failing block.
    int line = 1, column = 1;
    try {
        const auto unit = engine.begin();
        int from = 0;
        for (const QString& stmt : body) {
            const int at = int(hostSql.indexOf(stmt, from));
            if (at >= 0) {
                from = at + int(stmt.size());
                line = int(hostSql.left(at).count(u'\n')) + 1;
                const int nl = at > 0 ? int(hostSql.lastIndexOf(u'\n', at - 1)) : -1;
                column = at - nl;
            }
            const QString keyword = dialect::firstWord(stmt);
            QString name, args;
            if (keyword == QLatin1String("INSERT") || keyword == QLatin1String("UPDATE")
                || keyword == QLatin1String("DELETE")) {
                changed += engine.dml(stmt);
            } else if (stmt.trimmed().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                // the empty statement
            } else if (dialect::parseCall(stmt, &name, &args)) {
                if (!isProcedure(name))
                    throw DatabaseError(QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(name));
                engine.call(name, args);
            } else {
                throw DatabaseError(QStringLiteral("PLS-00103: statement not supported in a block: %1").arg(stmt));
            }
        }
        unit->commit();
    } catch (const DatabaseError& e) {
        // A block that does not compile fails as a whole; an error raised
        // while it runs keeps its own code and says where it arose.
        const QString at = QStringLiteral("line %1, column %2").arg(line).arg(column);
        const QString msg = e.message().startsWith(QLatin1String("PLS-"))
                                ? QStringLiteral("ORA-06550: %1:\n%2").arg(at, e.message())
                                : QStringLiteral("%1\nORA-06512: at line %2").arg(e.message()).arg(line);
        throw DatabaseError(msg, hostSql, e.code());
    }
    return changed;
}

QStringList Connection::parameterNames(const QString& hostSql)
{
    return dialect::parameterNames(hostSql);
}

}  // namespace db
