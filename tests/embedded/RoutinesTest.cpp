/*
 * Runs one set of stored-routine tests on two engines: an embedded in-memory database, and a
 * scratch server database when a test server is configured. The Routines fixture hides the
 * differences between engines, using m_embedded being non-null as the marker for the embedded one.
 * SetUp opens the connection. login switches the user whose company permissions count, and
 * ownerExec runs setup SQL with the owner's rights before switching back. The SQL each test sends
 * is the same on both engines. engines() chooses which parameter values are instantiated.
 */
#include "TestSupport.h"

#include "../server/ServerScratch.h"

#include "embedded/EmbeddedDatabase.h"
#include "server/ServerDatabase.h"

#include "db/engine/DatabaseError.h"

#include <gtest/gtest.h>

namespace {

// The test parameter that selects which engine SetUp opens.
enum class Engine { Embedded, Server };

// The stored routines on each engine: an in-memory embedded database, and a
// scratch server database when the run has a test server. The statements
// are the library's, the same on both.
class Routines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::Embedded) {
            // The raw pointer is taken before ownership moves into conn. Later calls use it to
            // reach SqliteConnection-only state, and its being non-null is how every other member
            // recognises the embedded engine.
            auto c = embedded::openMemoryDatabase("ANA");
            m_embedded = c.get();
            conn = std::move(c);
            return;
        }
        // Each server test gets a new scratch database, created and then opened by the run's own
        // login.
        m_scratch = std::make_unique<ScratchDatabase>();
        server::createDatabase(m_scratch->uri(), 0);
        // The statements that follow create ana and beto while ignoring duplicate_object.
        // PostgreSQL roles belong to the whole server, so they outlive any one scratch database.
        conn = server::openDatabase(m_scratch->uri(), {}, {});
        // The test logins are desks of the database: members of its desk role.
        conn->exec("do $$ begin create role ana; exception when duplicate_object then null; end $$;"
                   "do $$ begin create role beto; exception when duplicate_object then null; end $$;"
                   "do $$ begin execute format('grant %I to ana, beto', velor.papel_mesas()); end $$");
        // From here on, tests run as the desk login ANA. Only ownerExec and setRolePassword step
        // back to the owner.
        login("ANA");
    }

    // Makes `user` the connection's login, the one whose company
    // permissions count.
    void login(const QString& user)
    {
        // The login is remembered so that ownerExec can restore it after running as the owner.
        m_login = user;
        // On the embedded engine the user is just connection state. On the server the session
        // first resets to its original user, since only that user may switch to another role. Role
        // names are lowercased to match the unquoted names created in SetUp.
        if (m_embedded)
            conn->state().user = user;
        else
            conn->exec("reset session authorization; set session authorization " + user.toLower());
    }

    // For the embedded engine this is a separate in-memory database. For the server it is a second
    // session on the same scratch database. Either way it shares no session state with conn.
    std::unique_ptr<db::Connection> anotherConnection()
    {
        if (m_embedded)
            return embedded::openMemoryDatabase("ANA");
        return server::openDatabase(m_scratch->uri(), {}, {});
    }

    // Rows a case starts from, written as the database's owner: the desk
    // logins write none of these tables on a server.
    void ownerExec(const QString& sql)
    {
        if (m_embedded) {
            conn->exec(sql);
            return;
        }
        // The SQL is wrapped between a reset to the owner and a switch back to m_login, so the
        // desk login is back in place for the next statement.
        conn->exec("reset session authorization; " + sql + "; set session authorization " + m_login.toLower());
    }

    void setRolePassword(const QString& role, const QString& password)
    {
        if (m_embedded) {
            embedded::setRolePassword(*m_embedded, role, password);
            return;
        }
        // The server keeps the role's password as a login of the role; the
        // host's VELOR_USER is the database's desk role.
        const QString name = role == "VELOR_USER" ? "velor.papel_mesas()" : "'" + role.toLower() + "'";
        ownerExec("do $$ begin execute format('alter role %I login password %L', " + name + ", '" + password
                  + "'); end $$");
    }

    // The session's date language and format.
    QString dateConventions()
    {
        if (m_embedded)
            return conn->state().dateLanguage + "|" + conn->state().nlsDateFormat;
        // Passing true to current_setting gives null rather than an error when a setting was never
        // made. Null concatenated with text is null, so an unset session reads as an empty string
        // here.
        return queryValue(*conn, "select current_setting('velor.nls_date_language', true) || '|' || "
                                 "current_setting('velor.nls_date_format', true) from dual")
            .toString();
    }

    QString m_login;
    std::unique_ptr<ScratchDatabase> m_scratch;
    db::SqliteConnection* m_embedded = nullptr;
    std::unique_ptr<db::Connection> conn;
};

