// The command line and the reference host run as a user runs them.
#include "../support/QtPrinters.h"

#include <QDate>
#include <QDir>
#include <QFile>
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

TEST_F(Programs, HostLoadsThePluginSyncsAndLeavesCleanly)
{
    const ProgramRun r = run(VELOR_HOST, {"--db", db(), "--biblioteca", VELOR_PLUGIN, "--verificar"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("dxFinalize"));
    // The plug-in consumed the hand-off rows the host wrote.
    const ProgramRun left = run(VELOR_CLI, {"sql", "--db", db(), "select count(*) from velor.velor_session"});
    EXPECT_EQ(left.out.split('\n').value(1), "0");
}

TEST_F(Programs, HostSaysWhatIsMissing)
{
    ProgramRun r = run(VELOR_HOST, {"--db", db(), "--biblioteca", "/nao/existe/libvelor_cargas.so", "--verificar"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("Biblioteca não encontrada")) << r.err.toStdString();
}

} // namespace
