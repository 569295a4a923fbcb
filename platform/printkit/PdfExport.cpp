#include "PdfExport.h"

#include "PagePainter.h"
#include "fileio/ReplacingFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

#ifdef __GLIBC__
#    include <malloc.h>
#endif

namespace printkit {

namespace {

// Qt's PDF engine compresses each page on its own, taking zlib's buffers
// (a few hundred kilobytes) and giving them back page after page. glibc
// hands such blocks back to the system at once and maps them anew for the
// next page, which cost two thirds of a long run's time. While a file is
// written the heap keeps what it took; afterwards the allocator's usual
// limits come back and the surplus is returned.
class HeapKeptWhileWriting {
public:
    HeapKeptWhileWriting()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
    }
    ~HeapKeptWhileWriting()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, kDefaultThreshold);
        mallopt(M_TRIM_THRESHOLD, kDefaultThreshold);
        malloc_trim(0);
#endif
    }
    HeapKeptWhileWriting(const HeapKeptWhileWriting&) = delete;
    HeapKeptWhileWriting& operator=(const HeapKeptWhileWriting&) = delete;

private:
    static constexpr int kDefaultThreshold = 128 * 1024;  // glibc's own start value of both
};

}  // namespace

bool writePdf(const Document& document, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    fileio::ReplacingFile file(path);
    if (!file.open())
        return fail(file.errorString());

    const FormGeometry g = formGeometry(document.format);
    constexpr int dpi = 300;
    const HeapKeptWhileWriting heap;
    {
        QPdfWriter writer(&file.device());
        writer.setResolution(dpi);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("velor printkit"));
        const QPageLayout layout(QPageSize(QSizeF(g.width, g.height), QPageSize::Inch),
                                 QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
        if (!writer.setPageLayout(layout))
            return fail(QStringLiteral(u"%1: o tamanho da página do formulário foi recusado").arg(path));

        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral(u"%1: não foi possível desenhar no PDF").arg(path));
        const Page blank;
        const size_t count = std::max<size_t>(1, document.pages.size());
        for (size_t i = 0; i < count; ++i) {
            if (i > 0 && !writer.newPage()) {
                const int code = errno;
                painter.end();
                return fail(QStringLiteral("%1: %2").arg(
                    path,
                    fileio::systemErrorText(code,
                                            file.device().error() != QFileDevice::NoError
                                                ? file.device().errorString()
                                                : QStringLiteral(u"a página %1 não pôde ser criada").arg(i + 1))));
            }
            const Page& page = i < document.pages.size() ? document.pages[i] : blank;
            paintPage(painter, page, document.format, dpi, PaperDrawing::TextOnly);
        }
        errno = 0;
        if (!painter.end())
            return fail(QStringLiteral("%1: %2").arg(
                path, fileio::systemErrorText(errno, QStringLiteral(u"o PDF não pôde ser concluído"))));
    }
    if (file.device().error() != QFileDevice::NoError)
        return fail(QStringLiteral("%1: %2").arg(path, fileio::systemErrorText(errno, file.device().errorString())));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

}  // namespace printkit
