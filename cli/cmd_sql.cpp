#include "CommandDatabase.h"
#include "Commands.h"

#include "db/Connection.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/HostDialect.h"
#include "db/Query.h"
#include "db/Session.h"
#include "embedded/EmbeddedDatabase.h"

// velor sql --db DIR [--usuario U] STATEMENT
// Runs one statement of the host dialect through the engine, as the library
// would send it: a query prints its column names and rows tab-separated
// (dates dd/mm/yyyy, with the time when there is one); anything else prints
// the number of rows changed. The login comes from --usuario and the
// environment variable VELOR_DB_PASSWORD.
int cmdSql(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QStringList rest = args;
    const QString folder = optionValue(rest, "--db");
    const QString user = hasOption(rest, "--usuario") ? optionValue(rest, "--usuario")
                                                      : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    for (const char* opt : {"--db", "--usuario"}) {
        const int i = int(rest.indexOf(QLatin1String(opt)));
        if (i >= 0)
            rest.remove(i, std::min<qsizetype>(2, rest.size() - i));
    }
    if (folder.isEmpty() || rest.isEmpty()) {
        err << "uso: velor sql --db PASTA COMANDO\n";
        return 2;
    }
    const QString statement = rest.join(u' ');
    try {
        CommandDatabase database(folder, user);
        // The session set-up the host's own sessions run: texts and dates
        // convert by its date format, as the library's statements expect.
        database.connection().callProcedure(QStringLiteral("VELOR.SET_NLS_PARAMETERS"), {});

        db::Query q;
        q.sql().setText(statement);
        if (q.paramCount() > 0) {
            err << "o comando tem parâmetros (" << db::Connection::parameterNames(statement).join(", ")
                << "); escreva os valores no próprio texto\n";
            return 2;
        }
        const QString head = statement.trimmed().section(u' ', 0, 0).toUpper();
        const bool returnsRows = db::dialect::classify(statement) == db::dialect::StatementKind::Plain
                                 && (head == QLatin1String("SELECT") || head == QLatin1String("WITH"));
        if (!returnsRows) {
            q.execSQL();
            out << q.rowsAffected() << " linha(s) alterada(s)\n";
            return 0;
        }
        q.open();
        out << q.fieldNames().join(u'\t') << "\n";
        for (q.first(); !q.eof(); q.next()) {
            QStringList cells;
            for (int i = 0; i < q.fieldCount(); ++i)
                cells << q.field(i).asString();
            out << cells.join(u'\t') << "\n";
        }
        return 0;
    } catch (const db::DatabaseError& e) {
        err << e.message() << "\n";
        return 1;
    } catch (const std::exception& e) {
        err << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
}
