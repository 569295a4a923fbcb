/*
 * Tests the accounting inconsistency screen against the embedded database: its header texts, its
 * grid, its printed report and its language switch. Rows go into
 * velor_fis.inconsistencia_contabilizacao for company 7, which the fixture's SetUp creates, before
 * the screen is built. The screen shows the rows present when it is built, so rows added later
 * appear only after its query is closed and reopened. The report test routes printing to a PDF
 * file through report::setPrinterChooser. It then checks word positions, in millimetres, read back
 * with pdfWords.
 */
#include <algorithm>
#include "ErrorsFixture.h"

#include "../report/PdfWords.h"

#include "errors/U_ProcessarContabilizacaoInconsistencia.h"
#include "core/SharedRoutines.h"
#include "grid/CxGridColumn.h"
#include "grid/CxGridSite.h"
#include "grid/CxGridTableView.h"

#include <QLabel>
#include <QPrinter>
#include <QToolButton>

#include <cmath>

namespace {

class InconsistenciaTest : public ErrorsFixture {
protected:
    // Sets the session's current company through the package procedure; the screen reads it when
    // built, so this must run before the screen is constructed, and code 0 means all companies.
    void setCompany(double code)
    {
        db::Query q;
        q.sql().add("BEGIN VELOR.PKG_VELOR.SET_EMPRESA(:empresa); END;");
        q.paramByName("empresa").setAsFloat(code);
        q.execSQL();
    }
    // Every row uses company 7, day 46006 and document '000123', so only the key, kind and
    // description vary; the report orders rows by date, then kind.
    void addRow(int chave, const QString& especie, const QString& descricao)
    {
        db::Query q;
        q.sql().add("insert into velor_fis.inconsistencia_contabilizacao "
                    "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                    "values (7, :d, :c, :e, '000123', :t)");
        q.paramByName("d").setAsDateTime(46006);
        q.paramByName("c").setAsFloat(chave);
        q.paramByName("e").setAsString(especie);
        q.paramByName("t").setAsString(descricao);
        q.execSQL();
    }
    static QString today()
    {
        // Day counts start at 30 Dec 1899, the same base as the 46006 dates above; floor drops the
        // time-of-day fraction, so for example 46006.75 gives day 46006.
        return QDate(1899, 12, 30).addDays(qint64(std::floor(DataHoraServidor()))).toString("dd/MM/yyyy");
    }
};

// The sentence is 34 characters, so 9 copies plus the 16-character marker make 322, and the marker
// lies past the grid's 250-character cut.
const QString kLong = QString("Conta contábil não parametrizada. ").repeated(9) + "FIM-DA-DESCRICAO";

} // namespace

TEST_F(InconsistenciaTest, HeaderTextsCompanyAndServerDay)
{
    struct Case { double company; const char* shown; };
    // The expected name keeps "í" in lower case, as the screen shows it; the NomeEmpresa check
    // ties the header to the shared routine.
    for (const Case& c : {Case{7, "FRIGORíFICO SERRA AZUL LTDA"}, Case{0, "<Todas>"}}) {
        setCompany(c.company);
        TF_ProcessarContabilizacaoInconsistencia screen;
        EXPECT_EQ(screen.sEmpresaContabil, NomeEmpresa(c.company));
        EXPECT_EQ(screen.sEmpresaContabil, QString::fromUtf8(c.shown));
        // With no period chosen, the period runs from the server day to the same day.
        EXPECT_EQ(screen.sPeriodoContabil, today() + " a " + today());
    }
}

TEST_F(InconsistenciaTest, GridColumnsFooterCountAndCutDescription)
{
    ASSERT_GT(kLong.size(), 250);
    addRow(1, "NFS", kLong);
    TF_ProcessarContabilizacaoInconsistencia screen;
    EXPECT_EQ(screen.windowTitle(), "Inconsistências Contábeis");
    EXPECT_EQ(screen.B_Imprime->geometry(), QRect(74, 0, 65, 26));
    EXPECT_EQ(screen.B_Imprime->text(), "&Imprime");
    EXPECT_EQ(screen.B_Imprime->toolTip(), "Imprimir o relatório");
    auto* view = screen.cxGrid1DBTableView1;
    ASSERT_EQ(view->columnCount(), 6);
    const QStringList captions{"Empresa", "Data", "Chave", "Espécie", "Documento", "Descrição"};
    // The description's -1 means no fixed width; it takes what the fixed columns leave (checked
    // below).
    const QList<int> widths{76, 74, 69, 126, 146, -1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(view->column(i)->caption(), captions[i]);
        EXPECT_EQ(view->column(i)->def().Width, widths[i]);
        EXPECT_EQ(view->column(i)->def().HeaderAlignment, Qt::AlignCenter);
    }
    // The grid cuts the description to its first 250 characters, while the report prints it whole.
    EXPECT_EQ(view->DisplayText(0, view->column(5)), kLong.left(250));
    const auto footer = [&] { return view->footerText(view->column(0)); };
    EXPECT_EQ(footer(), "Total:1");

    // Adds 1233 rows, 1234 in all, which the footer shows with "." as thousands separator.
    for (int i = 2; i <= 1234; ++i)
        addRow(i, "NFE", "x");
    // A closed dataset shows no footer text, not "Total:0".
    screen.Q_Inconsistencia.close();
    EXPECT_EQ(footer(), "");
    screen.Q_Inconsistencia.open();
    EXPECT_EQ(footer(), "Total:1.234");
    // Shown at its designed size: the fixed columns keep their widths and the
    // description takes what is left of the grid.
    screen.resize(885, 560);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    grid::CxGridSite* site = view->site();
    int fixed = 0;
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(site->columnWidth(i), widths[i]) << captions[i].toStdString();
        fixed += widths[i];
    }
    // The fixed columns sum to 491, so a viewport above 800 leaves the description a clearly
    // positive width.
    EXPECT_GT(site->viewport()->width(), 800);
    EXPECT_EQ(site->columnWidth(5), site->viewport()->width() - fixed);
    screen.grab().save(out("errors_inconsistencias.png"));
}

