// What the server enforces for the desks, whatever client they use: two
// databases made by velor init on one server, desk logins made by the
// logins' administration, each granted its companies. A desk reads only its
// companies' rows by any statement, writes only what the library writes,
// never the permissions or the configuration, and reaches no other database.

#include "ServerScratch.h"

#include "CargasExpedidasSql.h"
#include "U_ConsultaCargasExpedidas.h"

#include "db/engine/Connection.h"
#include "db/engine/DatabaseError.h"
#include "server/Logins.h"
#include "server/ServerDatabase.h"

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

const char* const kPassword = "Mesa-Senha-77";
const char* const kRolePassword = "Papel-Senha-42";

// Fixture shared by every test: the two scratch databases and three logins are made once for the
// suite and kept in static members, so a test must not drop them or change their companies.
class ServerRights : public ::testing::Test {
protected:
    // Runs once before any test. When the scratch server is unavailable it stops after
    // constructing both databases, and every test then returns early through noServer.
    static void SetUpTestSuite()
    {
        s_a = new ScratchDatabase;
        s_b = new ScratchDatabase;
        if (!s_a->available())
            return;
        // Only the first database gets demo rows. The second is created with 0 and no demo
        // options, and the other-database test relies on that when it counts zero loads there.
        embedded::DemoOptions demo;
        demo.seed = 11;
        // The role password is in the environment only around the first creation and is removed
        // right after, so the second database is made without it.
        qputenv("VELOR_ROLE_PASSWORD", kRolePassword);
        server::createDatabase(s_a->uri(), 40, demo);
        qunsetenv("VELOR_ROLE_PASSWORD");
        server::createDatabase(s_b->uri(), 0);
        // The process id suffix keeps login names apart when several runs share one server, since
        // roles belong to the whole server rather than to one database.
        const QString pid = QString::number(QCoreApplication::applicationPid());
        s_one = "mesa_um_" + pid;
        s_two = "mesa_dois_" + pid;
        s_other = "mesa_outro_" + pid;
        // s_one gets company 1 and s_two companies 2 and 3. s_other, on the second database, gets
        // no company at all.
        server::createLogin(s_a->uri(), s_one, kPassword, {1});
        server::createLogin(s_a->uri(), s_two, kPassword, {2, 3});
        server::createLogin(s_b->uri(), s_other, kPassword, {});
    }
    // Availability is read before the databases are deleted, because the pointers are gone
    // afterwards. The roles are dropped through a connection to the server itself, since the
    // scratch databases no longer exist at that point.
    static void TearDownTestSuite()
    {
        const bool made = s_a->available();
        delete s_a;
        delete s_b;
        if (made)
            server::PgConnection(testServerUri(), {})
                .exec(QStringLiteral("drop role if exists %1, %2, %3").arg(s_one, s_two, s_other).toUtf8());
    }
    // Every test starts with this check and passes without asserting anything when no server is
    // reachable.
    static bool noServer() { return !s_a->available(); }

    // A plain client of the server as a desk login.
    static server::PgConnection desk(const QString& login, const ScratchDatabase& db)
    {
        // Connects as the login to the given database with the shared desk password. A refused
        // login surfaces as the std::runtime_error that the other-database and administration
        // tests catch.
        return server::PgConnection(db.uriAs(login), kPassword);
    }
    // Returns only the first row's first column as text, so it suits single-value statements such
    // as counts.
    static QString value(server::PgConnection& pg, const QString& sql) { return pg.exec(sql.toUtf8()).text(0, 0); }
    // Whether the statement is refused for lack of a right, its effect undone.
    static bool refused(server::PgConnection& pg, const QString& sql)
    {
        // Prefixing begin opens a transaction, so an allowed write is undone by the rollback that
        // follows and later cases still see the seeded rows.
        try {
            pg.exec(("begin; " + sql).toUtf8());
        } catch (const std::runtime_error& e) {
            // The failed statement leaves the transaction aborted, so rollback comes before
            // anything else. Only a message containing "permission denied" counts as refused; any
            // other error, such as a syntax error, reads as not refused.
            pg.exec("rollback");
            return QString::fromUtf8(e.what()).contains("permission denied");
        }
        // Reached when the statement ran. The rollback undoes its effect and the result is false.
        pg.exec("rollback");
        return false;
    }

