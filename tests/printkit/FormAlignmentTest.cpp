/*
 * Tests form alignment. alignDocument moves every text of a Document by a line and column offset,
 * clips or drops what would leave the form with one warning for each, and can set a new form
 * length. parseOffset reads an offset typed as "lines,columns". AlignmentStore keeps one
 * FormAlignment per queue and layout, and a last queue per layout, in INI files read in order.
 * Results are compared through textDump, encodeEscp and QSettings.
 */
#include "TestSupport.h"

#include "../support/QtPrinters.h"

#include "printkit/EscpEncoder.h"
#include "printkit/FormAlignment.h"
#include "printkit/TextDump.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printkit;

namespace {

// The dump of a document moved down `lines` and right `columns`, made by
// moving the dump's own text: what alignment must give when nothing leaves
// the form.
QString shiftedDump(const QString& dump, int lines, int columns)
{
    // Pages are joined by "\f\n" and each page ends with '\n', so splitting a page on '\n' leaves
    // one empty last row, removed here and restored when the page is joined again.
    QStringList pages = dump.split(QStringLiteral("\f\n"));
    for (QString& page : pages) {
        QStringList rows = page.split(u'\n');
        rows.removeLast();
        // Only non-empty rows get the leading spaces, so blank lines stay empty in the expected
        // dump.
        for (QString& row : rows)
            if (!row.isEmpty())
                row.prepend(QString(columns, u' '));
        // Each blank row added on top drops one from the bottom, keeping the page's row count;
        // this only matches alignment when the bottom rows are blank, which the cases keep.
        for (int i = 0; i < lines; ++i) {
            rows.prepend(QString());
            rows.removeLast();
        }
        page = rows.join(u'\n') + u'\n';
    }
    return pages.join(QStringLiteral("\f\n"));
}

TEST(FormAlignment, MovesEveryTextOfTheDumpByExactlyTheOffset)
{
    const Document doc = test::sampleFreightJob();
    const struct {
        int lines, columns;
    } cases[] = {{0, 0}, {2, 3}, {1, 0}, {0, 9}, {8, 4}};
    // Every case keeps all texts of the sample job on the form, so no warning is expected and the
    // dump must be an exact shift.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << "," << c.columns);
        // The third FormAlignment field is the form length; 0 leaves the format's length
        // unchanged.
        const AlignedDocument aligned = alignDocument(doc, {c.lines, c.columns, 0});
        EXPECT_TRUE(aligned.warnings.isEmpty()) << aligned.warnings.join('\n').toStdString();
        EXPECT_EQ(textDump(aligned.document), shiftedDump(textDump(doc), c.lines, c.columns));
    }
}

TEST(FormAlignment, NothingMovesBeforeLineOrColumnOneAndEveryClipIsWarned)
{
    Document doc;
    doc.format.defaultPitch = Pitch::Cpi17;
    doc.format.lines = 10;
    doc.format.columns = 40;
    doc.pages.resize(1);
    doc.pages[0].place(test::placed(1, 5, "TOPO", Pitch::Cpi17));
    doc.pages[0].place(test::placed(5, 2, "ESQUERDA", Pitch::Cpi17));
    doc.pages[0].place(test::placed(6, 1, "PICA", Pitch::Cpi10));  // 12/120 inch a character
    doc.pages[0].place(test::placed(7, 38, "FIM", Pitch::Cpi17));
    doc.pages[0].place(test::placed(10, 1, "RODAPE", Pitch::Cpi17));

    const AlignedDocument upLeft = alignDocument(doc, {-1, -3, 0});
    const auto& t = upLeft.document.pages[0].texts();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], test::placed(4, 1, "QUERDA", Pitch::Cpi17));  // two columns before column 1
    EXPECT_EQ(t[1], test::placed(5, 1, "CA", Pitch::Cpi10));      // 3 condensed columns = 21/120 inch: 2 pica characters
    EXPECT_EQ(t[2], test::placed(6, 35, "FIM", Pitch::Cpi17));
    EXPECT_EQ(t[3], test::placed(9, 1, "APE", Pitch::Cpi17));
    // One each for TOPO, ESQUERDA, PICA and RODAPE; a dropped text and a cut text get different
    // messages.
    ASSERT_EQ(upLeft.warnings.size(), 4) << upLeft.warnings.join('\n').toStdString();
    EXPECT_EQ(upLeft.warnings[0], QString::fromUtf8("Página 1, linha 1, coluna 5: texto \"TOPO\" sairia do formulário "
                                                    "(linha 0) e não será impresso."));
    EXPECT_EQ(upLeft.warnings[1], QString::fromUtf8("Página 1, linha 5, coluna 2: texto \"ESQUERDA\" foi cortado: "
                                                    "2 caractere(s) antes da coluna 1."));

    const AlignedDocument downRight = alignDocument(doc, {1, 3, 0});
    EXPECT_EQ(downRight.document.pages[0].texts().size(), 3u);  // FIM past column 40, RODAPE past line 10
    EXPECT_EQ(downRight.warnings.size(), 2);

    // Moving 8 columns left leaves only the last letter of ESQUERDA, while TOPO (4 letters from
    // column -3), RODAPE (6 from -7) and PICA (56/120 inch cut, more than its 4 pica characters)
    // vanish.
    const AlignedDocument gone = alignDocument(doc, {0, -8, 0});
    ASSERT_EQ(gone.document.pages[0].texts().size(), 2u);
    EXPECT_EQ(gone.document.pages[0].texts()[0], test::placed(5, 1, "A", Pitch::Cpi17));
    EXPECT_EQ(gone.document.pages[0].texts()[1], test::placed(7, 30, "FIM", Pitch::Cpi17));
    EXPECT_EQ(gone.warnings.size(), 4);  // TOPO, PICA and RODAPE wholly gone, ESQUERDA cut
}

