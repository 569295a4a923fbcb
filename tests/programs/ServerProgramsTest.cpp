// The command line against a database server, as a user runs it.
#include "../server/ServerScratch.h"
#include "../support/SilentListener.h"
#include "ProgramRun.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QCoreApplication>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Environment = QList<QPair<QString, QString>>;

ProgramRun run(const QStringList& args, int waitMs = 300000, const QString& program = VELOR_CLI,
               const Environment& extra = {})
{
    RunOptions options;
    options.waitMs = waitMs;
    for (const auto& [name, value] : extra)
        options.env.insert(name, value);
    return runProgram(program, args, options);
}

TEST(ServerPrograms, AUriWithAPasswordIsRefusedWithoutShowingIt)
{
    for (const QString& uri : {QStringLiteral("postgresql://ana:Segredo9@127.0.0.1:1/cargas"),
                              QStringLiteral("postgresql://ana@127.0.0.1:1/cargas?password=Segredo9")}) {
        const std::pair<QString, QStringList> commands[] = {
            {VELOR_CLI, {"init", "--db", uri}},
            {VELOR_CLI, {"sql", "--db", uri, "select 1 from dual"}},
            {VELOR_CLI,
             {"consulta", "--db", uri, "--empresa", "1", "--de", "01/12/2025", "--ate", "15/12/2025", "--csv", "-"}},
            {VELOR_HOST, {"--db", uri, "--biblioteca", VELOR_PLUGIN, "--verificar"}},
        };
        for (const auto& [program, args] : commands) {
            const ProgramRun r = run(args, 300000, program);
            EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains("não pode conter")) << r.err.toStdString();
            EXPECT_FALSE((r.out + r.err).contains("Segredo9")) << (r.out + r.err).toStdString();
        }
    }
}

// A server that takes the connection and then says nothing: the command
// ends with the Portuguese timeout message, within the timeout and a margin.
TEST(ServerPrograms, ASilentServerEndsTheCommandWithinTheTimeout)
{
    SilentListener silent;
    ASSERT_NE(silent.port(), 0);
    qputenv("VELOR_DB_TIMEOUT", "2");
    const QString uri = QStringLiteral("postgresql://ana@127.0.0.1:%1/cargas").arg(silent.port());
    const std::pair<QString, QStringList> commands[] = {
        {VELOR_CLI, {"sql", "--db", uri, "select 1 from dual"}},
        {VELOR_CLI,
         {"consulta", "--db", uri, "--empresa", "1", "--de", "01/12/2025", "--ate", "15/12/2025", "--csv", "-"}},
        {VELOR_HOST, {"--db", uri, "--biblioteca", VELOR_PLUGIN, "--verificar"}},
    };
    for (const auto& [program, args] : commands) {
        QElapsedTimer clock;
        clock.start();
        const ProgramRun r = run(args, 30000, program);
        EXPECT_LT(clock.elapsed(), 2000 + 6000) << args.join(' ').toStdString();
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("não respondeu em 2 s")) << r.err.toStdString();
    }
    qunsetenv("VELOR_DB_TIMEOUT");
}

TEST(ServerPrograms, InitCreatesOnceAndThenRefusesTouchingNothing)
{
    ScratchDatabase scratch;
    if (!scratch.available())
        return;
    const ProgramRun made = run({"init", "--db", scratch.uri(), "--demo", "30", "--semente", "5"});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    EXPECT_TRUE(made.out.contains("com dados de demonstração")) << made.out.toStdString();
    // Only the system's tables are analyzed: no server warnings about the catalog's.
    EXPECT_FALSE((made.out + made.err).contains("WARNING")) << made.err.toStdString();
    auto pg = scratch.connect();
    const char* summary = "select count(*) || '/' || sum(sequencial_romaneio) from velor_ven.romaneio";
    const QString before = pg.exec(summary).text(0, 0);

    const ProgramRun again = run({"init", "--db", scratch.uri(), "--demo", "30", "--semente", "6"});
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.contains("Nada foi alterado")) << again.err.toStdString();
    EXPECT_EQ(pg.exec(summary).text(0, 0), before);
}

// The same demo (seed and day) in a folder and on the server.
class BothEngines : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = new ScratchDatabase;
        if (!s_server->available())
            return;
        s_dir = new QTemporaryDir;
        for (const QString& db : {folder(), s_server->uri()}) {
            const ProgramRun r = run({"init", "--db", db, "--demo", "200", "--semente", "77"});
            ASSERT_EQ(r.code, 0) << db.toStdString() << ": " << r.err.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        delete s_server;
    }
    static QString folder() { return s_dir->filePath("banco"); }
    static bool noServer() { return !s_server->available(); }
    static ScratchDatabase* s_server;
    static QTemporaryDir* s_dir;
};
ScratchDatabase* BothEngines::s_server = nullptr;
QTemporaryDir* BothEngines::s_dir = nullptr;

