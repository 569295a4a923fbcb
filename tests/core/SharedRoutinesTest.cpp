/*
 * Tests the shared routines that the screens use, on the fixture's database connection. They cover
 * the company name, configuration value, current company and server clock lookups, the period
 * check, and the grid export. No dialog is really shown: cases read the requests from `dialogs`
 * and queue answers in `answers`, then check the messages in order. The export cases hand a
 * three-row SmallGrid to ExportarGrid, pick the file through the recorded save dialog and check
 * the first bytes written; one reads the XLS file back through xlrd.
 */
#include "../frame/FrameFixture.h"

#include "core/SharedRoutines.h"
#include "spreadsheet/SheetSource.h"

#include "db/engine/DatabaseError.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class SharedRoutines : public FrameFixture {};

TEST_F(SharedRoutines, NomeEmpresaAllForZeroAndBelowWithoutTheDatabase)
{
    m_db->setDatabaseName("outro");  // any database access would now fail
    EXPECT_EQ(NomeEmpresa(0), "<Todas>");
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
    m_db->setDatabaseName("Data_Base");
}

TEST_F(SharedRoutines, NomeEmpresaUpperCasesAsciiLettersOnly)
{
    // Only the letters a to z are upper-cased, so í, ã and ç stay as stored, and the unknown code
    // 902 gives an empty name.
    run("insert into velor_fis.empresa (codigo_empresa, razao_social, cidade) values (901, 'Frigorífico São João ç', 'X')");
    EXPECT_EQ(NomeEmpresa(901), "FRIGORíFICO SãO JOãO ç");
    EXPECT_EQ(NomeEmpresa(902), "");
}

TEST_F(SharedRoutines, ValorConfiguracaoReadsTheFirstRowOrNull)
{
    // With the table emptied, the first real column reads as null because there is no row.
    run("delete velor.config_velor");
    const QStringList columns = [&] {
        db::Query q;
        q.sql().add("select * from velor.config_velor");
        q.open();
        return q.fieldNames();
    }();
    ASSERT_FALSE(columns.isEmpty());
    EXPECT_TRUE(ValorConfiguracao(columns.first()).isNull());
    // The argument is not a column, so the query fails with DatabaseError instead of returning a
    // value.
    EXPECT_THROW(ValorConfiguracao("1 from dual; --"), db::DatabaseError);
}

TEST_F(SharedRoutines, EmpresaAtualFollowsTheSession)
{
    run("BEGIN VELOR.PKG_VELOR.SET_EMPRESA(7); END;");
    EXPECT_EQ(EmpresaAtual().toLongLong(), 7);
}

TEST_F(SharedRoutines, DataHoraServidorIsTheDatabaseClock)
{
    // The clock's day number is returned unchanged, fraction included.
    m_conn->setClock([] { return 46371.5; });
    EXPECT_DOUBLE_EQ(DataHoraServidor(), 46371.5);
}

struct PeriodCase {
    double ini, fim;
    const char* warning;  // nullptr: valid
    int focus;            // 0 none, 1 initial, 2 final
};

class ValidarPeriodoTable : public SharedRoutines, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(ValidarPeriodoTable, ShowsTheFirstFailingWarningOnly)
{
    QWidget window;
    // The edits belong to a shown, active window so that focus can move to them; `other` holds
    // focus first, so the check sees the routine move it.
    auto* ini = new QLineEdit(&window);
    auto* fim = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    const auto& c = GetParam();
    // True comes back exactly when the case expects no warning.
    EXPECT_EQ(ValidarPeriodo(ini, fim, c.ini, c.fim), c.warning == nullptr);
    if (!c.warning) {
        EXPECT_TRUE(dialogs.empty());
        return;
    }
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].messageKind, gui::MessageKind::Warning);
    EXPECT_EQ(dialogs[0].text, QString::fromUtf8(c.warning));
    // For example, ini 46001 and fim 46000 warn that the final date must not come before the
    // initial one and focus the initial field.
    EXPECT_EQ(QApplication::focusWidget(), c.focus == 1 ? ini : fim);
    // Absent controls are fine too.
    dialogs.clear();
    // Without controls the same period still fails; only the focus step has nothing to act on.
    EXPECT_FALSE(ValidarPeriodo(nullptr, nullptr, c.ini, c.fim));
}

// Only the first failing check is reported: a zero initial date, then a negative final date, then
// a final date before the initial one. Equal dates pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidarPeriodoTable,
    ::testing::Values(PeriodCase{0, 0, "ATENÇÃO: É necessário informar a data inicial.", 1},
                      PeriodCase{46000, -1, "ATENÇÃO: É necessário informar a data final.", 2},
                      PeriodCase{46001, 46000, "ATENÇÃO: A data final deve ser maior ou igual a data inicial.", 1},
                      PeriodCase{46000, 46000, nullptr, 0}, PeriodCase{46000, 46031, nullptr, 0}));