    // Pointers, so the databases are built in SetUpTestSuite and destroyed in TearDownTestSuite
    // rather than at static initialisation.
    static ScratchDatabase* s_a;
    static ScratchDatabase* s_b;
    static QString s_one, s_two, s_other;
};
ScratchDatabase* ServerRights::s_a = nullptr;
ScratchDatabase* ServerRights::s_b = nullptr;
QString ServerRights::s_one, ServerRights::s_two, ServerRights::s_other;

TEST_F(ServerRights, ADeskWritesOnlyWhatTheLibraryWritesAndNeverThePermissionsOrConfiguration)
{
    if (noServer())
        return;
    // All cases run on one connection as s_one. refused wraps each case in its own transaction, so
    // an allowed write does not carry into the next case.
    auto pg = desk(s_one, *s_a);
    // allowed false means the statement must fail with permission denied; true means it must run
    // without that error. The refused cases cover the permission tables, the configuration writes,
    // row and schema writes, and the summary table and its recalculation functions.
    const struct {
        const char* sql;
        bool allowed;
    } cases[] = {
        {"insert into velor.usuario_empresa (usuario, codigo_empresa) values (upper(session_user), 2)", false},
        {"update velor.usuario_empresa set codigo_empresa = 2", false},
        {"delete from velor.usuario_empresa", false},
        {"select count(*) from velor.usuario_empresa", false},
        {"select count(*) from velor.usuario", false},
        {"select count(*) from velor.papel", false},
        {"update velor.config_velor set dias_historico_carga = 1", false},
        {"delete from velor.config_velor", false},
        {"update velor_ven.romaneio set valor_frete = 0", false},
        {"insert into velor_fis.empresa (codigo_empresa, razao_social) values (99, 'Outra')", false},
        {"create table velor.minha (x int)", false},
        {"create temporary table minha (x int)", false},
        {"select count(*) from velor.velor_session_linha", false},
        {"select count(*) from velor.config_velor", true},
        {"select count(*) from velor_ven.transportadora", true},
        {"insert into velor.velor_session (name, c_value) values ('EMPRESA', '1')", true},
        {"delete from velor_fis.inconsistencia_contabilizacao", true},
        {"select velor.pkg_erro__mensagem_erro('ORA-00001')", true},
        {"update velor_ven.resumo_romaneio set peso_bruto = 0", false},
        {"select velor_ven.resumo_romaneio_recalcula(array[1::bigint])", false},
        {"select velor_ven.resumo_pedido_recalcula(array[1::bigint])", false},
    };
    // Streaming the SQL into the expectation names the failing case in the report.
    for (const auto& c : cases)
        EXPECT_EQ(refused(pg, c.sql), !c.allowed) << c.sql;
}

