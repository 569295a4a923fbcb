// The panel's files on the loads of PainelFixture.h: the workbook read back
// by openpyxl, the CSV text, the PDF's text as pdftotext lays it out, and
// the error of a file that cannot be written.

#include "PainelFixture.h"

#include "PainelFretesPdf.h"
#include "PainelFretesPlanilha.h"

#include "../support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace painel;

// Builds the panel of the fixture's loads over October to December 2025 and sets the two heading
// lines that the workbook test expects under the title.
Painel painelDoFixture()
{
    Painel p = montarPainel(cargasDoPainel(), kTolerancias, diaDe(2025, 10, 1), diaDe(2025, 12, 31));
    p.cabecalho = {QStringLiteral("Empresa: 1 - Frigorífico Um"), QStringLiteral("Período: 01/10/2025 a 31/12/2025")};
    return p;
}

QJsonArray lerPasta(const QString& path)
{
    QProcess reader;
    // Runs the reader script with the interpreter and script paths fixed at build time. The script
    // prints the workbook as a JSON array with one object per sheet, which the tests read for
    // rows, formats, bold flags, charts and page settings.
    reader.start(QStringLiteral(VELOR_PYTHON), {QStringLiteral(VELOR_PANEL_READERS "/read_panel_xlsx.py"), path});
    // Waits a minute at most. A reader that hangs or fails makes this check fail with its stderr;
    // the empty output then parses to an empty array, and the size assertion in the caller stops
    // the test.
    const bool finished = reader.waitForFinished(60000);
    EXPECT_TRUE(finished && reader.exitCode() == 0) << reader.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

QString texto(const QString& path, const QStringList& args)
{
    QProcess p;
    // The trailing "-" makes pdftotext write the text to standard output, which is read back here
    // instead of a file.
    p.start(QStringLiteral("pdftotext"), args + QStringList{path, QStringLiteral("-")});
    const bool finished = p.waitForFinished(30000);
    EXPECT_TRUE(finished && p.exitCode() == 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The line of `text` that holds `first`, with its runs of blanks made one.
QString linhaCom(const QString& text, const QString& first)
{
    // Only the first line holding the text counts. simplified() trims it and collapses the layout
    // spacing, so columns compare with single blanks.
    for (const QString& l : text.split(u'\n'))
        if (l.contains(first))
            return l.simplified();
    // No match gives an empty string, which then fails the caller's equality check rather than
    // crashing.
    return {};
}

TEST(PainelArquivos, WorkbookHoldsTheSheetsFiguresAndNativeCharts)
{
    // The temporary folder and the file in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("painel.xlsx"));
    gravarXlsx(painelDoFixture(), path);
    const QJsonArray book = lerPasta(path);
    ASSERT_EQ(book.size(), 6);
    QStringList nomes;
    for (const auto& s : book)
        nomes << s.toObject()["name"].toString();
    EXPECT_EQ(nomes, QStringList({"Transportadoras", "Meses", "Alertas", "Ocupação", "Veículos", "Comparação"}));

    // Every sheet opens with what it covers: title, company, period,
    // tolerances and when it was made, a blank row, then its captions, which
    // carry a filter over the data and stay in view; printed landscape, one
    // page wide.
    for (const auto& s : book) {
        const QJsonObject folha = s.toObject();
        SCOPED_TRACE(folha["name"].toString().toStdString());
        const QJsonArray linhas = folha["rows"].toArray();
        // At least seven rows: the five heading lines, the blank row and the captions.
        ASSERT_GE(linhas.size(), 7);
        EXPECT_EQ(linhas[0].toArray()[0].toString(), "Painel de Fretes");
        EXPECT_TRUE(folha["bold"].toArray()[0].toBool());
        EXPECT_EQ(linhas[1].toArray()[0].toString(), "Empresa: 1 - Frigorífico Um");
        EXPECT_EQ(linhas[2].toArray()[0].toString(), "Período: 01/10/2025 a 31/12/2025");
        EXPECT_TRUE(linhas[3].toArray()[0].toString().startsWith(
            "Tolerâncias: R$ 10,00 ou 2,00% do frete; ocupação mínima 60,00%; custo atípico além de 3,5 desvios"));
        EXPECT_TRUE(linhas[4].toArray()[0].toString().startsWith("Gerado em "));
        EXPECT_TRUE(linhas[5].toArray()[0].isNull());
        // The captions row gives the sheet's width. The last column letter is counted up from A,
        // so this only works while a sheet has at most 26 columns.
        const int colunas = int(linhas[6].toArray().size());
        const QString ultimaColuna = QString(QChar(u'A' + colunas - 1));
        // The filter runs from the captions in row 7 to the last row; for example, captions ending
        // at K on a sheet of 11 rows would give A7:K11.
        EXPECT_EQ(folha["autofilter"].toString(), QStringLiteral("A7:%1%2").arg(ultimaColuna).arg(linhas.size()));
        // Freezing at A8 keeps rows 1 to 7, the captions included, in view while scrolling.
        EXPECT_EQ(folha["freeze"].toString(), "A8");
        EXPECT_EQ(folha["orientation"].toString(), "landscape");
        EXPECT_TRUE(folha["fitToPage"].toBool());
        EXPECT_EQ(folha["fitToWidth"].toInt(), 1);
        // A height of 0 leaves the page count downwards free, so only the width is fitted to one
        // page.
        EXPECT_EQ(folha["fitToHeight"].toInt(), 0);
    }

    const QJsonObject transportadoras = book[0].toObject();
    const QJsonArray linhas = transportadoras["rows"].toArray();
    ASSERT_EQ(linhas.size(), 11);  // heading, blank, captions, three carriers, total
    EXPECT_EQ(linhas[6].toArray()[10].toString(), "Frete R$/Ton");
    // Data rows start at index 7 with Alfa, so index 8 is Beta, the second carrier.
    const QJsonArray beta = linhas[8].toArray();
    EXPECT_EQ(beta[0].toString(), "Beta Logística");
    EXPECT_EQ(beta[1].toDouble(), 2);
    // Percentages are the fractions they stand for, formatted as percentages.
    EXPECT_DOUBLE_EQ(beta[4].toDouble(), 0.675);
    EXPECT_DOUBLE_EQ(beta[6].toDouble(), 500);
    // 3.13% is stored as 0.0313, the fraction already rounded to two percent places, not the exact
    // 500 / 16000 = 0.03125.
    EXPECT_DOUBLE_EQ(beta[9].toDouble(), 0.0313);
    EXPECT_DOUBLE_EQ(beta[10].toDouble(), 46.3);
    // Formats are indexed like the rows, so index 8 holds the number formats of Beta's cells.
    const QJsonArray formatos = transportadoras["formats"].toArray()[8].toArray();
    EXPECT_EQ(formatos[4].toString(), "0.00%");
    EXPECT_EQ(formatos[6].toString(), "#,##0.00");
    EXPECT_EQ(formatos[9].toString(), "0.00%");
    EXPECT_EQ(formatos[10].toString(), "#,##0.00");
    // The total in bold, the carriers not.
    EXPECT_EQ(linhas[10].toArray()[0].toString(), "Total");
    // Column 7 is the paid value, and the total sums the three carriers: 1060 + 150 + 1320.01 =
    // 2530.01.
    EXPECT_DOUBLE_EQ(linhas[10].toArray()[7].toDouble(), 2530.01);
    EXPECT_TRUE(transportadoras["bold"].toArray()[10].toBool());
    EXPECT_FALSE(transportadoras["bold"].toArray()[8].toBool());

    const QJsonArray meses = book[1].toObject()["rows"].toArray();
    ASSERT_EQ(meses.size(), 11);
    // November has no loads, yet its row is kept, with zeros.
    EXPECT_EQ(meses[8].toArray()[0].toString(), "11/2025");
    EXPECT_EQ(meses[8].toArray()[1].toDouble(), 0);

    const QJsonArray alertas = book[2].toObject()["rows"].toArray();
    // Fifteen rows: the seven heading rows and the eight alerts.
    ASSERT_EQ(alertas.size(), 15);
    // Index 11 is the fifth alert. Column 0 numbers loads from one, so 4 is the load at index 3 in
    // the calculation tests, and its last column, 0.6, is a fraction under a percentage format.
    EXPECT_EQ(alertas[11].toArray()[0].toDouble(), 4);
    EXPECT_EQ(alertas[11].toArray()[2].toString(), "03/12/2025");
    EXPECT_EQ(alertas[11].toArray()[5].toString(), "CT-e sem frete");
    EXPECT_DOUBLE_EQ(alertas[11].toArray()[10].toDouble(), 0.6);
    EXPECT_EQ(book[2].toObject()["formats"].toArray()[11].toArray()[10].toString(), "0.00%");

    const QJsonArray ocupacao = book[3].toObject()["rows"].toArray();
    // Row 13 is the last band, Sem capacidade, which holds the two loads without capacity.
    EXPECT_EQ(ocupacao[13].toArray()[0].toString(), "Sem capacidade");
    EXPECT_EQ(ocupacao[13].toArray()[1].toDouble(), 2);

    // One chart per summary sheet, over the data rows without the total;
    // the carriers' bars list them top down in the table's order.
    const QJsonArray grafico = transportadoras["charts"].toArray();
    ASSERT_EQ(grafico.size(), 1);
    EXPECT_EQ(grafico[0].toObject()["kind"].toString(), "barChart");
    // The series covers rows 8 to 10, the three carriers, and stops before the total in row 11;
    // column K is the per-tonne freight captioned at index 10.
    EXPECT_EQ(grafico[0].toObject()["series"].toArray()[0].toString(), "Transportadoras!$K$8:$K$10");
    EXPECT_EQ(grafico[0].toObject()["categories"].toArray()[0].toString(), "Transportadoras!$A$8:$A$10");
    // maxMin reverses the category axis so the bars read top-down in table order, while the months
    // chart keeps minMax.
    EXPECT_EQ(grafico[0].toObject()["categoryOrientation"].toString(), "maxMin");
    const QJsonArray mensal = book[1].toObject()["charts"].toArray();
    ASSERT_EQ(mensal.size(), 1);
    EXPECT_EQ(mensal[0].toObject()["series"].toArray(),
              QJsonArray({"Meses!$G$8:$G$10", "Meses!$H$8:$H$10", "Meses!$L$8:$L$10"}));
    EXPECT_EQ(mensal[0].toObject()["categoryOrientation"].toString(), "minMax");
    EXPECT_EQ(book[3].toObject()["charts"].toArray().size(), 1);
    EXPECT_EQ(book[2].toObject()["charts"].toArray().size(), 0);
}

TEST(PainelArquivos, CsvHasOneSectionPerTable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("painel.csv"));
    gravarCsv(painelDoFixture(), path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The file must open with these three bytes, which are skipped before the text is decoded.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Lines end in CR LF, so splitting on that pair leaves no stray carriage returns.
    const QStringList linhas = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(linhas[0], "Transportadoras");
    // Numbers use a comma for decimals and dots for thousands, percentages carry the sign, and
    // fields are split by semicolons. Beta is the second carrier, so it sits one line after Alfa.
    EXPECT_EQ(linhas[3], "Beta Logística;2;16,000;10,800;67,50%;16.000,00;500,00;150,00;500,00;3,13%;46,30;0,00;0;"
                         "500,00;10;1,00;50,00");
    EXPECT_TRUE(linhas.contains("Meses"));
    EXPECT_TRUE(linhas.contains("11/2025;0;0,000;0,000;0,00%;0,00;0,00;0,00;0,00;0,00%;0,00;0,00;0;0,00;0;0,00;0,00"));
    EXPECT_TRUE(linhas.contains("Veículos"));
    EXPECT_TRUE(linhas.contains("Comparação"));
    // Sections are found by their title line; the first alert row lies two lines further on, past
    // the captions.
    const int alertas = int(linhas.indexOf("Alertas"));
    ASSERT_GT(alertas, 0);
    EXPECT_EQ(linhas[alertas + 2], "1;05/10/2025;06/10/2025;Alfa Transportes;ABC1;Diferença fora da tolerância;"
                                   "Frete pago a menos: diferença de R$ 20,00 entre frete e CT-e acima da "
                                   "tolerância de R$ 10,00 (R$ 10,00 ou 2,00% do frete).;100,00;80,00;20,00;30,00%");
}

TEST(PainelArquivos, PdfShowsTheTablesChartsAndAlertsInPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("painel.pdf"));
    // The heading lines are passed in here as well as set on the panel.
    gravarPdf(painelDoFixture(),
              {QStringLiteral("Empresa: 1 - Frigorífico Um"), QStringLiteral("Período: 01/10/2025 a 31/12/2025")},
              path);
    // -layout keeps each table row on one line in reading order, which linhaCom depends on.
    const QString info = texto(path, {QStringLiteral("-layout")});
    // pdftotext ends each page with a form feed, so the split gives one entry per page.
    const QStringList paginas = info.split(u'\f');
    ASSERT_GE(paginas.size(), 3);
    const QString primeira = paginas[0];
    EXPECT_TRUE(primeira.trimmed().startsWith("Painel de Fretes"));
    // On the first page, the heading comes before the carriers table, which comes before the
    // months.
    EXPECT_LT(primeira.indexOf("Empresa: 1 - Frigorífico Um"), primeira.indexOf("Transportadoras"));
    EXPECT_LT(primeira.indexOf("Transportadoras"), primeira.indexOf("Meses"));
    // Each summary row reads across: name, loads, tonnes, occupancy, money, ratios.
    EXPECT_EQ(linhaCom(primeira, "Beta Log"),
              "Beta Logística 2 16,000 10,800 67,50% 16.000,00 500,00 150,00 500,00 3,13% 46,30 0,00");
    EXPECT_EQ(linhaCom(primeira, "11/2025"), "11/2025 0 0,000 0,000 0,00% 0,00 0,00 0,00 0,00 0,00% 0,00 0,00");
    EXPECT_TRUE(linhaCom(primeira, "Tolerâncias").contains("R$ 10,00 ou 2,00% do frete; ocupação mínima 60,00%"));
    // The charts after the tables, the alert list on a page of its own.
    const int frete = int(info.indexOf("Frete por tonelada (R$/t) por transportadora"));
    EXPECT_GT(frete, int(info.indexOf("Meses")));
    EXPECT_GT(info.indexOf("Distribuição da ocupação das cargas"), frete);
    // The pages after the first are joined back so the alert list can be searched as one text; it
    // must begin the second page.
    const QString resto = paginas.mid(1).join(u'\f');
    EXPECT_TRUE(resto.trimmed().startsWith("Alertas (8)"));
    const QString cteSemFrete = linhaCom(resto, "CT-e sem frete");
    EXPECT_TRUE(cteSemFrete.startsWith("4 03/12/2025 Beta Logística ABC4 CT-e sem frete R$ 150,00 pagos"))
        << cteSemFrete.toStdString();
}

TEST(PainelArquivos, AFolderThatCannotTakeTheFileIsAnError)
{
    QTemporaryDir dir;
    // The parent folder does not exist, so no writer can create its file. The xlsx writer reports
    // this through its own exception type, the CSV and PDF writers through std::runtime_error.
    const QString pasta = dir.filePath(QStringLiteral("nao-existe/painel"));
    const Painel p = painelDoFixture();
    EXPECT_THROW(gravarXlsx(p, pasta + QStringLiteral(".xlsx")), spreadsheet::SpreadsheetError);
    EXPECT_THROW(gravarCsv(p, pasta + QStringLiteral(".csv")), std::runtime_error);
    EXPECT_THROW(gravarPdf(p, {}, pasta + QStringLiteral(".pdf")), std::runtime_error);
}

}  // namespace
