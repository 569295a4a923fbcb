/*
 * Lays out a banded report in millimetres and paints it with QPainter on a paged device. render
 * measures each detail band, growing it for wrapped memos, and starts a new page when the band
 * would reach the footer. Header and footer are painted on every page from a shared PrintState
 * holding the page number and date. A scope guard wraps the pipeline's begin/end around the whole
 * run.
 */
#include "Report.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <stdexcept>

namespace report {

namespace {

// Painting in device units; every position of the model is in millimetres.
class PagePainter {
public:
    PagePainter(QPagedPaintDevice& device, QPainter& painter)
        : m_device(device), m_painter(painter), m_unitsPerMm(device.logicalDpiY() / 25.4)
    {
    }

    double units(double mm) const { return mm * m_unitsPerMm; }
    double mm(double units) const { return units / m_unitsPerMm; }

    QFont font(const Font& f) const
    {
        QFont font(f.family);
        font.setPointSizeF(f.pointSize);
        font.setBold(f.bold);
        font.setItalic(f.italic);
        return font;
    }

    // Line spacing is measured for this device in device units, then converted back to
    // millimetres.
    double lineHeightMm(const Font& f) const { return mm(QFontMetricsF(font(f), &m_device).lineSpacing()); }

    // The memo's text broken into lines that fit `width`; an empty paragraph
    // stays as an empty line.
    QStringList wrap(const QString& text, const Font& f, double widthMm) const
    {
        QString normal = text;
        // CRLF is replaced before lone CR, so "a\r\nb" gives one break, not two.
        normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList paragraphs = normal.split(QLatin1Char('\n'));
        // A trailing line break adds no empty line: "a\n" gives ["a"], and "\n" alone gives one
        // empty line.
        if (paragraphs.size() > 1 && paragraphs.last().isEmpty())
            paragraphs.removeLast();
        QStringList lines;
        const QFont qf = font(f);
        for (const QString& para : paragraphs) {
            if (para.isEmpty()) {
                lines << QString();
                continue;
            }
            QTextLayout layout(para, qf, &m_device);
            QTextOption option;
            // A word wider than the column is broken inside the word instead of running past the
            // width.
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(units(widthMm));
                // Trimming drops the blanks left at each break point.
                lines << para.mid(line.textStart(), line.textLength()).trimmed();
            }
            layout.endLayout();
        }
        return lines;
    }

    void text(const QString& s, const Font& f, double leftMm, double topMm, double widthMm, Align align)
    {
        m_painter.setFont(font(f));
        m_painter.setPen(Qt::black);
        const double wide = 1000;  // an auto-sized text is never cut
        double x = units(leftMm);
        double w = widthMm > 0 ? units(widthMm) : units(wide);
        int flags = Qt::AlignTop | Qt::TextDontClip;
        if (align == Align::Right) {
            flags |= Qt::AlignRight;
            // With an auto width the 1000 mm box is moved left by its own width, so the text's
            // right edge lands on leftMm.
            if (widthMm <= 0)
                x -= w;
        } else if (align == Align::Center) {
            flags |= Qt::AlignHCenter;
        } else {
            flags |= Qt::AlignLeft;
        }
        // The box is one line tall, but TextDontClip lets longer text spill out instead of being
        // cut.
        m_painter.drawText(QRectF(x, units(topMm), w, units(lineHeightMm(f))), flags, s);
    }

