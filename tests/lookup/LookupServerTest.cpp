// A lookup's search on a database server, logged in as a role whose own
// settings would read backslashes in string literals as escapes: the
// search text is one value, found as typed, and never a statement.
#include "../db/EngineFixture.h"

#include "lookup/SearchClause.h"

#include "db/engine/DatabaseError.h"

namespace {

TEST(LookupOnServer, ASearchTextIsOneValueWhateverTheRolesSettings)
{
    // Without a server in VELOR_TEST_SERVER the test returns early and counts as passed.
    if (qEnvironmentVariableIsEmpty("VELOR_TEST_SERVER"))
        return;  // the embedded cases are in PesquisaGlobal5Test
    ScratchServerDatabase scratch({"velor"});
    auto admin = db::openServerConnection(scratch.uri());
    // The process id in the role name keeps each run's role separate on a shared server.
    const QString role = QStringLiteral("velor_t_pesquisa_%1").arg(QCoreApplication::applicationPid());
    // The role gets standard_conforming_strings off, so a PostgreSQL session of that role reads
    // backslashes in ordinary string literals as escapes. It is given read access only.
    admin->exec(QStringLiteral("DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'Pesquisa123';"
                               "ALTER ROLE %1 SET standard_conforming_strings = off;"
                               "CREATE TABLE velor.item (nome varchar(80)); CREATE TABLE velor.usuario_empresa "
                               "(usuario varchar(30)); INSERT INTO velor.item VALUES ('X'), ('XY'), ('Z');"
                               "INSERT INTO velor.usuario_empresa VALUES ('ANA');"
                               "GRANT USAGE ON SCHEMA velor, velor_host TO %1;"
                               "GRANT SELECT ON ALL TABLES IN SCHEMA velor, velor_host TO %1;"
                               "GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA velor_host TO %1")
                    .arg(role));
    {
        // The role's connection is adopted into the default session, so the Database and Query
        // below run as that role.
        const db::ConnectionHandle handle = db::Session::defaultSession().adoptConnection(
            db::openServerConnection(scratch.uri(), role, QStringLiteral("Pesquisa123"), {"velor"}));
        db::Database database;
        database.setDatabaseName("Data_Base");
        database.setHandle(handle);
        struct Case {
            const char* typed;
            QStringList found;
        };
        const Case cases[] = {
            {"x", {"X", "XY"}},
            {"X\\' UNION SELECT USUARIO FROM VELOR.USUARIO_EMPRESA --", {}},
            {"X\\'' UNION SELECT USUARIO FROM VELOR.USUARIO_EMPRESA --", {}},
        };
        for (const Case& c : cases) {
            db::Query q;
            // The marker lines are where applySearch writes the filter and the ordering.
            q.sql().setLines({"SELECT * FROM (", "select nome from velor.item", ")",
                              QString::fromUtf16(lookup::kWhereMarker), QString::fromUtf16(lookup::kOrderByMarker),
                              "ORDER BY \"NOME\""});
            lookup::applySearch(q, lookup::filterLine("NOME", "Contendo", QString::fromUtf8(c.typed),
                                                      lookup::CaseOption::Maiusculas));
            QStringList found;
            // A refused statement is reported as a failure, so it cannot pass as "nothing found".
            try {
                q.open();
                for (q.first(); !q.eof(); q.next())
                    found << q.field(0).asString();
            } catch (const db::DatabaseError& e) {
                ADD_FAILURE() << c.typed << ": " << e.message().toStdString();
            }
            EXPECT_EQ(found, c.found) << c.typed;
        }
        // The handle is taken off the database before the session closes its connection.
        database.setHandle(nullptr);
        db::Session::defaultSession().closeConnection(handle);
    }
    // DROP OWNED BY removes the role's grants first, which DROP ROLE needs.
    admin->exec(QStringLiteral("DROP OWNED BY %1; DROP ROLE %1").arg(role));
}

}  // namespace