TEST_F(ServerRights, ADeskReadsOnlyItsCompaniesRowsByAnyStatement)
{
    if (noServer())
        return;
    // admin is the owner connection; its filtered counts give the figure each desk is expected to
    // see.
    auto admin = s_a->connect();
    auto one = desk(s_one, *s_a);
    auto two = desk(s_two, *s_a);
    // What each desk may see, counted by the owner.
    const struct {
        const char* name;
        const char* asDesk;   // what a desk runs
        const char* asOwner;  // the same for the desk's companies, %1 the list
    } cases[] = {
        {"loads", "select count(*) from velor_ven.romaneio",
         "select count(*) from velor_ven.romaneio where codigo_empresa in (%1)"},
        {"orders joined to loads of any company",
         "select count(*) from velor_ven.pedido p join velor_ven.romaneio r using (sequencial_romaneio)",
         "select count(*) from velor_ven.pedido p join velor_ven.romaneio r using (sequencial_romaneio) "
         "where p.codigo_empresa in (%1)"},
        {"items through their orders", "select count(*) from velor_ven.item_pedido",
         "select count(*) from velor_ven.item_pedido i join velor_ven.pedido p using (sequencial_pedido) "
         "where p.codigo_empresa in (%1)"},
        {"the order summary", "select count(*) from velor_ven.resumo_pedido",
         "select count(*) from velor_ven.resumo_pedido r join velor_ven.pedido p using (sequencial_pedido) "
         "where p.codigo_empresa in (%1)"},
        {"the loads' kept figures", "select count(*) from velor_ven.resumo_romaneio",
         "select count(*) from velor_ven.resumo_romaneio where codigo_empresa in (%1)"},
        {"the weight view", "select count(*) from velor_ven.peso_item_pedido",
         "select count(*) from velor_ven.peso_item_pedido w join velor_ven.pedido p using (sequencial_pedido) "
         "where p.codigo_empresa in (%1)"},
        {"every order's value by the function",
         "select round(sum(velor_ven.valor_pedido(p.sequencial_pedido))::numeric, 2) "
         "from (select generate_series(1, 2000) sequencial_pedido) p",
         "select round(sum(velor_ven.valor_pedido(p.sequencial_pedido))::numeric, 2) from velor_ven.pedido p "
         "where p.codigo_empresa in (%1) and p.sequencial_pedido <= 2000"},
        // An invoice also shows to the company whose freight document transports it.
        {"outgoing invoices", "select count(*) from velor_mat.nota_saida",
         "select count(*) from velor_mat.nota_saida where codigo_empresa in (%1) or sequencial_nota_saida in "
         "(select sequencial_nota_saida from velor_pec.frete_ctrc where codigo_empresa in (%1))"},
        {"electronic invoices", "select count(*) from velor_nfe.nota_fiscal",
         "select count(*) from velor_nfe.nota_fiscal f join velor_mat.nota_saida n using (sequencial_nota_saida) "
         "where n.codigo_empresa in (%1) or n.sequencial_nota_saida in "
         "(select sequencial_nota_saida from velor_pec.frete_ctrc where codigo_empresa in (%1))"},
        {"incoming transport documents", "select count(*) from velor_mat.nota_entrada",
         "select count(*) from velor_mat.nota_entrada where codigo_empresa in (%1)"},
        {"freight documents", "select count(*) from velor_pec.frete_ctrc",
         "select count(*) from velor_pec.frete_ctrc where codigo_empresa in (%1)"},
        {"receivables and their links",
         "select count(*) from velor_fin.relacionamento_titulo_receber l "
         "left join velor_fin.titulo_receber t using (sequencial_titulo_receber)",
         "select count(*) from velor_fin.relacionamento_titulo_receber l join velor_fin.titulo_receber t "
         "using (sequencial_titulo_receber) where t.codigo_empresa in (%1)"},
    };
    // The company lists are substituted for %1. For s_two, arg("2,3") turns "codigo_empresa in
    // (%1)" into "codigo_empresa in (2,3)", and in the invoice cases arg replaces both occurrences
    // of %1.
    const struct {
        server::PgConnection* pg;
        const char* companies;
    } desks[] = {{&one, "1"}, {&two, "2,3"}};
    for (const auto& d : desks)
        for (const auto& c : cases) {
            // The desk's figure is taken once and compared twice.
            const QString seen = value(*d.pg, c.asDesk);
            EXPECT_EQ(seen, value(admin, QString(c.asOwner).arg(d.companies))) << c.name << " / " << d.companies;
            // The desk's figure must also differ from the owner's unfiltered figure, so a case
            // cannot pass merely because nothing was hidden. This depends on the demo holding rows
            // of companies outside each desk's grant.
            EXPECT_NE(seen, value(admin, c.asDesk)) << c.name << ": the demo has rows of every company";
        }
    // The permission check agrees, and a session's company changes nothing.
    EXPECT_EQ(value(one, "select velor.permissao_empresa(1) || ',' || velor.permissao_empresa(2)"), "1,0");
    // Setting the session's company to 2 must not widen what s_one sees: the count of company 2's
    // loads stays 0.
    one.exec("select velor.pkg_velor__set_empresa(2)");
    EXPECT_EQ(value(one, "select count(*) from velor_ven.romaneio where codigo_empresa = 2"), "0");
}

