#include "PagePainter.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <map>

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

// The glyphs of a page's texts of one style and pitch, gathered to be drawn
// in one call in the frame stretched to the pitch's cell: a glyph's position
// there is its cell's left edge divided by the stretch, so each glyph lands
// where drawing it alone at its cell would put it.
struct CellRun {
    QRawFont raw;
    double stretch = 1.0;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

// Adds the non-blank `chars` (one per cell from x0 on `baseline`) to `run`.
// False, with nothing added, when a character is missing from the run's font
// (another font would give it): the caller then draws each glyph itself.
bool addCells(CellRun& run, const QList<uint>& chars, double x0, double baseline, double cell)
{
    if (!run.raw.isValid())
        return false;
    QString text;
    QList<double> lefts;
    text.reserve(chars.size());
    for (qsizetype i = 0; i < chars.size(); ++i) {
        const uint c = chars[i];
        if (c <= 0x20)
            continue;  // blank cells print nothing
        if (!run.raw.supportsCharacter(c))
            return false;
        text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        lefts << x0 + double(i) * cell;
    }
    const QList<quint32> glyphs = run.raw.glyphIndexesForString(text);
    if (glyphs.size() != lefts.size())
        return false;
    run.glyphs += glyphs;
    for (const double left : lefts)
        run.positions << QPointF(left / run.stretch, baseline);
    return true;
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
    // A page has a few styles and pitches: their fonts are made once, and
    // the glyphs of each are drawn together once the page's texts are placed.
    struct Styled {
        QFont font;
        QRawFont raw;
        double advance = 0;
    };
    QHash<int, Styled> fonts;
    std::map<int, CellRun> runs;  // in key order, so that a page's file is always the same
    for (const PlacedText& t : page.texts()) {
        if (t.line < 1 || t.line > format.lines)
            continue;
        const double cell = cellWidthInches(t.pitch) * dpi;
        const int style = int(t.style);
        auto styled = fonts.find(style);
        if (styled == fonts.end()) {
            Styled s;
            s.font = fontFor(t, lineHeight);
            s.advance = QFontMetricsF(s.font).horizontalAdvance(QLatin1Char('M'));
            s.raw = QRawFont::fromFont(s.font);
            styled = fonts.insert(style, s);
        }
        const double advance = styled->advance;
        // Each glyph is narrowed or widened to its cell, never made smaller.
        const double stretch = advance > 0 ? cell / advance : 1.0;
        const double baseline = (t.line - 1) * lineHeight + lineHeight * 0.78;
        const double x0 = (g.textLeft + horizontalPosition60(t.column, format.defaultPitch) / 60.0) * dpi;
        const QString shown = printer ? printedText(t.text, *printer) : t.text;
        const QList<uint> chars = shown.toUcs4();
        const int key = style * 8 + int(t.pitch);
        auto run = runs.try_emplace(key, CellRun{styled->raw, stretch, {}, {}}).first;
        if (!addCells(run->second, chars, x0, baseline, cell)) {
            p.setFont(styled->font);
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
        }
        if (t.style & StyleFlag::Underline) {
            const double y = baseline + lineHeight * 0.08;
            p.drawLine(QPointF(x0, y), QPointF(x0 + chars.size() * cell, y));
        }
    }
    for (const auto& entry : runs) {
        const CellRun& run = entry.second;
        if (run.glyphs.isEmpty())
            continue;
        QGlyphRun glyphs;
        glyphs.setRawFont(run.raw);
        glyphs.setGlyphIndexes(run.glyphs);
        glyphs.setPositions(run.positions);
        p.save();
        p.scale(run.stretch, 1.0);
        p.drawGlyphRun(QPointF(0, 0), glyphs);
        p.restore();
    }
    p.restore();
}

}  // namespace printkit