TEST_F(InconsistenciaTest, ReportPrintsAtItsPositions)
{
    setCompany(7);
    // The blank line and the final line test that the report prints the full memo and keeps empty
    // lines.
    addRow(55, "NFS", kLong + "\n\núltima linha");
    addRow(56, "NFE", "curta");
    TF_ProcessarContabilizacaoInconsistencia screen;
    const QString file = out("errors_relatorio.pdf");
    QFile::remove(file);
    int asked = 0;
    // Replaces the print dialog: it sends output to the PDF file and accepts. It counts calls so
    // that the single print is proven, and it is reset right after the click so that later tests
    // get the normal dialog back.
    report::setPrinterChooser([&](QPrinter& printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    });
    screen.B_Imprime->click();
    report::setPrinterChooser({});
    ASSERT_EQ(asked, 1);

    QString error;
    const auto words = pdfWords(file, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Band origin: the page margins (6.35 mm left and top).
    const double x0 = 6.35, y0 = 6.35;
    struct Case { const char* word; double left; double top; };
    // Words closer than a blank run together in pdftotext's output
    // ("Empresa:FRIGORíFICO"), so a word is found by its start.
    auto startingWith = [&](const QString& start) {
        for (const PdfWord& w : words)
            if (w.text.startsWith(start))
                return w;
        return PdfWord{};
    };
    // Offsets are relative to the band origin; the three footer words share one top, worked out
    // from the page-bottom figures.
    for (const Case& c : {Case{"Empresa:", 0.794, 20.638},
                          Case{"Período:", 2.117, 25.4}, Case{"Chave", 40.217, 33.338},
                          Case{"Espécie", 49.477, 33.338}, Case{"Descrição", 107.95, 33.338},
                          Case{"Velor", 0, 296.863 - 19.05 - 5.027 - y0 + 0.794}, Case{"Emissão:", 138.377, 296.863 - 19.05 - 5.027 - y0 + 0.794},
                          Case{"Pag.:", 178.859, 296.863 - 19.05 - 5.027 - y0 + 0.794}, Case{"NFE", 49.213, 38.1},
                          Case{"curta", 107.95, 38.1}, Case{"000123", 86.519, 38.1}}) {
        const PdfWord found = startingWith(QString::fromUtf8(c.word));
        ASSERT_FALSE(found.text.isEmpty()) << c.word;
        // One millimetre across and 1.2 down absorb font metrics and pdftotext rounding.
        EXPECT_NEAR(found.left, x0 + c.left, 1.0) << c.word;
        EXPECT_NEAR(found.top, y0 + c.top, 1.2) << c.word;
    }
    EXPECT_FALSE(findWords(words, "LTDA").empty());
    // The title ends at the right of its box; the period is the server day twice.
    const auto title = findWords(words, "Contabilização");
    ASSERT_EQ(title.size(), 1u);
    // The title is right-aligned, so its right edge, not its left, matches the box's right side.
    EXPECT_NEAR(title[0].right, x0 + 99.748 + 97.102, 1.0);
    EXPECT_EQ(findWords(words, today()).size(), 3u);  // period twice and the issue date
    // The whole description is printed, with its empty line, and the band grows.
    // Rows come by date, then kind: NFE, then NFS with the long description.
    const auto conta = findWords(words, "Conta"), last = findWords(words, "última"), curta = findWords(words, "curta");
    ASSERT_FALSE(conta.empty());
    ASSERT_EQ(last.size(), 1u);
    ASSERT_EQ(curta.size(), 1u);
    // The end, past 250 characters (the line may break at its hyphens).
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](const PdfWord& w) { return w.text.endsWith("DESCRICAO"); }));
    // 3.704 mm between the NFE row and the NFS row shows that the first band is not stretched by
    // the long memo of the second.
    EXPECT_NEAR(conta[0].top - curta[0].top, 3.704, 0.2);  // the first band keeps its height
    // The memo's lines: the empty line before the last one is kept.
    QList<double> tops;
    // Collects distinct line tops in the description column, from the long row down, skipping
    // anything below 250 mm, where the footer sits.
    for (const PdfWord& w : words)
        if (w.left > x0 + 107 && w.top >= conta[0].top - 0.1 && w.top < 250 && !tops.contains(w.top))
            tops << w.top;
    std::sort(tops.begin(), tops.end());
    ASSERT_GE(tops.size(), 4);
    // The gap between the first two memo lines is the memo's line height.
    const double step = tops[1] - tops[0];
    EXPECT_GT(step, 2.5);
    EXPECT_NEAR(tops.last(), last[0].top, 0.01);
    // A gap of two line heights before "última" proves that the empty line was printed.
    EXPECT_NEAR(tops.last() - tops[tops.size() - 2], 2 * step, 0.2);
    const auto chave = findWords(words, "55");
    ASSERT_FALSE(chave.empty());
    // The key column is right-aligned, so "55" ends at the column's right edge.
    EXPECT_NEAR(chave[0].right, x0 + 30.956 + 17.463, 1.0);  // right-aligned
}

TEST_F(InconsistenciaTest, TextsFollowTheLanguage)
{
    TF_ProcessarContabilizacaoInconsistencia screen;
    // Language 3 gives English texts and 1 gives Portuguese, and they cover the report's title as
    // well as the form.
    screen.applyLanguage(3);
    EXPECT_EQ(screen.windowTitle(), "Accounting Inconsistencies");
    EXPECT_EQ(screen.B_Imprime->text(), "&Print");
    EXPECT_EQ(screen.B_Sair->text(), "E&xit");
    EXPECT_EQ(screen.cxGrid1DBTableView1->column(0)->caption(), "Company");
    EXPECT_EQ(screen.Relatorio.element("ppTitulo")->text, "Accounting Posting Inconsistencies");
    screen.applyLanguage(1);
    EXPECT_EQ(screen.windowTitle(), "Inconsistências Contábeis");
    EXPECT_EQ(screen.Relatorio.element("ppTitulo")->text, "Relação Inconsistências Contabilização");
    EXPECT_EQ(screen.B_Sair->toolTip(), "Fechar a tela");
}