TEST(FormAlignment, FormLengthSetsThePageLengthOfTheStream)
{
    const Document doc = test::sampleFreightJob();
    const AlignedDocument aligned = alignDocument(doc, {0, 0, 50});
    EXPECT_EQ(aligned.document.format.lines, 50);
    EXPECT_TRUE(encodeEscp(aligned.document).startsWith(QByteArray("\x1b@\x1b" "2\x1b" "C\x32", 7)));
    // The sample job has two pages of 50 rows each; the extra newline belongs to the "\f\n"
    // between them.
    EXPECT_EQ(textDump(aligned.document).count(u'\n'), 2 * 50 + 1);
    const AlignedDocument shorter = alignDocument(doc, {0, 0, 30});
    EXPECT_FALSE(shorter.warnings.isEmpty()) << "texts below line 30 are left out with a warning";
}

TEST(FormAlignment, OffsetTextIsTwoSignedWholeNumbers)
{
    const struct {
        const char* text;
        bool ok;
        int lines, columns;
    } cases[] = {{"2,3", true, 2, 3},     {"-1,-4", true, -1, -4}, {" 0 , 5 ", true, 0, 5},
                 {"99,-99", true, 99, -99}, {"100,0", false, 0, 0}, {"2", false, 0, 0},
                 {"2,3,4", false, 0, 0},  {"a,1", false, 0, 0},    {"1.5,2", false, 0, 0},
                 {"", false, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from 7,7,40 shows what parsing changes: lines and columns are replaced, the
        // form length is kept.
        FormAlignment a{7, 7, 40};
        // The accepted range ends at 99 ("99,-99" parses, "100,0" fails); blanks around each
        // number are allowed, but a fraction, a letter, or a count other than two is not.
        EXPECT_EQ(parseOffset(QString::fromUtf8(c.text), &a), c.ok);
        if (c.ok) {
            EXPECT_EQ(a, (FormAlignment{c.lines, c.columns, 40}));
        }
    }
}

TEST(FormAlignment, StoreKeepsEachQueueAndLayoutApartAndLeavesTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velor_cargas.ini");
    {
        // Its own scope, so the QSettings object is destroyed and the file written before the
        // store opens it.
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue("Database/Server", "ORCL");
    }
    AlignmentStore store(path);
    // A queue and layout with no entry reads as a default FormAlignment.
    EXPECT_EQ(store.alignment("epson", "Varzelo"), FormAlignment());
    QString error;
    ASSERT_TRUE(store.setAlignment("epson", "Varzelo", {2, -1, 50}, &error)) << error.toStdString();
    ASSERT_TRUE(store.setAlignment("epson", "Tombelha", {-3, 4, 0}, &error));
    ASSERT_TRUE(store.setLastQueue("Varzelo", "epson", &error));

    const AlignmentStore reread(path);
    EXPECT_EQ(reread.alignment("epson", "Varzelo"), (FormAlignment{2, -1, 50}));
    EXPECT_EQ(reread.alignment("epson", "Tombelha"), (FormAlignment{-3, 4, 0}));
    EXPECT_EQ(reread.alignment("outra", "Varzelo"), FormAlignment());
    EXPECT_EQ(reread.lastQueue("Varzelo"), "epson");
    EXPECT_EQ(reread.lastQueue("Tombelha"), "");
    // Groups the store does not own survive its writes.
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value("Database/Server").toString(), "ORCL");

    QFile plain(dir.filePath("arquivo"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Creating the folder fails because a plain file has its name, so the write must report an
    // error.
    AlignmentStore nowhere(dir.filePath("arquivo/x.ini"));  // a file where the folder should be
    EXPECT_FALSE(nowhere.setAlignment("epson", "Varzelo", {1, 1, 0}, &error));
    EXPECT_TRUE(error.contains("não foi possível gravar")) << error.toStdString();
    EXPECT_FALSE(AlignmentStore(QString()).setLastQueue("Varzelo", "epson", &error));
}

// Settings files are also edited by hand: a write changes its own lines and
// nothing else, and QSettings reads back what was written.
TEST(FormAlignment, StoreChangesOnlyItsOwnLinesOfAHandWrittenFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("velor_cargas.ini");
    const QByteArray handWritten = "; configuração da estação 3\n"
                                   "[Database]\n"
                                   "# servidor da matriz\n"
                                   "Server = /srv/velor/banco\n"
                                   "\n"
                                   "[Alinhamento]\n"
                                   "; a Epson do faturamento puxa o papel torto\n"
                                   "epson\\Varzelo\\Linhas=1\n"
                                   "epson\\Varzelo\\Colunas=0\n"
                                   "\n"
                                   "; fim\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(handWritten);
    f.close();

    AlignmentStore store(path);
    // The hand-written file has no form-length key, which reads as 0.
    EXPECT_EQ(store.alignment("epson", "Varzelo"), (FormAlignment{1, 0, 0}));
    QString error;
    ASSERT_TRUE(store.setAlignment("epson", "Varzelo", {3, -2, 0}, &error)) << error.toStdString();
    // Names that QSettings escapes in its keys and values.
    ASSERT_TRUE(store.setAlignment("fila com espaço", "Tombelha", {1, 1, 0}, &error)) << error.toStdString();
    // A queue name with ';' and quotes must come back intact through QSettings.
    ASSERT_TRUE(store.setLastQueue("Varzelo", "fila; \"aspas\"", &error)) << error.toStdString();

    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    for (const char* kept :
         {"; configuração da estação 3\n[Database]\n# servidor da matriz\nServer = /srv/velor/banco\n",
          "[Alinhamento]\n; a Epson do faturamento puxa o papel torto\nepson\\Varzelo\\Linhas=3\n"
          "epson\\Varzelo\\Colunas=-2\n",
          "\n; fim\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(kept))) << kept << "\nin:\n" << text.toStdString();
    // The new Tombelha keys go into the existing section, not into a second one.
    EXPECT_EQ(text.count("[Alinhamento]"), 1) << text.toStdString();

    const QSettings ini(path, QSettings::IniFormat);
    EXPECT_EQ(ini.value("Database/Server").toString(), "/srv/velor/banco");
    // As QSettings sees them, the keys are Alinhamento/<queue>/<layout>/Linhas and
    // Impressao/<layout>/UltimaFila.
    EXPECT_EQ(ini.value("Alinhamento/fila com espaço/Tombelha/Linhas").toInt(), 1);
    EXPECT_EQ(ini.value("Impressao/Varzelo/UltimaFila").toString(), "fila; \"aspas\"");
    EXPECT_EQ(AlignmentStore(path).alignment("epson", "Varzelo"), (FormAlignment{3, -2, 0}));
}

// Several files: each value from the first that holds it, changes to the
// writable one only.
TEST(FormAlignment, StoreReadsTheFilesInOrderAndWritesOnlyTheWritableOne)
{
    QTemporaryDir dir;
    const QString first = dir.filePath("junto/velor_cargas.ini");
    const QString user = dir.filePath("usuario/velor/velor_cargas.ini");
    const QString system = dir.filePath("sistema/velor/velor_cargas.ini");
    QString error;
    ASSERT_TRUE(AlignmentStore(first).setAlignment("epson", "Varzelo", {1, 1, 0}, &error)) << error.toStdString();
    ASSERT_TRUE(AlignmentStore(system).setAlignment("epson", "Varzelo", {9, 9, 0}, &error));
    ASSERT_TRUE(AlignmentStore(system).setAlignment("oki", "Varzelo", {2, 2, 0}, &error));
    ASSERT_TRUE(AlignmentStore(system).setLastQueue("Varzelo", "oki", &error));
    // Snapshot of the system file, to show at the end that the store never wrote to it.
    const QByteArray systemBefore = [&] {
        QFile f(system);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    // Read order is first, user, system; user is the only file written.
    AlignmentStore store(fileio::SettingsFiles{{first, user, system}, user});
    // epson is in both the first and the system file; the first file read wins, so the result is
    // 1,1 and not 9,9.
    EXPECT_EQ(store.alignment("epson", "Varzelo"), (FormAlignment{1, 1, 0}));
    EXPECT_EQ(store.alignment("oki", "Varzelo"), (FormAlignment{2, 2, 0}));
    EXPECT_EQ(store.lastQueue("Varzelo"), "oki");
    ASSERT_TRUE(store.setAlignment("oki", "Varzelo", {-1, 0, 0}, &error)) << error.toStdString();
    ASSERT_TRUE(store.setLastQueue("Varzelo", "epson", &error));
    // The change is read back from the user file, which comes before the system file's 2,2.
    EXPECT_EQ(store.alignment("oki", "Varzelo"), (FormAlignment{-1, 0, 0}));
    EXPECT_EQ(store.lastQueue("Varzelo"), "epson");
    EXPECT_TRUE(QFileInfo(user).isFile()) << "created with its folder";
    // What the first file holds is fixed there: a change would never be read.
    EXPECT_FALSE(store.setAlignment("epson", "Varzelo", {0, 0, 0}, &error));
    EXPECT_EQ(error, QString::fromUtf8("o ajuste da fila epson está fixado em %1").arg(first));
    EXPECT_EQ(store.alignment("epson", "Varzelo"), (FormAlignment{1, 1, 0}));
    QFile f(system);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), systemBefore);
}

}  // namespace
