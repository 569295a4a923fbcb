/*
 * Tests the file outputs: FileSink, driven for a whole job by sendToSink, and writePdf. Both must
 * leave an existing file as it was unless the job completes. The PDF tests read the words back
 * with pdfWords to check that each one lands where the printer's head would place it.
 */
#include "../report/PdfWords.h"
#include "TestSupport.h"

#include "printkit/EscpEncoder.h"
#include "printkit/FileSink.h"
#include "printkit/PagePainter.h"
#include "printkit/PdfExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace printkit;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

TEST(FileSink, ReplacesTheFileOnlyWhenTheJobFinishes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("job.prn");
    ASSERT_TRUE(writeFile(path, "old"));

    {
        // Begin and write without finishing: the sink is destroyed with the job unfinished, and
        // the old content must remain.
        FileSink sink(path);
        ASSERT_TRUE(sink.begin("t"));
        ASSERT_TRUE(sink.write("new stream"));
    }  // abandoned before finish
    EXPECT_EQ(readAll(path), "old");

    FileSink sink(path);
    QString error;
    // Here the job completes, so the file is replaced.
    ASSERT_TRUE(sendToSink(sink, "t", "new stream", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), "new stream");
}

TEST(FileSink, UnwritablePlaceIsReported)
{
    QTemporaryDir dir;
    // Neither folder exists, so sending must fail and fill in the error.
    FileSink sink(dir.filePath("missing/dir/job.prn"));
    QString error;
    EXPECT_FALSE(sendToSink(sink, "t", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Pdf, WritesEveryPage)
{
    const QString path = test::outputDir() + "/printkit-sample.pdf";
    QString error;
    ASSERT_TRUE(writePdf(test::sampleFreightJob(), path, &error)) << error.toStdString();
    const QByteArray pdf = readAll(path);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
    // "/Type /Page" is counted only before a newline, CR or space, so "/Type /Pages" of the page
    // tree is not taken for a page.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              2)
        << "one PDF page per page";
}

// Each character is drawn in its own cell, as the printer's head places it:
// a word starts where its first character's column is, in every pitch and
// style, also after a character the fixed-pitch font lacks.
TEST(Pdf, EveryWordStartsAtItsCell)
{
    Document doc;
    doc.title = QStringLiteral("células");
    doc.format.lines = 12;
    const struct {
        PlacedText text;
        qsizetype firstChecked;  // words before it are not looked for
    } cases[] = {
        {{2, 5, QStringLiteral("Ribeirão Preto  SP"), Pitch::Cpi10, {}}, 0},
        {{4, 10, QStringLiteral("CONDENSADO 12,50 R$"), Pitch::Cpi17, StyleFlag::Bold}, 0},
        {{6, 3, QStringLiteral("ELITE sublinhado"), Pitch::Cpi12, StyleFlag::Underline | StyleFlag::Italic}, 0},
        {{8, 20, QStringLiteral("\u6F22 depois 99"), Pitch::Cpi10, {}}, 1},
    };
    doc.pages.emplace_back();
    for (const auto& c : cases)
        doc.pages[0].place(c.text);
    QTemporaryDir dir;
    const QString path = dir.filePath("celulas.pdf");
    QString error;
    ASSERT_TRUE(writePdf(doc, path, &error)) << error.toStdString();
    const std::vector<PdfWord> words = pdfWords(path, &error);
    ASSERT_FALSE(words.empty()) << error.toStdString();

    const FormGeometry g = formGeometry(doc.format);
    for (const auto& c : cases) {
        const PlacedText& t = c.text;
        const QStringList parts = t.text.split(u' ', Qt::SkipEmptyParts);
        qsizetype offset = 0;
        for (qsizetype w = 0; w < parts.size(); ++w) {
            // Searching from the end of the previous word finds each word where it really is, also
            // after a double blank, so offset is its character index in the text.
            offset = t.text.indexOf(parts[w], offset);
            // The fourth case starts with a character the font lacks; its first word is skipped
            // and only the words after it are checked.
            if (w >= c.firstChecked) {
                SCOPED_TRACE(parts[w].toStdString());
                const auto found = findWords(words, parts[w]);
                // Each word must occur once in the whole PDF, which is why the cases share no
                // words.
                ASSERT_EQ(found.size(), 1u);
                // Expected left edge in millimetres: the margin, plus the column position at the
                // format's default pitch, plus one cell of the text's own pitch per character
                // before the word.
                const double left =
                    (g.textLeft + horizontalPosition60(t.column, doc.format.defaultPitch) / 60.0 +
                     double(offset) * cellWidthInches(t.pitch)) * 25.4;
                EXPECT_NEAR(found[0].left, left, 0.01);
                // Vertically only the line is checked, within 4 mm; horizontally the match must be
                // within 0.01 mm.
                EXPECT_NEAR(found[0].top, (t.line - 1) * lineHeightInches(doc.format.spacing) * 25.4, 4.0);
            }
            offset += parts[w].size();
        }
    }
}

TEST(Pdf, FailureLeavesAnEarlierFileIntact)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    ASSERT_TRUE(writeFile(path, "earlier"));
    // A read-only folder makes the save-then-rename fail.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    const bool written = writePdf(test::sampleFreightJob(), path, &error);
    // Permissions are restored before any assertion, so the temporary folder can still be removed
    // when a check fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (written)
        GTEST_SKIP() << "folder permissions are not enforced here (running as root?)";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "earlier");
}

}  // namespace
