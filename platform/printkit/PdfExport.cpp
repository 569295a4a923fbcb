#include "PdfExport.h"

#include "PagePainter.h"
#include "fileio/ReplacingFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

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
        return fail(QStringLiteral("open %1").arg(file.errorString()));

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
            return fail(QStringLiteral("page layout rejected"));

        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("cannot paint on %1").arg(path));
        const Page blank;
        const size_t count = std::max<size_t>(1, document.pages.size());
        for (size_t i = 0; i < count; ++i) {
            if (i > 0 && !writer.newPage()) {
                painter.end();
                return fail(QStringLiteral("new page failed"));
            }
            const Page& page = i < document.pages.size() ? document.pages[i] : blank;
            paintPage(painter, page, document.format, dpi, PaperDrawing::TextOnly);
        }
        if (!painter.end())
            return fail(QStringLiteral("cannot finish %1").arg(path));
    }
    if (file.device().error() != QFileDevice::NoError)
        return fail(QStringLiteral("write %1: %2").arg(path, file.device().errorString()));
    if (!file.commit())
        return fail(QStringLiteral("commit %1").arg(file.errorString()));
    return true;
}

}  // namespace printkit