TEST_F(ServerRights, HandOffRowsAreEachDesksOwn)
{
    if (noServer())
        return;
    auto one = desk(s_one, *s_a);
    auto two = desk(s_two, *s_a);
    // Both desks insert a row under the same name with different values.
    one.exec("insert into velor.velor_session (name, c_value) values ('*BDE*USER NAME', 'um')");
    two.exec("insert into velor.velor_session (name, c_value) values ('*BDE*USER NAME', 'dois')");
    // s_two's update and delete cover the whole table. s_one still reading exactly "um" afterwards
    // shows that neither statement reached s_one's row and that s_one does not see s_two's row.
    two.exec("update velor.velor_session set c_value = 'x'; delete from velor.velor_session where c_value = 'x'");
    EXPECT_EQ(value(one, "select string_agg(c_value, ',') from velor.velor_session"), "um");
    // A desk can neither delete nor update velor_session_linha, matching the refused read in the
    // first test.
    EXPECT_TRUE(refused(two, "delete from velor.velor_session_linha"));
    EXPECT_TRUE(refused(two, "update velor.velor_session_linha set c_value = 'x'"));
}

TEST_F(ServerRights, ADeskReachesNoOtherDatabase)
{
    if (noServer())
        return;
    // Each login is tried against the database it was not created for: s_one on the second
    // database, s_other on the first.
    const struct {
        QString login;
        const ScratchDatabase* db;
    } cases[] = {{s_one, s_b}, {s_other, s_a}};
    for (const auto& c : cases) {
        try {
            // Only the connection attempt matters here. Reaching the next statement means the
            // server let the login in.
            desk(c.login, *c.db);
            ADD_FAILURE() << c.login.toStdString() << " connected to " << c.db->name().toStdString();
        } catch (const std::runtime_error& e) {
            // The message must name the database permission, so a refusal for any other reason,
            // such as a wrong password, fails the case.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains("permission denied for database")) << e.what();
        }
    }
    // s_other does connect to its own database. With no companies granted and no demo rows, it
    // counts zero loads there.
    auto own = desk(s_other, *s_b);
    EXPECT_EQ(value(own, "select count(*) from velor_ven.romaneio"), "0");
}

// The host's after-connect statement enables VELOR_USER: the database's own
// desk role, with the role password velor init was given. The login's
// companies still decide what it sees.
TEST_F(ServerRights, TheHostsSetRoleEnablesTheDatabasesDeskRole)
{
    if (noServer())
        return;
    // Goes through the engine connection, whose execute and prepare throw db::DatabaseError,
    // rather than through the plain client that desk opens.
    auto conn = server::openDatabase(s_a->uriAs(s_one), {}, kPassword);
    // A wrong role password must be refused with a message starting with the expected code.
    // Neither the message nor the statement text it carries may contain the password.
    const QString wrong = QStringLiteral("SET ROLE VELOR_USER IDENTIFIED BY \"Errada-99\"");
    try {
        conn->execute(wrong);
        ADD_FAILURE() << "a wrong role password was taken";
    } catch (const db::DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith("ORA-01979")) << e.message().toStdString();
        EXPECT_FALSE((e.message() + e.sql()).contains("Errada-99"));
    }
    // With the password given to velor init in the suite's setup, the role switch succeeds.
    conn->execute(QStringLiteral("SET ROLE VELOR_USER IDENTIFIED BY \"%1\"").arg(kRolePassword));
    auto st = conn->prepare("select current_user, session_user from dual", {});
    ASSERT_TRUE(st->step());
    // current_user becomes the database name with "_mesas" appended, while session_user stays the
    // login: the role changes but the logged-in identity does not.
    EXPECT_EQ(st->value(0).toString(), s_a->name() + "_mesas");
    EXPECT_EQ(st->value(1).toString(), s_one);
    // Even under that role, no load of a company other than 1 is visible.
    auto loads = conn->prepare("select count(*) from velor_ven.romaneio where codigo_empresa <> 1", {});
    ASSERT_TRUE(loads->step());
    EXPECT_EQ(loads->value(0).toInt(), 0);
}

