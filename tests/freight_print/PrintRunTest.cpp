// The shared print run: selection order, the page per document, the closing
// step (job closed, list refreshed) also after an error, and the outputs of
// the job (printer stream, preview).

#include "FreightFixture.h"

#include "U_Impressao_Frete_CTRC_Tombelha.h"
#include "U_Impressao_Frete_CTRC_Varzelo.h"

#include "db/engine/DatabaseError.h"
#include "db/dataset/Query.h"
#include "printkit/PagePainter.h"
#include "printkit/PreviewDialog.h"

#include <QDir>
#include <QImage>

namespace {

QString outputDir()
{
    const QString dir = qEnvironmentVariable("VELOR_TEST_OUT", QDir::tempPath());
    QDir().mkpath(dir);
    return dir;
}

// The character grid that an Epson printer would put on paper from an ESC/P
// stream of a job at 17 per inch, in its PC850 table: absolute positions (ESC $) back to
// default-pitch columns, one column per character, CR LF to the next line,
// form feed to the next page. Pitch and style commands move nothing.
QStringList decodeEscp(const QByteArray& bytes, int lines)
{
    QStringList pages;
    QStringList page(lines);
    int line = 0;
    int column = 1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b == 0x1B) {
            const char command = bytes.at(++i);
            if (command == '$') {
                const int pos = static_cast<unsigned char>(bytes[i + 1]) + 256 * static_cast<unsigned char>(bytes[i + 2]);
                column = 2 * pos / 7 + 1;  // 3.5/60 inch per condensed column
                i += 2;
            } else if (command == 'C' || command == '-' || command == 't') {
                ++i;  // one argument byte
            } else if (command == '(') {
                i += 6;  // "t", two bytes of length, three of data
            } else if (!QByteArray("@20PMEF456").contains(command)) {
                ADD_FAILURE() << "unknown ESC " << command;
            }
        } else if (b == '\n') {
            ++line;
        } else if (b == 0x0C) {
            pages << page.join(u'\n');
            page = QStringList(lines);
            line = 0;
        } else if (b >= 0x20) {
            QString& row = page[line];
            if (row.size() < column)
                row.append(QString(column - 1 - row.size(), u' '));
            row.replace(column - 1, 1, printkit::decodeCodePage850(QByteArray(1, char(b))));
            ++column;
        }
    }
    return pages;
}

}  // namespace

TEST_F(FreightFixture, DocumentsPrintInSelectionOrderOnePageEach)
{
    const int scrolledBefore = listScrolled;
    const int openedBefore = listOpened;
    select({1003, 345, 1234567});
    print(Impressao_Frete_CTRC_Tombelha);

    ASSERT_EQ(document().pages.size(), 3u);
    const char* numbers[] = {"001003", "000345", "1234567"};
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(standsAt(pageLines(page), 3, 120, QString::fromLatin1(numbers[page]))) << page;
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(screen->RDprint1().aberto());
    EXPECT_GE(listScrolled - scrolledBefore, 3) << "the host's after-scroll handler runs on every move";
    EXPECT_EQ(listOpened - openedBefore, 1) << "the list is re-opened once, at the end";

    // Nothing was written: the printed documents are still pending.
    db::Query pending(QStringLiteral("Data_Base"));
    pending.sql().add(QStringLiteral("select count(*) n from velor_pec.frete_ctrc where situacao = 'P'"));
    pending.open();
    EXPECT_EQ(pending.fieldByName(QStringLiteral("N")).asInteger(), 3);
}

