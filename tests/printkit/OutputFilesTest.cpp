#include "TestSupport.h"

#include "printkit/EscpEncoder.h"
#include "printkit/FileSink.h"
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
        FileSink sink(path);
        ASSERT_TRUE(sink.begin("t"));
        ASSERT_TRUE(sink.write("new stream"));
    }  // abandoned before finish
    EXPECT_EQ(readAll(path), "old");

    FileSink sink(path);
    QString error;
    ASSERT_TRUE(sendToSink(sink, "t", "new stream", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), "new stream");
}

TEST(FileSink, UnwritablePlaceIsReported)
{
    QTemporaryDir dir;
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
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              2)
        << "one PDF page per page";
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
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (written)
        GTEST_SKIP() << "folder permissions are not enforced here (running as root?)";
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path), "earlier");
}

}  // namespace