TEST_F(BothEngines, PrintsAndConsultationsAreByteIdentical)
{
    if (noServer())
        return;
    // A carrier and vehicle of the demo's loads, for the filtered consultation.
    const ProgramRun pair = run({"sql", "--db", folder(),
                                 "select sequencial_transportadora, codigo_veiculo from velor_ven.romaneio "
                                 "where codigo_veiculo is not null and rownum = 1"});
    ASSERT_EQ(pair.code, 0) << pair.err.toStdString();
    const QStringList carrierVehicle = pair.out.split(u'\n').value(1).split(u'\t');
    ASSERT_EQ(carrierVehicle.size(), 2) << pair.out.toStdString();
    const QDate today = QDate::currentDate();
    const QString yearFrom = today.addYears(-1).toString("dd/MM/yyyy"), yearTo = today.toString("dd/MM/yyyy");
    const struct {
        const char* name;
        QStringList args;
        const char* outputOption;
    } cases[] = {
        {"varzelo documents", {"imprimir", "--layout", "varzelo", "--ctrc", "345,1003", "--empresa", "1"}, "--texto"},
        {"tombelha documents", {"imprimir", "--layout", "tombelha", "--ctrc", "345,1003", "--empresa", "1"}, "--texto"},
        {"a year of loads", {"consulta", "--empresa", "0", "--de", yearFrom, "--ate", yearTo}, "--csv"},
        {"a carrier's vehicle over the year",
         {"consulta", "--empresa", "0", "--de", yearFrom, "--ate", yearTo, "--transportadora", carrierVehicle[0],
          "--veiculo", carrierVehicle[1]},
         "--csv"},
    };
    for (const auto& c : cases) {
        QByteArray outputs[2];
        const QString dbs[2] = {folder(), s_server->uri()};
        for (int i = 0; i < 2; ++i) {
            const QString file = s_dir->filePath(QString("saida%1.txt").arg(i));
            const ProgramRun r = run(QStringList{c.args.front(), "--db", dbs[i]} + c.args.mid(1)
                                     + QStringList{c.outputOption, file});
            ASSERT_EQ(r.code, 0) << c.name << " on " << dbs[i].toStdString() << ": " << r.err.toStdString();
            outputs[i] = fileBytes(file);
        }
        EXPECT_GT(outputs[0].count('\n'), 1) << c.name;
        EXPECT_EQ(outputs[1], outputs[0]) << c.name;
    }
}

// A freight invoice with receivables of several charge kinds marks the same
// box of the Tombelha form on both engines.
TEST_F(BothEngines, ADocumentWithTwoChargeKindsPrintsTheSame)
{
    if (noServer())
        return;
    const QString dbs[2] = {folder(), s_server->uri()};
    QByteArray outputs[2];
    for (int i = 0; i < 2; ++i) {
        for (const char* statement :
             {"insert into velor_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, id_especie_cobranca) "
              "values (990001, 1, 3)",
              "insert into velor_fin.titulo_receber (sequencial_titulo_receber, codigo_empresa, id_especie_cobranca) "
              "values (990002, 1, 2)",
              "insert into velor_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida) "
              "select t.sequencial_titulo_receber, f.sequencial_nota_saida_frete from velor_pec.frete_ctrc f, "
              "velor_fin.titulo_receber t where f.numero_ctrc = 345 and f.codigo_empresa = 1 "
              "and t.sequencial_titulo_receber in (990001, 990002)"}) {
            const ProgramRun r = run({"sql", "--db", dbs[i], statement});
            ASSERT_EQ(r.code, 0) << dbs[i].toStdString() << ": " << r.err.toStdString();
        }
        const QString file = s_dir->filePath(QString("duas-especies%1.txt").arg(i));
        const ProgramRun r = run(
            {"imprimir", "--db", dbs[i], "--layout", "tombelha", "--ctrc", "345", "--empresa", "1", "--texto", file});
        ASSERT_EQ(r.code, 0) << dbs[i].toStdString() << ": " << r.err.toStdString();
        outputs[i] = fileBytes(file);
    }
    EXPECT_GT(outputs[0].count('\n'), 1);
    EXPECT_EQ(outputs[1], outputs[0]);
}