// A run reads the charge kinds and the rural properties once for all its
// documents: each page still gets its own document's kind and properties,
// also when documents share a property or an invoice and when they come in
// any order.
TEST_F(FreightFixture, DocumentsOfOneRunKeepTheirOwnKindsAndProperties)
{
    // 1006: the rural sender and recipient of 1234567 swapped; 1007: the
    // invoice of 345 (kind "BOL"), paid by the sender.
    screen->Q_Fretes().close();
    copyDocument(2, 6, QStringLiteral("numero_ctrc = 1006, id_propriedade_remetente = 702,"
                                      " id_propriedade_destinatario = 701, sequencial_nota_saida_frete = 901,"
                                      " quempaga = 0"));
    copyDocument(1, 7, QStringLiteral("numero_ctrc = 1007, quempaga = 0"));
    screen->AtualizaFretes();
    select({1234567, 345, 1006, 1003, 1007, 1234567});
    print(Impressao_Frete_CTRC_Tombelha);

    struct Page {
        const char* sender;     // line 9, column 12
        const char* recipient;  // line 10, column 81 (the city)
        int whoPays;            // column of the "X" on line 17
    };
    const Page pages[] = {
        {"Fazenda Boa Vista", "Dourados", 30},        // no invoice: "AV", paid by the recipient
        {"Rua Sete 100", "Dourados", 50},            // "BOL", paid by the sender
        {"Sítio Alegre", "Campo Grande", 24},         // "AV" (901), paid by the sender
        {"Rua Sete 100", "Maracaju", 30},            // "AV" (901), paid by the recipient
        {"Rua Sete 100", "Dourados", 50},            // "BOL" (900 again)
        {"Fazenda Boa Vista", "Dourados", 30},
    };
    ASSERT_EQ(document().pages.size(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(i);
        const QStringList lines = pageLines(int(i));
        EXPECT_TRUE(standsAt(lines, 9, 12, QString::fromUtf8(pages[i].sender)));
        EXPECT_TRUE(standsAt(lines, 10, 81, QString::fromUtf8(pages[i].recipient)));
        EXPECT_TRUE(standsAt(lines, 17, pages[i].whoPays, QStringLiteral("X")));
    }
}

TEST_F(FreightFixture, NoSelectionOpensAndClosesAnEmptyJob)
{
    for (auto routine : {Impressao_Frete_CTRC_Varzelo, Impressao_Frete_CTRC_Tombelha}) {
        previews = 0;
        const int openedBefore = listOpened;
        screen->selecionadas.clear();
        print(routine);
        ASSERT_EQ(document().pages.size(), 1u);
        EXPECT_TRUE(document().pages[0].isEmpty());
        EXPECT_EQ(previews, 1);
        EXPECT_EQ(listOpened - openedBefore, 1);
        EXPECT_FALSE(screen->Q_PropriedadeRural().active());
    }
}

// An error in the middle of a run ends the loop; the job is closed (the
// preview shows the pages so far) and the list refreshed before the error
// reaches the caller.
TEST_F(FreightFixture, ErrorMidRunClosesTheJobRefreshesTheListAndGoesOn)
{
    // The rural sender of the second document needs the property query.
    screen->Q_PropriedadeRural().sql().setText(QStringLiteral("select * from velor_pec.sem_tabela where id = :Propriedade"));
    select({345, 1234567, 1003});
    const int openedBefore = listOpened;
    EXPECT_THROW(print(Impressao_Frete_CTRC_Varzelo), db::DatabaseError);
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(screen->RDprint1().aberto());
    EXPECT_EQ(listOpened - openedBefore, 1);
    EXPECT_TRUE(screen->Q_Fretes().active());
    ASSERT_EQ(document().pages.size(), 2u) << "the third document is never reached";
    EXPECT_TRUE(standsAt(pageLines(0), 10, 11, QString::fromUtf8("Frigorífico Varzelo Ltda")));

    // Tombelha: the charge-kind query fails before the document gets any text.
    screen->Q_Fretes().close();
    sql(QStringLiteral("drop table velor_fin.especie_cobranca"));
    screen->AtualizaFretes();
    previews = 0;
    select({345, 1003});
    EXPECT_THROW(print(Impressao_Frete_CTRC_Tombelha), db::DatabaseError);
    EXPECT_EQ(previews, 1);
    ASSERT_EQ(document().pages.size(), 1u);
    EXPECT_TRUE(document().pages[0].isEmpty());
}

TEST_F(FreightFixture, RefreshFailureComesAfterTheJobIsClosed)
{
    select({345});
    screen->empresa = QVariant();
    EXPECT_THROW(print(Impressao_Frete_CTRC_Varzelo), std::runtime_error);
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(screen->RDprint1().aberto());
    EXPECT_EQ(document().pages.size(), 1u);
}

TEST_F(FreightFixture, ListFollowsTheSituationBoxes)
{
    struct Case {
        bool pendentes, impressos, cancelados;
        QList<long long> numbers;
    };
    const Case cases[] = {
        {true, false, false, {345, 1003, 1234567}},
        {false, true, true, {1004, 1005}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        screen->pendentes = c.pendentes;
        screen->impressos = c.impressos;
        screen->cancelados = c.cancelados;
        screen->AtualizaFretes();
        QList<long long> listed;
        db::Query& q = screen->Q_Fretes();
        for (q.first(); !q.eof(); q.next())
            listed << q.fieldByName(QStringLiteral("NUMERO_CTRC")).asInteger();
        EXPECT_EQ(listed, c.numbers);
        EXPECT_EQ(q.paramByName(QStringLiteral("Impressos")).value().toString(),
                  c.impressos ? QStringLiteral("I") : QStringLiteral(" "));
    }
}

// The printer stream puts every character where the text dump shows it.
TEST_F(FreightFixture, PrinterStreamDecodesToTheSameGrid)
{
    screen->RDprint1().Acentuacao = printkit::CodePage850;
    for (auto routine : {Impressao_Frete_CTRC_Varzelo, Impressao_Frete_CTRC_Tombelha}) {
        select({345, 1234567, 1003});
        print(routine);
        const printkit::Document& doc = document();
        const QStringList decoded = decodeEscp(screen->RDprint1().printerStream(doc), doc.format.lines);
        ASSERT_EQ(decoded.size(), 3);
        for (int page = 0; page < 3; ++page) {
            QStringList lines = decoded[page].split(u'\n');
            for (QString& l : lines)
                while (l.endsWith(u' '))
                    l.chop(1);
            EXPECT_EQ(lines, pageLines(page)) << "page " << page;
        }
    }
}

// The preview shows the first page's lines: ink on each line that the text
// dump fills, none on the others.
TEST_F(FreightFixture, PreviewShowsTheFirstPageLineByLine)
{
    QImage page;
    int pageCount = 0;
    QString name;
    onPreview = [&](QDialog& d) {
        auto* preview = qobject_cast<printkit::PreviewDialog*>(&d);
        ASSERT_NE(preview, nullptr);
        pageCount = preview->pageCount();
        EXPECT_EQ(preview->currentPage(), 1);
        preview->pageView()->setZoomPercent(100);
        page = preview->pageView()->grab().toImage();
        d.resize(1100, 800);
        d.grab().save(outputDir() + QStringLiteral("/freight-%1-preview.png").arg(name));
    };
    select({345, 1234567});
    struct Layout {
        void (*routine)(TF_Fretes_CTRC* const*);
        const char* name;
    };
    for (const Layout& layout :
         {Layout{Impressao_Frete_CTRC_Varzelo, "varzelo"}, Layout{Impressao_Frete_CTRC_Tombelha, "tombelha"}}) {
        page = QImage();
        name = QString::fromLatin1(layout.name);
        print(layout.routine);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(pageCount, 2);
        const printkit::PageFormat& format = document().format;
        const printkit::FormGeometry g = printkit::formGeometry(format);
        const double dpi = 96.0;  // zoom 100
        const int frame = 16;     // the view's border around the paper
        const int lineHeight = int(printkit::lineHeightInches(format.spacing) * dpi);
        const QStringList lines = pageLines(0);
        ASSERT_EQ(lines.size(), format.lines);
        int filled = 0;
        for (int line = 0; line < format.lines; ++line) {
            const QRect band(frame + int(g.textLeft * dpi), frame + line * lineHeight + 2, int(g.textWidth * dpi),
                             lineHeight - 4);
            bool ink = false;
            for (int y = band.top(); y <= band.bottom() && !ink; ++y)
                for (int x = band.left(); x <= band.right() && !ink; ++x)
                    ink = qGray(page.pixel(x, y)) < 110;
            const bool text = !lines[line].trimmed().isEmpty();
            filled += text;
            EXPECT_EQ(ink, text) << "line " << line + 1 << ": " << lines[line].toStdString();
        }
        EXPECT_GT(filled, 5);
    }
}