// The server instances run when the test run has a server; ctest lists the
// cases before it starts the server, so a listing names them too.
std::vector<Engine> engines()
{
    // The Server instance is added only when a test server URI is known.
    bool server = !testServerUri().isEmpty();
#ifdef VELOR_SERVER_CASES
    // With VELOR_SERVER_CASES defined, --gtest_list_tests also lists the Server cases, even though
    // no URI is set at listing time.
    server = server || GTEST_FLAG_GET(list_tests);
#endif
    if (!server)
        return {Engine::Embedded};
    return {Engine::Embedded, Engine::Server};
}

TEST_P(Routines, PermissaoEmpresaFollowsTheConnectedUser)
{
    // ANA is granted company 1 and BETO company 2. Each is granted nothing else.
    ownerExec("insert into velor.usuario_empresa (usuario, codigo_empresa) values ('ANA', 1), ('BETO', 2)");
    const QString sql = "select VELOR.PERMISSAO_EMPRESA(:c) from dual";
    EXPECT_EQ(queryValue(*conn, sql, param("c", 1.0)).toInt(), 1);
    EXPECT_EQ(queryValue(*conn, sql, param("c", 2.0)).toInt(), 0);
    // A null company answers 0, not null.
    EXPECT_EQ(queryValue(*conn, sql, param("c", QVariant())).toInt(), 0);
    // The same connection answers differently once the login changes. The permission follows the
    // current user, not the connection.
    login("BETO");
    EXPECT_EQ(queryValue(*conn, sql, param("c", 1.0)).toInt(), 0);
    EXPECT_EQ(queryValue(*conn, sql, param("c", 2.0)).toInt(), 1);
}

TEST_P(Routines, MensagemErroMapsPatternsAndFallsBackToTheRawText)
{
    const struct {
        const char* raw;
        const char* expected;
    } cases[] = {
        {"no such table: velor_ven.romaneiox", "Tabela ou visão inexistente no banco de dados. Comunique o suporte do sistema."},
        {"UNIQUE constraint failed: pedido.sequencial_pedido", "Registro já cadastrado. Verifique os dados informados."},
        {"ORA-00001: unique constraint (VELOR.PK) violated", "Registro já cadastrado. Verifique os dados informados."},
        {"ORA-20001: Pedido bloqueado para faturamento.\nORA-06512: at line 1", "Pedido bloqueado para faturamento."},
        {"Falha desconhecida XYZ", "Falha desconhecida XYZ"},
    };
    // A matched pattern gives the friendly text. An application error (ORA-20001) gives its own
    // text, without the code prefix and without the ORA-06512 line that follows it. Unmatched text
    // comes back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(queryValue(*conn, "select velor.pkg_erro.mensagem_erro(:1) mensagem from dual", param("1", QString::fromUtf8(c.raw)))
                      .toString(),
                  QString::fromUtf8(c.expected))
            << c.raw;
    // A null message gives null.
    EXPECT_TRUE(queryValue(*conn, "select velor.pkg_erro.mensagem_erro(:1) from dual", param("1", QVariant())).isNull());
}

TEST_P(Routines, MensagemErroKnowsTheEngineErrorsByTheirHostCodes)
{
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select x from velor_ven.nao_existe", "Tabela ou visão inexistente no banco de dados. Comunique o suporte do sistema."},
        {"select \"naoexiste\" from velor.config_velor", "Coluna inexistente no banco de dados. Comunique o suporte do sistema."},
        {"select 1 / 0 from dual", "Divisão por zero."},
        {"insert into velor.velor_session (c_value) values ('x')", "Campo obrigatório não informado."},
    };
    // Each statement is expected to fail. Whatever wording the engine uses is fed to
    // mensagem_erro, which must map it to the same friendly text on both engines.
    for (const auto& c : cases) {
        try {
            conn->execute(QString::fromUtf8(c.sql));
            // ADD_FAILURE does not stop the test, so the remaining statements are still checked.
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const db::DatabaseError& e) {
            EXPECT_EQ(queryValue(*conn, "select velor.pkg_erro.mensagem_erro(:1) from dual", param("1", e.message())).toString(),
                      QString::fromUtf8(c.expected))
                << e.message().toStdString();
        }
    }
}

