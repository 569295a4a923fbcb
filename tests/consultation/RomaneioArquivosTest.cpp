// The consultation's files as the command line writes them, from a
// forward-only query that keeps one row, against the same files written from
// a query that holds every row.
#include "LoadsFixture.h"

#include "CargasExpedidasSql.h"
#include "RomaneioArquivos.h"

#include "db/dataset/Query.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class RomaneioArquivosTest : public LoadsFixture {
protected:
    // Every load of every permitted company on the fixture's day.
    static void abrir(db::Query& q, bool forwardOnly)
    {
        q.setUniDirectional(forwardOnly);
        q.sql().setLines(cargas::romaneioStatement());
        cargas::bindFiltro(q, {0, kDia, kDia, 0, 0});
        q.open();
    }
};

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// The parts of a zip file by name, without the one that dates the file.
QMap<QString, QByteArray> partsOf(const QString& zip)
{
    QProcess list;
    list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    list.waitForFinished(30000);
    QMap<QString, QByteArray> parts;
    for (const QString& name : QString::fromUtf8(list.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (name == QLatin1String("docProps/core.xml"))
            continue;
        QProcess part;
        part.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, name});
        part.waitForFinished(30000);
        parts.insert(name, part.readAllStandardOutput());
    }
    return parts;
}

TEST_F(RomaneioArquivosTest, StreamedFilesAreTheHeldOnes)
{
    QTemporaryDir dir;
    const struct {
        const char* name;
        cargas::FormatoArquivo formato;
    } formatos[] = {
        {"csv", cargas::FormatoArquivo::Csv},
        {"xlsx", cargas::FormatoArquivo::Xlsx},
        {"xls", cargas::FormatoArquivo::Xls},
    };
    for (const auto& f : formatos) {
        SCOPED_TRACE(f.name);
        QString paths[2];
        for (const bool forwardOnly : {false, true}) {
            db::Query q;
            abrir(q, forwardOnly);
            paths[forwardOnly] = dir.filePath(QStringLiteral("%1-%2.%3").arg(forwardOnly).arg(f.name).arg(f.name));
            EXPECT_EQ(cargas::gravarRomaneio(q, f.formato, paths[forwardOnly]), 5);
            if (forwardOnly) {
                EXPECT_EQ(q.fetchedCount(), 5);
            }
        }
        if (f.formato == cargas::FormatoArquivo::Xlsx) {
            const auto held = partsOf(paths[0]);
            EXPECT_GE(held.size(), 5);
            EXPECT_EQ(partsOf(paths[1]), held);
        } else {
            EXPECT_EQ(bytesOf(paths[1]), bytesOf(paths[0]));
        }
    }

    // Standard output gets the file's text without its byte-order mark.
    db::Query q;
    abrir(q, true);
    QString text;
    EXPECT_EQ(cargas::escreverCsv(q, [&](const QString& piece) { text += piece; }), 5);
    EXPECT_EQ("\xEF\xBB\xBF" + text.toUtf8(), bytesOf(dir.filePath("1-csv.csv")));
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 6);
}

}  // namespace