    void line(double leftMm, double topMm, double widthMm, double weightPt)
    {
        QPen pen(Qt::black);
        // Points become device units: 0.75 pt at 1200 dpi gives 12.5 units.
        pen.setWidthF(weightPt / 72.0 * m_device.logicalDpiY());
        m_painter.setPen(pen);
        m_painter.drawLine(QPointF(units(leftMm), units(topMm)), QPointF(units(leftMm + widthMm), units(topMm)));
    }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
    double m_unitsPerMm;
};

struct PrintState {
    int page = 1;
    QDate date;
};

double bandHeight(const Band& band, PagePainter& pp, DataPipeline* data)
{
    // A memo only ever grows the band. With top 5 mm, 3 lines and 4 mm spacing, it needs 17 mm; a
    // 10 mm band becomes 17.
    double height = band.height;
    for (const Element& e : band.elements) {
        // Without a pipeline memos have no text, so the designed height stands.
        if (e.kind != Element::Kind::DataMemo || !data)
            continue;
        const int lines = int(pp.wrap(data->text(e.field), e.font, e.width).size());
        height = std::max(height, e.top + lines * pp.lineHeightMm(e.font));
    }
    return height;
}

void paintBand(const Band& band, double originX, double originY, PagePainter& pp, DataPipeline* data,
               const PrintState& state)
{
    for (const Element& e : band.elements) {
        const double x = originX + e.left, y = originY + e.top;
        switch (e.kind) {
        case Element::Kind::Label: pp.text(e.text, e.font, x, y, e.width, e.align); break;
        case Element::Kind::DataText:
            pp.text(data ? data->text(e.field) : QString(), e.font, x, y, e.width, e.align);
            break;
        case Element::Kind::DataMemo: {
            const QStringList lines = data ? pp.wrap(data->text(e.field), e.font, e.width) : QStringList();
            const double step = pp.lineHeightMm(e.font);
            for (int i = 0; i < lines.size(); ++i)
                pp.text(lines[i], e.font, x, y + i * step, e.width, e.align);
            break;
        }
        case Element::Kind::Line: pp.line(x, y, e.width, e.weight); break;
        case Element::Kind::PageNumber:
            pp.text(QString::number(state.page), e.font, x, y, e.width, e.align);
            break;
        case Element::Kind::PrintDate:
            pp.text(state.date.toString(QStringLiteral("dd/MM/yyyy")), e.font, x, y, e.width, e.align);
            break;
        }
    }
}

} // namespace

Element* Report::element(const QString& name)
{
    // Bands are searched header, detail, footer, and the first name match wins. Adding elements to
    // a band afterwards can move its vector and invalidate the returned pointer.
    for (Band* band : {&header, &detail, &footer})
        for (Element& e : band->elements)
            if (e.name == name)
                return &e;
    return nullptr;
}

int Report::render(QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    PagePainter pp(device, painter);
    PrintState state;
    // A null printDate is resolved to today once, when the report is rendered.
    state.date = printDate.isValid() ? printDate : QDate::currentDate();

    const double left = page.marginLeft;
    const double top = page.marginTop;
    // The footer sits at a fixed spot above the bottom margin, whatever the detail content.
    const double footerTop = page.height - page.marginBottom - footer.height;
    double y = 0;

    auto startPage = [&] {
        paintBand(header, left, top, pp, pipeline, state);
        y = top + header.height;
    };
    auto endPage = [&] { paintBand(footer, left, footerTop, pp, pipeline, state); };

    // The guard calls end() even when newPage throws, so the query row is restored on failure too.
    struct Run {
        DataPipeline* p;
        explicit Run(DataPipeline* pipe) : p(pipe) { if (p) p->begin(); }
        ~Run() { if (p) p->end(); }
    } run(pipeline);

    // The first header is painted before any row, so a report without a pipeline still gets one
    // page with header and footer.
    startPage();
    if (pipeline) {
        for (pipeline->first(); !pipeline->eof(); pipeline->next()) {
            const double h = bandHeight(detail, pp, pipeline);
            // A band taller than a whole page is printed on its own page, cut.
            if (y + h > footerTop && y > top + header.height) {
                endPage();
                if (!device.newPage())
                    throw std::runtime_error("Não foi possível iniciar uma nova página do relatório.");
                // The page count is raised before startPage, so a PageNumber in the new header
                // shows the new page.
                ++state.page;
                startPage();
            }
            paintBand(detail, left, y, pp, pipeline, state);
            y += h;
        }
    }
    endPage();
    painter.end();
    // No newPage was called after the last page, so the counter equals the number of pages
    // painted.
    return state.page;
}

} // namespace report