// Two columns, three rows, accents and a date.
class SmallGrid : public spreadsheet::SheetSource {
public:
    spreadsheet::Sheet toSheet() const override
    {
        spreadsheet::Sheet s;
        s.columns = {{"Transportadora", spreadsheet::ValueType::Text, {}},
                     {"Frete", spreadsheet::ValueType::Number, "#,###,###,##0.00"},
                     {"Data", spreadsheet::ValueType::DateTime, {}}};
        // The third row has empty text and date cells, so the writers also meet null values.
        s.rows = {{"Transportes Açaí", 1234.5, 46371.0}, {"Boi Gordo", 0.0, 46372.0}, {QVariant(), 7.25, QVariant()}};
        return s;
    }
};

QString readBack(const QString& path)
{
    QProcess p;
    // For a .xls path the script prints every row through xlrd; for any other path it prints only
    // the number of zip entries.
    p.start("/usr/bin/python3", {"-c",
                                 "import sys, xlrd\n"
                                 "if sys.argv[1].lower().endswith('.xls'):\n"
                                 "  sh = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                                 "  rows = [sh.row_values(i) for i in range(sh.nrows)]\n"
                                 "else:\n"
                                 "  import zipfile, re\n"
                                 "  z = zipfile.ZipFile(sys.argv[1]); rows = [[len(z.namelist())]]\n"
                                 "print(rows)\n",
                                 path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

TEST_F(SharedRoutines, ExportarGridWritesTheFormatOfTheExtensionInAnyCase)
{
    QTemporaryDir dir;
    // The names cover lower-case, upper-case and mixed-case extensions.
    for (const QString name : {"carga.xls", "carga.xlsx", "CARGA2.XlSx"}) {
        dialogs.clear();
        // A single answer is queued for the save dialog, so the completion message gets the
        // fixture's default Ok.
        answers = {{gui::Answer::Ok, dir.filePath(name)}};
        ExportarGrid(SmallGrid());
        ASSERT_EQ(dialogs.size(), 2u) << name.toStdString();
        EXPECT_EQ(dialogs[0].kind, gui::DialogRequest::SaveFile);
        EXPECT_EQ(dialogs[0].text, "Exportar dados do grid");
        EXPECT_EQ(dialogs[0].caption, "Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS");
        EXPECT_EQ(dialogs[1].text, "Exportação do grid concluída.");
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(4);
        // Of the three names, only carga.xls ends in lower-case "xls"; the other two must be zip
        // files.
        if (name.endsWith("xls"))
            EXPECT_EQ(head, QByteArray("\xD0\xCF\x11\xE0", 4));  // OLE2 container
        else
            EXPECT_EQ(head, QByteArray("PK\x03\x04", 4));  // zip container
    }
    const QString xls = readBack(dir.filePath("carga.xls"));
    EXPECT_TRUE(xls.contains("Transportes Açaí")) << xls.toStdString();
    EXPECT_TRUE(xls.contains("1234.5")) << xls.toStdString();
}

TEST_F(SharedRoutines, ExportarGridRefusesOtherExtensionsAndWritesNothing)
{
    QTemporaryDir dir;
    answers = {{gui::Answer::Ok, dir.filePath("carga.csv")}};
    try {
        ExportarGrid(SmallGrid());
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
    }
    // The refusal comes before anything is written, so the folder stays empty.
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(SharedRoutines, ExistingFileIsReplacedOnlyOnYes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("carga.xlsx");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    // The second answer goes to the replace question, and No ends the export after two dialogs.
    answers = {{gui::Answer::Ok, path}, {gui::Answer::No, {}}};
    ExportarGrid(SmallGrid());
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[1].text, "Arquivo já existe. Deseja substituí-lo?");
    EXPECT_EQ(dialogs[1].messageKind, gui::MessageKind::Question);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "antigo");  // No: nothing written, nothing shown
    f.close();

    dialogs.clear();
    answers = {{gui::Answer::Ok, path}, {gui::Answer::Yes, {}}};
    ExportarGrid(SmallGrid());
    // Yes adds the completion message as a third dialog, and the old text is replaced by a zip
    // file.
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[2].text, "Exportação do grid concluída.");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(2), "PK");
}

TEST_F(SharedRoutines, CancelledSaveDialogEndsSilently)
{
    answers = {{gui::Answer::Cancel, {}}};
    ExportarGrid(SmallGrid());
    // Only the save dialog is recorded, so no further message follows a cancel.
    EXPECT_EQ(dialogs.size(), 1u);
}

} // namespace
