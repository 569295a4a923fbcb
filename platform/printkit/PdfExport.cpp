#include "PdfExport.h"

#include "PagePainter.h"
#include "fileio/ReplacingFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>

namespace printkit {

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