// The logins' administration on a folder and on a server: create, grant,
// revoke, disable, list; the password from VELOR_NOVA_SENHA, never from the
// command line. A folder's administrator logs in with a login of the folder
// once it has one; a server's is the URI's login.
TEST_F(BothEngines, UsuariosRoundTripsOnBothEngines)
{
    if (noServer())
        return;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const QString login = "ana_" + pid;
    const Environment withPassword = {{"VELOR_NOVA_SENHA", "Senha-Ana-12"}};
    struct Engine {
        QString db;
        QString deskDb;     // how the new login names the database
        Environment admin;  // how the administrator logs in after the first login
        Environment desk;
    };
    QUrl deskUri(s_server->uri());
    deskUri.setUserName(login);
    const Engine engines[] = {
        {folder(),
         folder(),
         {{"VELOR_DB_USER", "chefe"}, {"VELOR_DB_PASSWORD", "Senha-Chefe-1"}},
         {{"VELOR_DB_USER", login}, {"VELOR_DB_PASSWORD", "Senha-Ana-12"}}},
        {s_server->uri(), deskUri.toString(), {}, {{"VELOR_DB_PASSWORD", "Senha-Ana-12"}}},
    };
    for (const Engine& e : engines) {
        const std::string where = e.db.toStdString();
        auto usuarios = [&](const QStringList& args, const Environment& env) {
            return run(QStringList{"usuarios", "--db", e.db} + args, 300000, VELOR_CLI, env);
        };
        const ProgramRun argument = usuarios({"--criar", login, "--empresas", "1", "--senha", "Segredo-9"}, {});
        EXPECT_EQ(argument.code, 2) << where;
        EXPECT_TRUE(argument.err.contains("não é aceita na linha de comando")) << argument.err.toStdString();
        EXPECT_FALSE((argument.out + argument.err).contains("Segredo-9")) << where;
        const ProgramRun noPassword = usuarios({"--criar", login, "--empresas", "1"}, {});
        EXPECT_EQ(noPassword.code, 1) << where;
        EXPECT_TRUE(noPassword.err.contains("VELOR_NOVA_SENHA")) << noPassword.err.toStdString();

        if (!e.admin.isEmpty()) {
            const ProgramRun chief = usuarios({"--criar", "chefe", "--empresas", "1,2,3"},
                                              {{"VELOR_NOVA_SENHA", "Senha-Chefe-1"}});
            ASSERT_EQ(chief.code, 0) << chief.err.toStdString();
        }
        const Environment& admin = e.admin;
        Environment creating = admin;
        creating << withPassword.front();
        ProgramRun r = usuarios({"--criar", login, "--empresas", "1,3"}, creating);
        ASSERT_EQ(r.code, 0) << where << ": " << r.err.toStdString();
        r = usuarios({"--conceder", login, "--empresas", "2"}, admin);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = usuarios({"--revogar", login, "--empresas", "1"}, admin);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        r = usuarios({}, admin);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("LOGIN\tSITUACAO\tEMPRESAS\n")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(login.toUpper() + "\tativo\t2,3\n")) << where << ": " << r.out.toStdString();

        // The new login reads its companies and is told by name of the others.
        const QStringList consulta = {"consulta", "--db",       e.deskDb, "--de", "01/01/2000",
                                      "--ate",    "31/12/2099", "--csv",  "-",    "--empresa"};
        r = run(consulta + QStringList{"2"}, 300000, VELOR_CLI, e.desk);
        EXPECT_EQ(r.code, 0) << where << ": " << r.err.toStdString();
        r = run(consulta + QStringList{"1"}, 300000, VELOR_CLI, e.desk);
        EXPECT_EQ(r.code, 1) << where;
        EXPECT_TRUE(r.err.contains("O usuário " + login.toUpper() + " não tem permissão para a empresa 1."))
            << where << ": " << r.err.toStdString();

        r = usuarios({"--desativar", login}, admin);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(usuarios({}, admin).out.contains(login.toUpper() + "\tinativo\t2,3\n")) << where;
        r = run(consulta + QStringList{"2"}, 300000, VELOR_CLI, e.desk);
        EXPECT_EQ(r.code, 1) << where << ": a disabled login read the database";
        r = usuarios({"--conceder", login, "--empresas", "2"}, admin);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(run(consulta + QStringList{"2"}, 300000, VELOR_CLI, e.desk).code, 0) << where;
    }
    server::PgConnection(testServerUri(), {}).exec(QString("drop role if exists %1").arg(login).toUtf8());
}