// Every row of a statement as text, for comparing two logins' results.
QStringList rowsOf(db::Connection& conn, const QString& sql, const db::ParamValues& params = {})
{
    // Cells are joined with '|' and rows are kept in the order the statement returns them, so
    // comparing two lists also compares row order.
    auto st = conn.prepare(sql, params);
    QStringList rows;
    while (st->step()) {
        QStringList cells;
        for (int i = 0; i < st->columnCount(); ++i)
            cells << st->value(i).toString();
        rows << cells.join(u'|');
    }
    return rows;
}

// The screens' statements that a granted company's rows feed give a desk
// what they give the administrator: the load detail of each of the
// company's loads, the carrier and vehicle lookups; the company lookup
// offers the desk its own companies only.
TEST_F(ServerRights, TheScreensStatementsGiveAGrantedCompanyTheAdministratorsRows)
{
    if (noServer())
        return;
    // The administrator opens the database with empty user and password, while the desk opens it
    // as s_one with the desk password.
    auto admin = server::openDatabase(s_a->uri(), {}, {});
    auto one = server::openDatabase(s_a->uriAs(s_one), {}, kPassword);
    const QString detail = cargas::notaSaidaStatement().join(u'\n');
    int loads = 0;
    for (const QString& load :
         rowsOf(*admin, "select sequencial_romaneio from velor_ven.romaneio where codigo_empresa = 1")) {
        db::ParamValues p;
        p.set("sequencial_romaneio", {db::DataType::Float, load.toDouble()});
        EXPECT_EQ(rowsOf(*one, detail, p), rowsOf(*admin, detail, p)) << "load " << load.toStdString();
        ++loads;
    }
    // More than five loads must have been compared, so the loop cannot pass on a company with no
    // loads.
    EXPECT_GT(loads, 5);
    for (const QString& lookup : {TF_ConsultaCargasExpedidas::transportadoraListStatement(),
                                  TF_ConsultaCargasExpedidas::veiculoListStatement()}) {
        const QStringList rows = rowsOf(*admin, lookup);
        // Each lookup must give the administrator more than one row, and the desk must get the
        // same rows in the same order.
        EXPECT_GT(rows.size(), 1);
        EXPECT_EQ(rowsOf(*one, lookup), rows);
    }
    // From each row of the company lookup, only the first field before the first '|' is kept.
    const QString companies = TF_ConsultaCargasExpedidas::empresaStatement().join(u'\n');
    QStringList codes;
    for (const QString& row : rowsOf(*one, companies))
        codes << row.section(u'|', 0, 0);
    // The desk is offered codes 0 and 1 only, in that order: its granted company 1 and a row with
    // code 0, but not companies 2 or 3.
    EXPECT_EQ(codes, (QStringList{"0", "1"}));
}

// A login's password never reaches the server in a statement's text: the
// engine refuses such a statement, which then changes nothing.
TEST_F(ServerRights, PasswordsInUserStatementsAreRefusedBeforeTheServer)
{
    if (noServer())
        return;
    // The statements run as administrator, so the refusals cannot come from missing server rights.
    auto conn = server::openDatabase(s_a->uri(), {}, {});
    // The role name carries the process id, and the pg_roles count afterwards looks for exactly
    // that name.
    const QString role = "novo_" + QString::number(QCoreApplication::applicationPid());
    const struct {
        QString sql;
        bool pointsToUsuarios;  // a block refuses the statement as one it does not run
    } cases[] = {
        {"CREATE USER " + role + " IDENTIFIED BY Segredo-91", true},
        {"ALTER USER " + s_one + " IDENTIFIED BY Segredo-91", true},
        {"create role " + role + " login password 'Segredo-91'", true},
        {"BEGIN ALTER USER " + s_one + " IDENTIFIED BY Segredo-91; END;", false},
    };
    // Every case must throw. If execute returns normally, the statement is reported as a failure.
    for (const auto& c : cases) {
        try {
            conn->execute(c.sql);
            ADD_FAILURE() << c.sql.toStdString();
        } catch (const db::DatabaseError& e) {
            // Outside the block case, the message must start with the code and mention "velor
            // usuarios". For every case, neither the message nor the carried statement may contain
            // the password text.
            if (c.pointsToUsuarios) {
                EXPECT_TRUE(e.message().startsWith("ORA-01031") && e.message().contains("velor usuarios"))
                    << e.message().toStdString();
            }
            EXPECT_FALSE((e.message() + e.sql()).contains("Segredo")) << e.message().toStdString();
        }
    }
    // The owner connection confirms that the CREATE USER and create role cases left no new role
    // behind.
    auto pg = s_a->connect();
    EXPECT_EQ(value(pg, QString("select count(*) from pg_roles where rolname = '%1'").arg(role)), "0");
    // s_one still connecting with kPassword shows that the ALTER USER cases changed nothing; a
    // failed connection would throw and fail the test.
    desk(s_one, *s_a);  // the old password still logs in
}

