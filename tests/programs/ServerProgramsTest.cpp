// The command line against a database server, as a user runs it.
#include "../server/ServerScratch.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int code = -1;
    QString out, err;
};

ProgramRun run(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(VELOR_CLI, args);
    p.waitForFinished(300000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

TEST(ServerPrograms, AUriWithAPasswordIsRefusedWithoutShowingIt)
{
    const QString uri = "postgresql://ana:Segredo9@127.0.0.1:1/cargas";
    const QStringList commands[] = {
        {"init", "--db", uri},
        {"sql", "--db", uri, "select 1 from dual"},
        {"consulta", "--db", uri, "--empresa", "1", "--de", "01/12/2025", "--ate", "15/12/2025", "--csv", "-"},
    };
    for (const QStringList& args : commands) {
        const ProgramRun r = run(args);
        EXPECT_NE(r.code, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("não pode conter a senha")) << r.err.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("Segredo9")) << args.front().toStdString();
    }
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

} // namespace
