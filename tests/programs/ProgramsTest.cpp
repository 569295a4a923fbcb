// The command line and the reference host run as a user runs them.
#include "../support/QtPrinters.h"
#include "ProgramRun.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Runs a program to its end; `stdoutFile`, when given, receives its standard output.
ProgramRun run(const QString& program, const QStringList& args, const QString& stdoutFile = {})
{
    // Only the output file is set, so every run gets runProgram's defaults: the test's own
    // environment on the offscreen platform and a 300000 ms wait. With an empty `stdoutFile` the
    // output is not redirected and ends up in `out`.
    RunOptions options;
    options.stdoutFile = stdoutFile;
    return runProgram(program, args, options);
}

// All tests of this fixture share one demo database, made once by `velor init --demo 30` before
// the first test. Tests that read it expect earlier tests to have left it usable, and their output
// files go into the same temporary folder.
class Programs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder is made on the heap because it must outlive each test and exist only for the
        // suite. Deleting it in TearDownTestSuite removes the database and every file the tests
        // wrote, since QTemporaryDir removes itself by default.
        s_dir = new QTemporaryDir;
        const ProgramRun r = run(VELOR_CLI, {"init", "--db", db(), "--demo", "30"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    }
    static void TearDownTestSuite() { delete s_dir; }
    // The database lives in the subfolder "banco", which init creates. `s_dir` must already exist,
    // so this is only valid between SetUpTestSuite and TearDownTestSuite.
    static QString db() { return s_dir->filePath("banco"); }
    static QTemporaryDir* s_dir;
};
QTemporaryDir* Programs::s_dir = nullptr;

TEST_F(Programs, InitRefusesAFolderThatHoldsADatabase)
{
    // The file list is taken before the run, so the final check shows that a refused init neither
    // added nor removed anything.
    const QStringList before = QDir(db()).entryList(QDir::Files);
    const ProgramRun r = run(VELOR_CLI, {"init", "--db", db()});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("já contém um banco de dados")) << r.err.toStdString();
    EXPECT_EQ(QDir(db()).entryList(QDir::Files), before);
}