TEST_F(ServerRights, LoginsAdministrationRoundTripsAndOnlyAnAdministratorUsesIt)
{
    if (noServer())
        return;
    // A fresh login, separate from the suite's three, made and dropped within this test.
    const QString login = "mesa_tres_" + QString::number(QCoreApplication::applicationPid());
    const QString db = s_a->uri();
    // entry compares listed names with the upper-cased login. A missing login yields a default
    // LoginEntry, whose empty state and companies fail the expectations.
    auto entry = [&]() -> server::LoginEntry {
        for (const auto& e : server::listLogins(db))
            if (e.login == login.toUpper())
                return e;
        return {};
    };
    server::createLogin(db, login, kPassword, {1, 3});
    EXPECT_EQ(entry().state, "ativo");
    EXPECT_EQ(entry().companies, (QList<long long>{1, 3}));
    // Granting 2 and then revoking 1 from {1, 3} leaves {2, 3}, and the comparison also fixes the
    // order 2, 3.
    server::grantCompanies(db, login, {2});
    server::revokeCompanies(db, login, {1});
    EXPECT_EQ(entry().companies, (QList<long long>{2, 3}));
    {
        auto pg = desk(login, *s_a);
        // The revoked company 1 is no longer visible to the login.
        EXPECT_EQ(value(pg, "select count(*) from velor_ven.romaneio where codigo_empresa = 1"), "0");
    }
    // A disabled login is listed as inativo and cannot connect. Granting it a company makes it
    // ativo again, and it connects.
    server::disableLogin(db, login);
    EXPECT_EQ(entry().state, "inativo");
    EXPECT_THROW(desk(login, *s_a), std::runtime_error);
    server::grantCompanies(db, login, {1});
    EXPECT_EQ(entry().state, "ativo");
    desk(login, *s_a);

    // Refusals that change nothing.
    const std::function<void()> refusals[] = {
        [&] { server::createLogin(db, login, kPassword, {1}); },        // exists
        [&] { server::createLogin(db, "x" + login, kPassword, {9}); },  // no company 9
        [&] { server::createLogin(db, "x" + login, "curta", {1}); },    // short password
        [&] { server::createLogin(db, "x;drop", kPassword, {1}); },     // not a login name
        [&] { server::grantCompanies(db, "ninguem_" + login, {1}); },   // no such login
    };
    // Each refusal must throw. The count afterwards shows that no creation under the "x" prefix
    // left a role behind.
    for (const auto& r : refusals)
        EXPECT_THROW(r(), std::runtime_error);
    auto pg = s_a->connect();
    EXPECT_EQ(value(pg, QString("select count(*) from pg_roles where rolname = 'x%1'").arg(login)), "0");

    // A desk administers nothing.
    qputenv("VELOR_DB_PASSWORD", kPassword);
    EXPECT_THROW(server::listLogins(s_a->uriAs(s_one)), std::runtime_error);
    EXPECT_THROW(server::grantCompanies(s_a->uriAs(s_one), s_one, {2}), std::runtime_error);
    qunsetenv("VELOR_DB_PASSWORD");
    // The extra login is dropped here through the owner connection, since the suite teardown drops
    // only its own three.
    pg.exec(QString("drop role %1").arg(login).toUtf8());
}

}  // namespace