TEST_P(Routines, CompanyIsStatePerConnection)
{
    auto other = anotherConnection();
    // Before SET_EMPRESA runs, the company is null. Setting it on conn leaves the other
    // connection's value null.
    EXPECT_TRUE(queryValue(*conn, "select VELOR.PKG_VELOR.Get_Empresa EMPRESA from dual").isNull());
    conn->execute("BEGIN VELOR.PKG_VELOR.SET_EMPRESA(:empresa); END;", param("empresa", 7.0, db::DataType::Float));
    EXPECT_EQ(queryValue(*conn, "select VELOR.PKG_VELOR.Get_Empresa EMPRESA from dual").toInt(), 7);
    EXPECT_TRUE(queryValue(*other, "select VELOR.PKG_VELOR.Get_Empresa EMPRESA from dual").isNull());
}

TEST_P(Routines, NlsParametersSetBrazilianConventions)
{
    conn->execute("BEGIN VELOR.SET_NLS_PARAMETERS; END;");
    EXPECT_EQ(dateConventions(), "BRAZILIAN PORTUGUESE|DD/MM/YYYY");
}

TEST_P(Routines, FailedPostingRecordsAndClearsInconsistencies)
{
    try {
        // Company 99 does not exist, so posting fails with a message containing CTB_ONLINE.
        conn->execute("BEGIN VELOR_FIS.PKG_CONTABILIZACAO.CONTABILIZAR(99, 46000, 'NFE', '123', 5); END;");
        FAIL() << "posting should fail";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().contains("CTB_ONLINE")) << e.message().toStdString();
    }
    const QString count = "select count(*) from velor_fis.inconsistencia_contabilizacao";
    // The failure by itself writes no row. The reasons are held in the package until
    // grava_inconsistencia writes them: two here, as the trailing comment lists.
    EXPECT_EQ(queryValue(*conn, count).toInt(), 0);
    conn->execute("BEGIN  VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_EQ(queryValue(*conn, count).toInt(), 2);  // unknown company and missing account
    EXPECT_EQ(queryValue(*conn, "select max(documento) from velor_fis.inconsistencia_contabilizacao").toString(), "123");
    // zera_inconsistencia empties the package's pending reasons, and the DELETE empties the table.
    // The next grava_inconsistencia therefore has nothing to write.
    conn->execute("BEGIN  VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE VELOR_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(queryValue(*conn, count).toInt(), 0);
    conn->execute("BEGIN VELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(queryValue(*conn, count).toInt(), 0);  // nothing pending after the reset
}

TEST_P(Routines, ValorPedidoSumsItemsToInvoice)
{
    // An order of a company the login is granted: a server shows a desk the
    // items of such orders only.
    ownerExec("insert into velor.usuario_empresa (usuario, codigo_empresa) values ('ANA', 1);"
              "insert into velor_ven.pedido (sequencial_pedido, codigo_empresa, codigo_cliente) values (10, 1, 1);"
              "insert into velor_ven.item_pedido (sequencial_item_pedido, sequencial_pedido, codigo_produto, quantidade, "
              "quantidade_faturar, preco_unitario) values (1, 10, 1, 2, 2, 10.005), (2, 10, 2, 5, 0, 3), (3, 10, 3, 1, 1.5, 4)");
    // The sum is taken over quantidade_faturar times price. Item 1 gives 2 × 10.005 = 20.01, item
    // 2 gives 0 × 3 = 0 despite a quantity of 5, and item 3 gives 1.5 × 4 = 6.
    const QString sql = "select velor_ven.valor_pedido(:p) from dual";
    EXPECT_DOUBLE_EQ(queryValue(*conn, sql, param("p", 10.0)).toDouble(), 20.01 + 6.0);
    // An order with no items sums to 0, and a null order gives null.
    EXPECT_DOUBLE_EQ(queryValue(*conn, sql, param("p", 11.0)).toDouble(), 0.0);
    EXPECT_TRUE(queryValue(*conn, sql, param("p", QVariant())).isNull());
}

TEST_P(Routines, DescriptionsOfEquipmentAndStates)
{
    // Row 5 has its own description. Row 6 has none, so its text is built from type, brand and
    // model. Row 8 has a blank description and no links, so it falls back to "Equipamento" and its
    // code. Code 7 is never inserted and must give null.
    ownerExec("insert into velor_fro.tipo_frota values (1, 'Carreta Baú'); insert into velor_fro.marca values (1, 'Volvo');"
              "insert into velor_fro.modelo values (1, 1, 'FH 540');"
              "insert into velor_fro.equipamento (codigo_equipamento, descricao, codigo_tipo, codigo_marca, codigo_modelo) "
              "values (5, 'Truck 14t', 1, 1, 1), (6, null, 1, 1, 1), (8, ' ', null, null, null)");
    const QString eq = "select velor_fro.descricao_equipamento(:e) from dual";
    EXPECT_EQ(queryValue(*conn, eq, param("e", 5.0)).toString(), "Truck 14t");
    EXPECT_EQ(queryValue(*conn, eq, param("e", 6.0)).toString(), "Carreta Baú Volvo FH 540");
    EXPECT_EQ(queryValue(*conn, eq, param("e", 8.0)).toString(), "Equipamento 8");
    EXPECT_TRUE(queryValue(*conn, eq, param("e", 7.0)).isNull());

    const QString st = "select velor_nfe.descricao_situacao(:s, :k) from dual";
    // Both parameters are bound in one set, with the kind passed as a String.
    auto ask = [&](const QVariant& s, const QString& k) {
        db::ParamValues p = param("s", s);
        p.set("k", {db::DataType::String, k});
        return queryValue(*conn, st, p);
    };
    EXPECT_EQ(ask("C", "NF").toString(), "Cancelada");
    EXPECT_EQ(ask("A", "NF").toString(), "Autorizada");
    EXPECT_EQ(ask("A", "NS").toString(), "Ativa");
    // Situation and kind are matched regardless of case.
    EXPECT_EQ(ask("a", "ns").toString(), "Ativa");
    // An unknown situation is returned as given, and a null one gives null.
    EXPECT_EQ(ask("Z", "NS").toString(), "Z");
    EXPECT_TRUE(ask(QVariant(), "NS").isNull());
}

TEST_P(Routines, RoleNeedsItsStoredPassword)
{
    // With no password stored yet, SET ROLE fails whatever password is given.
    EXPECT_THROW(conn->execute("SET ROLE VELOR_USER IDENTIFIED BY qualquer"), db::DatabaseError);  // no password stored
    setRolePassword("VELOR_USER", "Senha123");
    EXPECT_THROW(conn->execute("SET ROLE VELOR_USER IDENTIFIED BY errada"), db::DatabaseError);
    // The right password does not unlock a different role.
    EXPECT_THROW(conn->execute("SET ROLE OUTRO_PAPEL IDENTIFIED BY Senha123"), db::DatabaseError);
    conn->execute("SET ROLE VELOR_USER IDENTIFIED BY Senha123");
    EXPECT_TRUE(conn->state().roles.contains("VELOR_USER"));
    // A desk session is expected to be refused any read of the role table on the server.
    if (m_embedded)
        EXPECT_EQ(queryValue(*conn, "select count(*) from velor.papel where senha_hash like '%s3nha%'").toInt(), 0);
    else  // a desk never reads the table of role passwords
        EXPECT_THROW(queryValue(*conn, "select count(*) from velor.papel"), db::DatabaseError);
}

INSTANTIATE_TEST_SUITE_P(Engines, Routines, ::testing::ValuesIn(engines()),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             // Instance names end in "Embedded" or "Server", so the engine shows
                             // in each test's name.
                             return info.param == Engine::Embedded ? "Embedded" : "Server";
                         });

} // namespace