// A desk login granted one company gets, for it, the very files its
// administrator gets; all companies (0) are its companies only.
TEST_F(BothEngines, ADeskGetsTheAdministratorsFilesForItsCompany)
{
    if (noServer())
        return;
    const QString login = "mesa_" + QString::number(QCoreApplication::applicationPid());
    const ProgramRun made = run({"usuarios", "--db", s_server->uri(), "--criar", login, "--empresas", "1"}, 300000,
                                VELOR_CLI, {{"VELOR_NOVA_SENHA", "Senha-Mesa-3"}});
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    QUrl deskUri(s_server->uri());
    deskUri.setUserName(login);
    const QDate today = QDate::currentDate();
    const QString yearFrom = today.addYears(-1).toString("dd/MM/yyyy"), yearTo = today.toString("dd/MM/yyyy");
    const struct {
        const char* name;
        QStringList admin;
        QStringList desk;
        const char* outputOption;
    } cases[] = {
        {"varzelo documents",
         {"imprimir", "--layout", "varzelo", "--ctrc", "345,1003", "--empresa", "1"},
         {},
         "--texto"},
        {"tombelha documents",
         {"imprimir", "--layout", "tombelha", "--ctrc", "345,1003", "--empresa", "1"},
         {},
         "--texto"},
        {"a year of the company's loads",
         {"consulta", "--empresa", "1", "--de", yearFrom, "--ate", yearTo},
         {},
         "--csv"},
        {"a year of all the desk's companies",
         {"consulta", "--empresa", "1", "--de", yearFrom, "--ate", yearTo},
         {"consulta", "--empresa", "0", "--de", yearFrom, "--ate", yearTo},
         "--csv"},
        {"the freight panel", {"painel", "--empresa", "1", "--de", yearFrom, "--ate", yearTo}, {}, "--csv"},
    };
    for (const auto& c : cases) {
        QByteArray outputs[2];
        const QStringList args[2] = {c.admin, c.desk.isEmpty() ? c.admin : c.desk};
        const QString dbs[2] = {s_server->uri(), deskUri.toString()};
        for (int i = 0; i < 2; ++i) {
            const QString file = s_dir->filePath(QString("mesa%1.txt").arg(i));
            const ProgramRun r = run(QStringList{args[i].front(), "--db", dbs[i]} + args[i].mid(1)
                                         + QStringList{c.outputOption, file},
                                     300000, VELOR_CLI,
                                     i == 1 ? Environment{{"VELOR_DB_PASSWORD", "Senha-Mesa-3"}} : Environment{});
            ASSERT_EQ(r.code, 0) << c.name << " as " << (i ? "desk" : "administrator") << ": " << r.err.toStdString();
            outputs[i] = fileBytes(file);
        }
        EXPECT_GT(outputs[0].count('\n'), 1) << c.name;
        EXPECT_EQ(outputs[1], outputs[0]) << c.name;
    }
    server::PgConnection(testServerUri(), {}).exec(QString("drop role if exists %1").arg(login).toUtf8());
}

// A password written in a statement never goes to the engine: velor sql
// refuses it on both engines and points to velor usuarios.
TEST_F(BothEngines, SqlRefusesPasswordsInStatements)
{
    if (noServer())
        return;
    for (const QString& db : {folder(), s_server->uri()}) {
        const ProgramRun r = run({"sql", "--db", db, "ALTER USER velor_admin IDENTIFIED BY Segredo-55"});
        EXPECT_EQ(r.code, 1) << db.toStdString();
        EXPECT_TRUE(r.err.contains("velor usuarios")) << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("Segredo-55")) << db.toStdString();
    }
}

TEST_F(BothEngines, TwoProcessesSeeEachOthersCommittedRowsAndReadWithoutWaiting)
{
    if (noServer())
        return;
    const QString db = s_server->uri();
    ProgramRun r = run({"sql", "--db", db,
                        "insert into velor_ven.setor_entrega (sequencial_setor_entrega, descricao) "
                        "values (950, 'Litoral')"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList read = {"sql", "--db", db,
                              "select descricao from velor_ven.setor_entrega where sequencial_setor_entrega = 950"};
    r = run(read);
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "DESCRICAO\nLitoral\n");

    // A writer holding the row in an open transaction: the reading process
    // sees the committed text and does not wait for it.
    auto writer = s_server->connect();
    writer.exec(
        "begin; update velor_ven.setor_entrega set descricao = 'Em alteração' where sequencial_setor_entrega = 950");
    r = run(read, 30000);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "DESCRICAO\nLitoral\n");
    writer.exec("commit");
    r = run(read);
    EXPECT_EQ(r.out, "DESCRICAO\nEm alteração\n");
}

TEST_F(BothEngines, TheHostLoadsAndSynchronisesTheLibraryOnTheServer)
{
    if (noServer())
        return;
    const ProgramRun r = run({"--db", s_server->uri(), "--biblioteca", VELOR_PLUGIN, "--verificar"}, 300000,
                             VELOR_HOST);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("sincronizada")) << r.out.toStdString();
}

}  // namespace