TEST_F(Programs, SqlPrintsNamesAndRowsOrTheEnginesError)
{
    // The query mixes a plain column, a date difference that must come out as 0, and a parsed
    // date. The header names are expected in upper case, separated by tabs.
    ProgramRun r = run(VELOR_CLI, {"sql", "--db", db(), "select codigo_empresa, trunc(sysdate) - trunc(sysdate) zero, "
                                               "to_date('05/01/2026','DD/MM/YYYY') dia from velor_fis.empresa "
                                               "where codigo_empresa = 1"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // SkipEmptyParts drops the empty piece after the last newline, which leaves exactly the header
    // line and one row.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "CODIGO_EMPRESA\tZERO\tDIA");
    EXPECT_EQ(lines[1], "1\t0\t05/01/2026");  // a computed date prints as a date

    // A PL/SQL block returns no grid. It reports a count of changed rows on the standard output
    // instead.
    r = run(VELOR_CLI, {"sql", "--db", db(), "BEGIN VELOR.PKG_VELOR.SET_EMPRESA(3); END;"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("linha(s) alterada(s)"));

    // The engine's error text, with its ORA code, must reach the error output, and the exit code
    // must be non-zero.
    r = run(VELOR_CLI, {"sql", "--db", db(), "select nada from tabela_que_nao_existe"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("ORA-00942: table or view does not exist")) << r.err.toStdString();
}

TEST_F(Programs, ConsultaWritesTheGridsColumnsOrSaysWhatIsWrong)
{
    // The dates are built from today in the dd/MM/yyyy form that the command reads, giving a range
    // from 40 days ago up to today.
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
    // 24 semicolons in the header means 25 fields, as long as no column title contains a semicolon
    // itself.
    EXPECT_EQ(lines[0].count(';'), 24);  // the grid's 25 columns

    // The range is reversed, from today back to 40 days ago. That is wrong use, so the exit code
    // is 2 and the message contains "anterior".
    r = run(VELOR_CLI, {"consulta", "--db", db(), "--empresa", "0", "--de", today, "--ate", from, "--csv", csv});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains("anterior")) << r.err.toStdString();
}

TEST_F(Programs, PainelWritesEachFormatOrSaysWhatIsWrong)
{
    const QString today = QDate::currentDate().toString("dd/MM/yyyy");
    const QString from = QDate::currentDate().addDays(-40).toString("dd/MM/yyyy");
    // `base` has no output option. Each format appends its own, and the first refused case below
    // uses `base` alone to show that an output file is required.
    const QStringList base{"painel", "--db", db(), "--empresa", "1", "--de", from, "--ate", today};
    for (const char* format : {"xlsx", "pdf", "csv"}) {
        SCOPED_TRACE(format);
        // Each format writes painel.<format> in the shared folder. The PDF written here is read
        // again by pdftotext after the loop.
        const QString file = s_dir->filePath(QStringLiteral("painel.") + QLatin1String(format));
        // The value tolerance uses a decimal comma, "12,50". The percentage tolerance is not
        // given, so the PDF must show the configured 2,00% next to the given R$ 12,50.
        const ProgramRun r = run(VELOR_CLI, base + QStringList{QStringLiteral("--") + QLatin1String(format), file,
                                                               "--tolerancia-valor", "12,50"});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(" alerta(s) gravado(s) em ")) << r.out.toStdString();
        EXPECT_GT(QFileInfo(file).size(), 0);
    }
    // The tolerance given replaces the configured one (the PDF states it).
    QProcess text;
    // pdftotext must be on the PATH. The "-" sends the extracted text to its standard output.
    text.start("pdftotext", {s_dir->filePath("painel.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains("diferença até R$ 12,50 ou 2,00% do frete"));

    // Every case is wrong use, so each must exit with 2 and name the problem. The cases are: no
    // output file, two output files, a negative percentage, an unknown colour, and reversed dates.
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
    // A permission refusal happens at run time, not during argument checking, so it is exit code 1
    // rather than 2. The check on `refused` shows the output file is never created.
    const ProgramRun r = run(VELOR_CLI, {"painel", "--db", db(), "--empresa", "77", "--de", from, "--ate", today,
                                         "--csv", refused});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("Sem permissão para consultar a empresa 77.")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(refused));
}

TEST_F(Programs, ImprimirWritesOnePageOfFortyEightLinesPerDocument)
{
    const QString txt = s_dir->filePath("fretes.txt");
    // Two numbers are given as one comma-separated value for company 1, so the text file must hold
    // two documents.
    ProgramRun r = run(VELOR_CLI, {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "345,1003", "--empresa", "1",
                                   "--texto", txt});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // Two pages of 48 lines and the form-feed line between them.
    EXPECT_EQ(lines.indexOf("\f"), 48);
    EXPECT_GE(lines.size(), 97);

    // A number that does not exist must make the run fail.
    r = run(VELOR_CLI, {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "99999999", "--empresa", "1",
                        "--texto", txt});
    EXPECT_NE(r.code, 0);
}

TEST_F(Programs, EveryCommandRefusesUnknownOrRepeatedOptionsAndHasHelp)
{
    // `fresh` must never be created, and `txt` and `csv` are the outputs of refused runs. All
    // three are checked as absent after the loop, which shows that options are checked before any
    // file is touched.
    const QString fresh = s_dir->filePath("nao-criado");
    const QString txt = s_dir->filePath("recusado.txt");
    const QString csv = s_dir->filePath("recusado.csv");
    // These lists are otherwise valid runs. In each case the appended option is the only thing
    // wrong with them.
    const QStringList consulta = {"consulta", "--db", db(), "--empresa", "0", "--de", "01/01/2026",
                                  "--ate", "02/01/2026", "--csv", csv};
    const QStringList imprimir = {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "345", "--texto", txt};
    // The case "--db --demo" gives an option where a value belongs, and the message must name
    // --db.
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
    // Each refusal must exit with 2, show the problem together with the usage line of its own
    // command (`c.args[0]`), and print nothing on the standard output.
    for (const auto& c : refused) {
        const ProgramRun r = run(VELOR_CLI, c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.problem) && r.err.contains("uso: velor " + c.args[0])) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(fresh));
    EXPECT_FALSE(QFileInfo::exists(txt));
    EXPECT_FALSE(QFileInfo::exists(csv));

    // Help is not an error: it exits with 0 and goes to the standard output, starting with that
    // command's usage line.
    for (const char* command : {"init", "sql", "consulta", "imprimir", "painel", "servicos"}) {
        const ProgramRun r = run(VELOR_CLI, {command, "--help"});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("uso: velor ") + command)) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--help")) << r.out.toStdString();
    }
}

// The arguments cover company 0, 40 days ago up to today, and an output given as "--<format>
// path". The path "-" stands for the standard output where the format allows it.
QStringList consultaArgs(const QString& db, const QString& format, const QString& path)
{
    return {"consulta", "--db", db, "--empresa", "0", "--de", QDate::currentDate().addDays(-40).toString("dd/MM/yyyy"),
            "--ate", QDate::currentDate().toString("dd/MM/yyyy"), "--" + format, path};
}

// Unlike fileBytes, a file that cannot be read yields "<ausente>", not an empty array. A missing
// target therefore never matches an expected content by accident.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

TEST_F(Programs, AFailedWriteOfStandardOutputIsAFailure)
{
    // Each of these commands writes to the standard output, and the list includes plain help and
    // servicos --resumo.
    const QStringList commands[] = {
        {"sql", "--db", db(), "select codigo_empresa from velor_fis.empresa"},
        consultaArgs(db(), "csv", "-"),
        {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "345", "--empresa", "1", "--texto", "-"},
        {"servicos", "--resumo"},
        {"init", "--help"},
    };
    for (const QStringList& args : commands) {
        // Every write to /dev/full fails with ENOSPC. Each program must notice this, exit with 1,
        // and add the system's own text for ENOSPC in the local encoding.
        const ProgramRun r = run(VELOR_CLI, args, "/dev/full");
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("não foi possível gravar a saída padrão: disco cheio")
                    && r.err.contains(QString::fromLocal8Bit(strerror(ENOSPC))))
            << r.err.toStdString();
    }
}

