#include "CommandDatabase.h"
#include "CommandLine.h"
#include "Commands.h"

#include "db/engine/Connection.h"
#include "db/dataset/Database.h"
#include "db/dialect/HostDialect.h"
#include "db/dataset/Query.h"
#include "db/dataset/Session.h"
#include "embedded/EmbeddedDatabase.h"

// velor sql --db DIR [--usuario U] STATEMENT
// Runs one statement of the host dialect through the engine, as the library
// would send it: a query prints its column names and rows tab-separated
// (dates dd/mm/yyyy, with the time when there is one); anything else prints
// the number of rows changed. The login comes from --usuario and the
// environment variable VELOR_DB_PASSWORD.
int cmdSql(const QStringList& args, QTextStream& out, QTextStream& err)
{
    CommandLine cl(QStringLiteral("velor sql --db PASTA [--usuario U] COMANDO"));
    cl.addOption(QStringLiteral("db"), QStringLiteral("PASTA|URI"),
                 QStringLiteral("pasta do banco de dados, ou postgresql://usuario@servidor:porta/banco"));
    cl.addOption(QStringLiteral("usuario"), QStringLiteral("U"),
                 QStringLiteral("usuário do banco (senão VELOR_DB_USER, senão VELOR)"));
    cl.allowPositional(QStringLiteral("COMANDO"), QStringLiteral("o comando SQL (as palavras são unidas por espaços)"));
    if (const int rc = cl.parse(args, out, err); rc >= 0)
        return rc;
    const QString folder = cl.value(QStringLiteral("db"));
    const QString user = cl.isSet(QStringLiteral("usuario")) ? cl.value(QStringLiteral("usuario"))
                                                             : qEnvironmentVariable("VELOR_DB_USER", "VELOR");
    if (folder.isEmpty())
        return cl.usageError(QStringLiteral("informe a pasta do banco com --db PASTA"), err);
    if (cl.positional().isEmpty())
        return cl.usageError(QStringLiteral("informe o comando SQL"), err);
    const QString statement = cl.positional().join(u' ');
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
    } catch (const std::exception&) {
        return reportFailure(err);
    }
}
