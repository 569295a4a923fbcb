// The command line against a database server, as a user runs it.
#include "../server/ServerScratch.h"
#include "../support/SilentListener.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int code = -1;
    QString out, err;
};

ProgramRun run(const QStringList& args, int waitMs = 300000, const QString& program = VELOR_CLI)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(waitMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "did not finish"};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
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
    auto pg = scratch.connect();
    const char* summary = "select count(*) || '/' || sum(sequencial_romaneio) from velor_ven.romaneio";
    const QString before = pg.exec(summary).text(0, 0);

    const ProgramRun again = run({"init", "--db", scratch.uri(), "--demo", "30", "--semente", "6"});
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.contains("Nada foi alterado")) << again.err.toStdString();
    EXPECT_EQ(pg.exec(summary).text(0, 0), before);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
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