TEST_F(Programs, TextExportsGoToStandardOutputAsADash)
{
    // With "-" the CSV header is the first line of the standard output. The note about where the
    // output went goes to the error output, so it does not mix with the data.
    ProgramRun r = run(VELOR_CLI, consultaArgs(db(), "csv", "-"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.section('\n', 0, 0).contains("Romaneio;Data;Data Entrega")) << r.out.left(80).toStdString();
    EXPECT_TRUE(r.err.contains("saída padrão")) << r.err.toStdString();
    r = run(VELOR_CLI, {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "345", "--empresa", "1", "--texto", "-"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // At least 48 newlines means at least one full page of the text layout.
    EXPECT_GE(r.out.count('\n'), 48);
    // The range from 2020 to 2030 is wide enough to cover all of the demo data, whatever today's
    // date is.
    r = run(VELOR_CLI, {"painel", "--db", db(), "--empresa", "1", "--de", "01/01/2020", "--ate", "31/12/2030",
                        "--csv", "-"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Transportadora;Cargas;")) << r.out.left(80).toStdString();
    // The binary formats take no dash.
    for (const QStringList& args :
         {consultaArgs(db(), "xlsx", "-"), QStringList{"painel", "--db", db(), "--empresa", "1", "--de", "01/01/2020",
                                                       "--ate", "31/12/2030", "--pdf", "-"}}) {
        // XLSX and PDF refuse "-" as wrong use (exit code 2). The check after the loop shows no
        // file literally named "-" appears in the working directory.
        r = run(VELOR_CLI, args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists("-"));
}

TEST_F(Programs, ExportsReplaceOnlyAnAbsentOrWritableRegularFile)
{
    // A separate folder is used so the scan at the end sees only the entries made by this test.
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("somente-leitura");
    const QString real = dir.filePath("real");
    const QString link = dir.filePath("link");
    const QString fifo = dir.filePath("fifo");
    const QString device = dir.filePath("dispositivo");
    for (const QString& f : {readOnly, real}) {
        QFile file(f);
        // Each file starts with the 5 bytes "antes". A refused run must leave those bytes
        // unchanged.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("antes") == 5);
    }
    // Only read rights are kept, so the owner can no longer write the file.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The link points at `real`. Afterwards `real` must still hold "antes" and the link must still
    // be a link, so the link is neither followed nor replaced.
    ASSERT_TRUE(QFile::link(real, link));
    // A FIFO opened for writing with no reader would make the program wait until runProgram gives
    // up. It must be refused for being a FIFO instead.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The device node is added to the list only when mknod succeeds, because making one needs that
    // right.
    QStringList refused = {readOnly, link, fifo};
    // A device node (a copy of /dev/null's) needs the right to make one.
    if (mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        refused << device;

    // Every refused target is tried with the three consulta formats. The imprimir and painel
    // formats are tried against the link only.
    QList<QStringList> runs;
    for (const QString& target : refused)
        for (const char* format : {"csv", "xlsx", "xls"})
            runs << consultaArgs(db(), format, target);
    for (const char* format : {"escp", "pdf", "texto"})
        runs << QStringList{"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "345", "--empresa", "1",
                            QStringLiteral("--") + format, link};
    for (const char* format : {"csv", "xlsx", "pdf"})
        runs << QStringList{"painel", "--db", db(), "--empresa", "1", "--de", "01/01/2020", "--ate", "31/12/2030",
                            QStringLiteral("--") + format, link};
    // Each refusal is a run-time failure (exit code 1), and its message names the target, which is
    // the last argument.
    for (const QStringList& args : runs) {
        const ProgramRun r = run(VELOR_CLI, args);
        EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(args.last())) << r.err.toStdString();
    }
    // After all the runs, every target must be exactly as it was: same contents, still a link,
    // still a FIFO, still a character device.
    EXPECT_EQ(contentOf(readOnly), "antes");
    EXPECT_EQ(contentOf(real), "antes");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (refused.contains(device)) {
        ASSERT_EQ(lstat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }

    // A name at the system's limit works; a longer one fails with the system's reason.
    for (const char* format : {"csv", "xlsx", "xls"}) {
        // The name has 249 − len(format) letters, then ".", then the format, so it is always 250
        // characters long. For csv that is 246 + 1 + 3.
        const QString name = QString(249 - int(strlen(format)), u'n') + "." + format;
        ProgramRun r = run(VELOR_CLI, consultaArgs(db(), format, dir.filePath(name)));
        EXPECT_EQ(r.code, 0) << format << ": " << r.err.toStdString();
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).isFile()) << format;
        // A 300-character name goes beyond the file name limit, so the run must fail with the
        // system's ENAMETOOLONG text. The final scan accepts only the five targets and names
        // starting with 200 'n'.
        r = run(VELOR_CLI, consultaArgs(db(), format, dir.filePath(QString(300, u'n'))));
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QString::fromLocal8Bit(strerror(ENAMETOOLONG)))) << r.err.toStdString();
    }
    // Nothing half-written is left behind.
    for (const QString& entry : QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        EXPECT_TRUE(QStringList({"somente-leitura", "real", "link", "fifo", "dispositivo"}).contains(entry)
                    || entry.startsWith(QString(200, u'n')))
            << entry.toStdString();
}

TEST_F(Programs, CommandLineRefusesACompanyTheUserIsNotGranted)
{
    // The demo login CONSULTA sees the odd companies only.
    const QString csv = s_dir->filePath("empresa2.csv");
    // The value after --empresa is replaced in place, which turns the list from company 0 into
    // company 2.
    QStringList args = consultaArgs(db(), "csv", csv);
    args[args.indexOf("--empresa") + 1] = "2";
    // CONSULTA may not see company 2, so the run fails with exit code 1 and the CSV is never
    // created.
    ProgramRun r = run(VELOR_CLI, args + QStringList{"--usuario", "CONSULTA"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("O usuário CONSULTA não tem permissão para a empresa 2.")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(csv));
    // Without --usuario the same run for company 2 succeeds.
    r = run(VELOR_CLI, args);  // VELOR sees every company
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Company 1 is odd, so CONSULTA may see it.
    args[args.indexOf("--empresa") + 1] = "1";
    r = run(VELOR_CLI, args + QStringList{"--usuario", "CONSULTA"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();

    const QString txt = s_dir->filePath("empresa2.txt");
    // imprimir checks the same permission as consulta.
    r = run(VELOR_CLI, {"imprimir", "--db", db(), "--usuario", "CONSULTA", "--layout", "varzelo", "--ctrc", "345",
                        "--empresa", "2", "--texto", txt});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("não tem permissão para a empresa 2")) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(txt));

    // Number 1003 exists in companies 1, 2 and 5: the login is told only of
    // those it may see.
    r = run(VELOR_CLI, {"imprimir", "--db", db(), "--usuario", "CONSULTA", "--layout", "varzelo", "--ctrc", "1003",
                        "--texto", txt});
    // Without --empresa, number 1003 is ambiguous. CONSULTA is told only of companies 1 and 5,
    // while the default login is told of 1, 2 and 5. In both cases nothing is written.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(
        r.err.contains(QString::fromUtf8("os números existem em mais de uma empresa (1, 5): informe a empresa")))
        << r.err.toStdString();
    r = run(VELOR_CLI, {"imprimir", "--db", db(), "--layout", "varzelo", "--ctrc", "1003", "--texto", txt});
    EXPECT_TRUE(r.err.contains("(1, 2, 5)")) << "VELOR sees every company: " << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(txt));
}

TEST(ProgramsInit, AnInitKilledHalfWayLeavesNoDatabaseAndCanBeRunAgain)
{
    // This test is outside the fixture and makes its own database, so killing init cannot harm the
    // shared one.
    QTemporaryDir dir;
    const QString target = dir.filePath("banco");
    QProcess init;
    // Progress goes to the error output, so that is the channel waitForReadyRead watches.
    init.setReadChannel(QProcess::StandardError);  // where the progress goes
    // A demo of 3000 makes init run long enough to be stopped part of the way through.
    init.start(VELOR_CLI, {"init", "--db", target, "--demo", "3000"});
    ASSERT_TRUE(init.waitForStarted());
    // Stopped once the demo data are well under way.
    static const QRegularExpression halfWay(QStringLiteral("demonstração: [4-9]\\d%"));
    QString progress;
    // The loop ends when the pattern is found, when 120 s pass with no new output, or when the
    // process ends, because waitForReadyRead then returns false.
    while (!halfWay.match(progress).hasMatch() && init.waitForReadyRead(120000))
        progress += QString::fromUtf8(init.readAllStandardError());
    // If init had already finished, killing it would prove nothing, so the test stops here.
    ASSERT_EQ(init.state(), QProcess::Running) << "init ended before it could be stopped: " << progress.toStdString();
    // kill sends SIGKILL, so the program gets no chance to clean up. No target folder afterwards
    // means nothing partial was ever left at that path.
    init.kill();
    init.waitForFinished();

    EXPECT_FALSE(QFileInfo::exists(target));
    // sql on the missing path must fail, which also shows it does not create a database there.
    ProgramRun r = run(VELOR_CLI, {"sql", "--db", target, "select count(*) from velor_ven.romaneio"});
    EXPECT_NE(r.code, 0);
    // A fresh init into the same path must succeed after the killed one.
    r = run(VELOR_CLI, {"init", "--db", target, "--demo", "3"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    r = run(VELOR_CLI, {"sql", "--db", target, "select count(*) from velor_pec.frete_ctrc"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

TEST_F(Programs, HostLoadsThePluginSyncsAndLeavesCleanly)
{
    // --verificar makes the host load the plug-in, do the hand-off, and exit. Any mention of
    // dxFinalize on the error output fails the test.
    const ProgramRun r = run(VELOR_HOST, {"--db", db(), "--biblioteca", VELOR_PLUGIN, "--verificar"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("dxFinalize"));
    // The plug-in consumed the hand-off rows the host wrote: none is left in
    // the file, under any session.
    const ProgramRun left = run(VELOR_CLI, {"sql", "--db", db(), "select count(*) from velor.velor_session_linha"});
    // The output is the header and then the count. value(1) gives an empty string, not a crash,
    // when the second line is missing.
    EXPECT_EQ(left.out.split('\n').value(1), "0");
}

TEST_F(Programs, HostSaysWhatIsMissing)
{
    // A library path that does not exist must fail with a message that says so.
    ProgramRun r = run(VELOR_HOST, {"--db", db(), "--biblioteca", "/nao/existe/libvelor_cargas.so", "--verificar"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("Biblioteca não encontrada")) << r.err.toStdString();
}

// velor-host's command line follows the conventions of every command: wrong
// use is exit code 2 with the problem, in Portuguese (Qt's own texts too).
TEST_F(Programs, HostRefusesWrongUseWithExitCodeTwo)
{
    // Every case runs after the valid "--biblioteca <plugin> --verificar" arguments, so the
    // appended ones are the only fault. The largest 64-bit value and -1 are both refused as
    // company codes.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{"--nao-existe"}, "Opção desconhecida 'nao-existe'."},
        {{"--db"}, "Faltando valor após '--db'."},
        {{"--db", "/tmp/a", "--db", "/tmp/b"}, "a opção --db foi dada mais de uma vez"},
        {{"--empresa", "9223372036854775807"}, "--empresa 9223372036854775807: informe o código da empresa"},
        {{"--empresa", "-1"}, "--empresa -1: informe o código da empresa"},
        {{"--empresa", "um"}, "--empresa um: informe o código da empresa"},
        {{"--idioma", "4"}, "--idioma 4: informe 1 (português), 2 (espanhol) ou 3 (inglês)"},
        {{"sobra"}, "argumento inesperado: sobra"},
        {{"--db", ""}, "Informe a pasta do banco de dados em --db."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ProgramRun r = run(VELOR_HOST, QStringList{"--biblioteca", VELOR_PLUGIN, "--verificar"} + c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

TEST_F(Programs, BothProgramsShowTheVersionAndAPortugueseHelp)
{
    // The version must be exactly "velor X.Y.Z" and a newline. The text after the first space is
    // then the version that velor-host must print too.
    ProgramRun r = run(VELOR_CLI, {"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(QRegularExpression("^velor \\d+\\.\\d+\\.\\d+\n$").match(r.out).hasMatch()) << r.out.toStdString();
    const QString version = r.out.section(' ', 1).trimmed();
    r = run(VELOR_HOST, {"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "velor-host " + version + "\n");
    // The host's help must be in Portuguese, including the texts that Qt itself supplies.
    r = run(VELOR_HOST, {"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* text : {"Uso: ", "Opções:", "Mostra a ajuda", "--verificar", "Mostra informações sobre a versão."})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(text))) << text << "\n" << r.out.toStdString();
}

// Scripts run velor many times: loading the graphical libraries would
// multiply its start-up time, so the program and whatever it loads at start
// must not need them (they belong to the graphical module).
TEST(ProgramsStart, VelorLoadsNoGraphicalLibraryAtStart)
{
    // ldd lists every shared library the program needs, direct or through other libraries. The
    // first word of each line is the library's name.
    const ProgramRun r = runProgram("ldd", {VELOR_CLI});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    QStringList loaded;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts))
        loaded << line.trimmed().section(' ', 0, 0);
    // Finding Qt Core checks that the output was parsed at all, so the absence checks below mean
    // something.
    ASSERT_TRUE(loaded.contains("libQt6Core.so.6")) << r.out.toStdString();
    // A match needs the base name followed by '.', so for example libGLX.so.0 or libxcb-shm.so.0
    // are not caught by libGL or libxcb.
    for (const char* graphical : {"libQt6Gui", "libQt6Widgets", "libQt6Charts", "libQt6PrintSupport", "libQt6OpenGL",
                                  "libEGL", "libGL", "libX11", "libxcb", "libfontconfig", "libfreetype", "libcups"})
        for (const QString& library : loaded)
            EXPECT_FALSE(library.startsWith(QLatin1String(graphical) + '.')) << library.toStdString();
}

// A copy of the program in a folder of its own finds no module in its place
// (the engine library comes from LD_LIBRARY_PATH, since the copy's search
// path is relative to the build tree): only the graphical commands stop.
TEST_F(Programs, AMissingOrBrokenGraphicalModuleStopsOnlyTheGraphicalCommands)
{
    // The copy lives at root/bin/velor, away from the build tree, so it has no graphical module
    // beside it.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString program = root.filePath("bin/velor");
    ASSERT_TRUE(QDir().mkpath(root.filePath("bin")));
    ASSERT_TRUE(QFile::copy(VELOR_CLI, program));
    // The module's place relative to the real program is applied under root/bin. For example, a
    // relative path "../lib/m.so" gives root/lib/m.so.
    const QString module = QDir::cleanPath(
        root.filePath("bin/" + QDir(QFileInfo(VELOR_CLI).absolutePath()).relativeFilePath(VELOR_CLI_GRAPHICAL_MODULE)));
    RunOptions options;
    // The engine library is found through LD_LIBRARY_PATH, since the copy's own search path does
    // not reach it.
    options.env.insert("LD_LIBRARY_PATH", VELOR_ENGINE_DIR);

    // A missing file must give the reason "o arquivo não existe". For a file that is not a library
    // the reason is empty, so only the prefix of the message is checked.
    const struct {
        const char* name;
        QByteArray moduleBytes;  // null: no file
        const char* reason;
    } cases[] = {
        {"missing", QByteArray(), "o arquivo não existe"},
        {"not a library", QByteArray("isto não é uma biblioteca\n"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing case runs first, before any file is written. The second case creates the
        // module file, and nothing removes it afterwards, so the order of the cases matters.
        if (!c.moduleBytes.isNull()) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(module).absolutePath()));
            QFile f(module);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.moduleBytes) == c.moduleBytes.size());
        }
        // Even the help of imprimir and painel needs the module. Each must exit with 1, write one
        // line on the error output, and print nothing on the standard output.
        for (const QStringList& args :
             {QStringList{"imprimir", "--help"}, QStringList{"painel", "--help"}, QStringList{"impressoras"}}) {
            const ProgramRun r = runProgram(program, args, options);
            EXPECT_EQ(r.code, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.startsWith("não foi possível carregar o módulo gráfico " + module + ": " + c.reason))
                << r.err.toStdString();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        }
        // Commands that are not graphical must still work. sql prints the column name "1" and then
        // the value 1.
        ProgramRun r = runProgram(program, {"--version"}, options);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        r = runProgram(program, {"sql", "--db", db(), "select 1 from dual"}, options);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "1\n1\n");
    }
}

} // namespace
