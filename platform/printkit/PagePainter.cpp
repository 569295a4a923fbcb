#include "PagePainter.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>

#include <algorithm>

namespace printkit {

FormGeometry formGeometry(const PageFormat& format)
{
    FormGeometry g;
    g.textWidth = std::max(1, format.columns) * cellWidthInches(format.defaultPitch);
    g.textLeft = g.stripWidth + 0.25;
    g.width = g.textLeft + g.textWidth + 0.25 + g.stripWidth;
    g.height = std::max(1, format.lines) * lineHeightInches(format.spacing);
    return g;
}

namespace {

void paintForm(QPainter& p, const FormGeometry& g, double dpi)
{
    const QRectF paper(0, 0, g.width * dpi, g.height * dpi);
    p.fillRect(paper, QColor(0xFD, 0xFD, 0xF8));
    p.setPen(QPen(QColor(0xB0, 0xB0, 0xB0), 0));
    p.drawRect(paper);

    // Perforation lines between strips and sheet, feed holes every half inch.
    QPen perforation(QColor(0xC8, 0xC8, 0xC8), 0, Qt::DashLine);
    p.setPen(perforation);
    const double left = g.stripWidth * dpi;
    const double right = (g.width - g.stripWidth) * dpi;
    p.drawLine(QPointF(left, 0), QPointF(left, paper.height()));
    p.drawLine(QPointF(right, 0), QPointF(right, paper.height()));

    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0));
    p.setBrush(QColor(0xE4, 0xE4, 0xE4));
    const double radius = 0.08 * dpi;
    for (double y = 0.25; y < g.height; y += 0.5) {
        p.drawEllipse(QPointF(left / 2, y * dpi), radius, radius);
        p.drawEllipse(QPointF((right + paper.width()) / 2, y * dpi), radius, radius);
    }
    p.setBrush(Qt::NoBrush);
}

// The font of a text: one height for every pitch, as the print head's.
QFont fontFor(const PlacedText& t, double lineHeight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(1, int(lineHeight * 0.72)));
    font.setBold(t.style & StyleFlag::Bold);
    font.setItalic(t.style & StyleFlag::Italic);
    return font;
}

}  // namespace

void paintPage(QPainter& p, const Page& page, const PageFormat& format, double dpi, PaperDrawing drawing,
               std::optional<Accents> printer)
{
    const FormGeometry g = formGeometry(format);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (drawing == PaperDrawing::WholeForm)
        paintForm(p, g, dpi);

    const double lineHeight = lineHeightInches(format.spacing) * dpi;
    p.setPen(QColor(0x20, 0x20, 0x30));
    for (const PlacedText& t : page.texts()) {
        if (t.line < 1 || t.line > format.lines)
            continue;
        const double cell = cellWidthInches(t.pitch) * dpi;
        const QFont font = fontFor(t, lineHeight);
        const double advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('M'));
        // Each glyph is narrowed or widened to its cell, never made smaller.
        const double stretch = advance > 0 ? cell / advance : 1.0;
        p.setFont(font);
        const double baseline = (t.line - 1) * lineHeight + lineHeight * 0.78;
        const double x0 = (g.textLeft + horizontalPosition60(t.column, format.defaultPitch) / 60.0) * dpi;
        const QString shown = printer ? printedText(t.text, *printer) : t.text;
        const QList<uint> chars = shown.toUcs4();
        for (qsizetype i = 0; i < chars.size(); ++i) {
            if (chars[i] <= 0x20)
                continue;
            const char32_t c = chars[i];
            p.save();
            p.translate(x0 + i * cell, baseline);
            p.scale(stretch, 1.0);
            p.drawText(QPointF(0, 0), QString::fromUcs4(&c, 1));
            p.restore();
        }
        if (t.style & StyleFlag::Underline) {
            const double y = baseline + lineHeight * 0.08;
            p.drawLine(QPointF(x0, y), QPointF(x0 + chars.size() * cell, y));
        }
    }
    p.restore();
}

}  // namespace printkit
