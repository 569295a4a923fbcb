// The command line and the reference host run as a user runs them.
#include "../support/QtPrinters.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int code = -1;
    QString out, err;
};

ProgramRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(300000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

class Programs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        const ProgramRun r = run(VELOR_CLI, {"init", "--db", db(), "--demo", "30"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite() { delete s_dir; }
    static QString db() { return s_dir->filePath("banco"); }
    static QTemporaryDir* s_dir;
};
QTemporaryDir* Programs::s_dir = nullptr;

TEST_F(Programs, InitRefusesAFolderThatHoldsADatabase)
{
    const QStringList before = QDir(db()).entryList(QDir::Files);
    const ProgramRun r = run(VELOR_CLI, {"init", "--db", db()});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("já contém um banco de dados")) << r.err.toStdString();
    EXPECT_EQ(QDir(db()).entryList(QDir::Files), before);
}

TEST_F(Programs, SqlPrintsNamesAndRowsOrTheEnginesError)
{
    ProgramRun r = run(VELOR_CLI, {"sql", "--db", db(), "select codigo_empresa, trunc(sysdate) - trunc(sysdate) zero, "
                                               "to_date('05/01/2026','DD/MM/YYYY') dia from velor_fis.empresa "
                                               "where codigo_empresa = 1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "CODIGO_EMPRESA\tZERO\tDIA");
    EXPECT_EQ(lines[1], "1\t0\t05/01/2026");  // a computed date prints as a date

    r = run(VELOR_CLI, {"sql", "--db", db(), "BEGIN VELOR.PKG_VELOR.SET_EMPRESA(3); END;"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("linha(s) alterada(s)"));

    r = run(VELOR_CLI, {"sql", "--db", db(), "select nada from tabela_que_nao_existe"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("ORA-00942: table or view does not exist")) << r.err.toStdString();
}

TEST_F(Programs, ConsultaWritesTheGridsColumnsOrSaysWhatIsWrong)
{
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    const QString from = QDate::currentDate().addDays(-40).toString("dd/MM/yyyy");
    const QString csv = s_dir->filePath("consulta.csv");
    ProgramRun r = run(VELOR_CLI, {"consulta", "--db", db(), "--empresa", "0", "--de", from, "--ate", today, "--csv", csv});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("Romaneio;Data;Data Entrega")) << lines[0].toStdString();
    EXPECT_EQ(lines[0].count(';'), 24);  // the grid's 25 columns

    r = run(VELOR_CLI, {"consulta", "--db", db(), "--empresa", "0", "--de", today, "--ate", from, "--csv", csv});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("anterior")) << r.err.toStdString();
}

TEST_F(Programs, PainelWritesEachFormatOrSaysWhatIsWrong)
{
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    const QString from = QDate::currentDate().addDays(-40).toString("dd/MM/yyyy");
    const QStringList base{"painel", "--db", db(), "--empresa", "1", "--de", from, "--ate", today};
    for (const char* format : {"xlsx", "pdf", "csv"}) {
        SCOPED_TRACE(format);
        const QString file = s_dir->filePath(QStringLiteral("painel.") + QLatin1String(format));
        const ProgramRun r = run(VELOR_CLI, base + QStringList{QStringLiteral("--") + QLatin1String(format), file,
                                                               "--tolerancia-valor", "12,50"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(" alerta(s) gravado(s) em ")) << r.out.toStdString();
        EXPECT_GT(QFileInfo(file).size(), 0);
    }
    // The tolerance given replaces the configured one (the PDF states it).
    QProcess text;
    text.start("pdftotext", {s_dir->filePath("painel.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("diferença até R$ 12,50 ou 2,00% do frete"));

    const struct {
        QStringList args;
        const char* problem;
    } wrong[] = {
        {base, "informe um arquivo de saída"},
        {base + QStringList{"--csv", "a.csv", "--pdf", "a.pdf"}, "informe um arquivo de saída"},
        {base + QStringList{"--csv", "a.csv", "--tolerancia-percentual", "-1"}, "--tolerancia-percentual"},
        {base + QStringList{"--csv", "a.csv", "--cor", "azul"}, "--cor"},
        {QStringList{"painel", "--db", db(), "--empresa", "1", "--de", today, "--ate", from, "--csv", "a.csv"},
         "anterior"},
    };
    for (const auto& w : wrong) {
        const ProgramRun r = run(VELOR_CLI, w.args);
        EXPECT_EQ(r.code, 2) << w.problem;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(w.problem))) << r.err.toStdString();
    }
    // A company the user may not see: refused, nothing written.
    const QString refused = s_dir->filePath("recusado.csv");
    const ProgramRun r = run(VELOR_CLI, {"painel", "--db", db(), "--empresa", "77", "--de", from, "--ate", today,
                                         "--csv", refused});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Sem permissão para consultar a empresa 77.")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused));
}

TEST_F(Programs, ImprimirWritesOnePageOfFortyEightLinesPerDocument)
{
    const QString txt = s_dir->filePath("fretes.txt");
    ProgramRun r = run(VELOR_CLI, {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "345,1003", "--empresa", "1",
                                   "--texto", txt});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // Two pages of 48 lines and the form-feed line between them.
    EXPECT_EQ(lines.indexOf("\f"), 48);
    EXPECT_GE(lines.size(), 97);

    r = run(VELOR_CLI, {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "99999999", "--empresa", "1",
                        "--texto", txt});
    EXPECT_NE(r.code, 0);
}

TEST_F(Programs, EveryCommandRefusesUnknownOrRepeatedOptionsAndHasHelp)
{
    const QString fresh = s_dir->filePath("nao-criado");
    const QString txt = s_dir->filePath("recusado.txt");
    const QString csv = s_dir->filePath("recusado.csv");
    const QStringList consulta = {"consulta", "--db", db(), "--empresa", "0", "--de", "01/01/2026",
                                  "--ate", "02/01/2026", "--csv", csv};
    const QStringList imprimir = {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "345", "--texto", txt};
    const struct {
        QStringList args;
        const char* problem;
    } refused[] = {
        {{"init", "--db", fresh, "--demmo", "3"}, "--demmo"},
        {{"init", "--db", fresh, "--db", fresh}, "mais de uma vez"},
        {{"init", "--db", fresh, "sobra"}, "sobra"},
        {{"init", "--db", "--demo", "3"}, "--db"},
        {{"sql", "--db", db(), "--usuairo", "VELOR", "select 1 from dual"}, "--usuairo"},
        {{"sql", "--db", db(), "--db", db(), "select 1 from dual"}, "mais de uma vez"},
        {consulta + QStringList{"--empresas", "2"}, "--empresas"},
        {consulta + QStringList{"--empresa", "2"}, "mais de uma vez"},
        {imprimir + QStringList{"--empresas", "1"}, "--empresas"},
        {imprimir + QStringList{"--layout", "tombelha"}, "mais de uma vez"},
        {{"painel", "--db", db(), "--empresa", "1", "--de", "01/01/2026", "--ate", "02/01/2026", "--csv", csv,
          "--csv", csv},
         "mais de uma vez"},
        {{"servicos", "--tipo"}, "--tipo"},
        {{"servicos", "--tipos", "--tipos"}, "mais de uma vez"},
    };
    for (const auto& c : refused) {
        const ProgramRun r = run(VELOR_CLI, c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.problem) && r.err.contains("uso: velor " + c.args[0])) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(txt));
    EXPECT_FALSE(QFileInfo::exists(csv));

    for (const char* command : {"init", "sql", "consulta", "imprimir", "painel", "servicos"}) {
        const ProgramRun r = run(VELOR_CLI, {command, "--help"});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("uso: velor ") + command)) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--help")) << r.out.toStdString();
    }
}

TEST_F(Programs, HostLoadsThePluginSyncsAndLeavesCleanly)
{
    const ProgramRun r = run(VELOR_HOST, {"--db", db(), "--biblioteca", VELOR_PLUGIN, "--verificar"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("dxFinalize"));
    // The plug-in consumed the hand-off rows the host wrote: none is left in
    // the file, under any session.
    const ProgramRun left = run(VELOR_CLI, {"sql", "--db", db(), "select count(*) from velor.velor_session_linha"});
    EXPECT_EQ(left.out.split('\n').value(1), "0");
}

TEST_F(Programs, HostSaysWhatIsMissing)
{
    ProgramRun r = run(VELOR_HOST, {"--db", db(), "--biblioteca", "/nao/existe/libvelor_cargas.so", "--verificar"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("Biblioteca não encontrada")) << r.err.toStdString();
}

} // namespace
