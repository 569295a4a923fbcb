/*
 * A horizontal header that can draw a band row above the column captions. setSections,
 * setHeaderStyles and setAutoHeight store their input and call relayout. relayout recomputes the
 * band row plus caption row height and emits geometriesChanged only when that height changed.
 * paintSection draws each caption below the band row, and paintEvent then paints each band across
 * its visible sections. Mouse events in the band row never reach QHeaderView's press, release or
 * double-click handling.
 */
#include "CxGridHeader.h"

#include <QMouseEvent>
#include <climits>
#include <QPainter>

namespace grid {

namespace {
// Total padding per cell, with half on each side of caption text and all of it added to each row's
// height.
constexpr int kPadding = 6;

// Lighter top and left edges and darker bottom and right edges give each cell a raised look.
void drawCell(QPainter& p, const QRect& r, const QColor& back)
{
    p.fillRect(r, back);
    p.setPen(back.lighter(125));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(back.darker(150));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}
} // namespace

CxGridHeader::CxGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionsMovable(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // With auto height, wrapping depends on section widths, so every resize recomputes the height.
    connect(this, &QHeaderView::sectionResized, this, [this] {
        if (m_autoHeight)
            relayout();
    });
}

void CxGridHeader::setSections(const QStringList& captions, const std::vector<int>& bandOfSection,
                               const QStringList& bands)
{
    m_captions = captions;
    m_bands = bands;
    m_bandOf = bandOfSection;
    relayout();
}

void CxGridHeader::setHeaderStyles(const TcxStyle& header, const TcxStyle& band)
{
    m_header = header;
    m_band = band;
    relayout();
}

void CxGridHeader::setAutoHeight(bool on)
{
    m_autoHeight = on;
    relayout();
}

QFont CxGridHeader::captionFont() const
{
    return m_header.Font ? *m_header.Font : font();
}

QFont CxGridHeader::bandFont() const
{
    return m_band.Font ? *m_band.Font : captionFont();
}

int CxGridHeader::bandRowHeight() const
{
    // Without bands the band row has zero height and vanishes; e.g. a 13-pixel font gives a
    // 19-pixel row.
    return m_bands.isEmpty() ? 0 : QFontMetrics(bandFont()).height() + kPadding;
}

int CxGridHeader::captionRowHeight() const
{
    const QFontMetrics fm(captionFont());
    int h = fm.height();
    // Each visible caption is wrapped to its section width minus padding, and the tallest result
    // sets the row. E.g. a caption wrapping to two lines makes the row about two line heights plus
    // 6.
    if (m_autoHeight && model()) {
        for (int i = 0; i < count(); ++i) {
            if (isSectionHidden(i))
                continue;
            const QString text = captionOf(i);
            // qMax keeps the width at least 1 for very narrow sections, and the 10000 height only
            // leaves room to wrap.
            const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, sectionSize(i) - kPadding), 10000),
                                            Qt::TextWordWrap, text);
            h = qMax(h, r.height());
        }
    }
    return h + kPadding;
}

QSize CxGridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(bandRowHeight() + captionRowHeight());
    return s;
}

void CxGridHeader::relayout()
{
    const int h = bandRowHeight() + captionRowHeight();
    // Emitting only on a real change avoids relaying out the table on every style or caption
    // update. The viewport is repainted either way, since colours or texts may have changed.
    if (h != m_height) {
        m_height = h;
        // The table view lays its header out again on this signal.
        emit geometriesChanged();
    }
    viewport()->update();
}

QRect CxGridHeader::bandRect(int band) const
{
    // The sentinels leave left above right when no visible section belongs to the band, which,
    // like an out-of-range band, gives an empty rect.
    int left = INT_MAX;
    int right = INT_MIN;
    for (int i = 0; i < count() && i < int(m_bandOf.size()); ++i) {
        if (m_bandOf[i] != band || isSectionHidden(i))
            continue;
        // Viewport positions make bands follow horizontal scrolling. A band whose sections are not
        // adjacent spans the gap between them.
        const int x = sectionViewportPosition(i);
        left = qMin(left, x);
        right = qMax(right, x + sectionSize(i));
    }
    if (left > right || band < 0 || band >= m_bands.size())
        return {};
    return QRect(left, 0, right - left, bandRowHeight());
}

void CxGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The band strip at the top of each section rect is left for paintEvent to fill.
    const QRect r = rect.adjusted(0, bandRowHeight(), 0, 0);
    const QColor back = m_header.Color.isValid() ? m_header.Color : palette().color(QPalette::Button);
    drawCell(*painter, r, back);
    if (!model())
        return;
    const QString text = captionOf(logicalIndex);
    const QVariant a = model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole);
    int flags = a.isValid() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
    // With auto height the caption wraps in full; otherwise it stays on one line and is elided.
    if (m_autoHeight)
        flags |= Qt::TextWordWrap;
    painter->setFont(captionFont());
    painter->setPen(m_header.TextColor.isValid() ? m_header.TextColor : palette().color(QPalette::ButtonText));
    const QRect textRect = r.adjusted(kPadding / 2, 0, -kPadding / 2, 0);
    painter->drawText(textRect, flags,
                      m_autoHeight ? text : QFontMetrics(captionFont()).elidedText(text, Qt::ElideRight, textRect.width()));
}

void CxGridHeader::paintEvent(QPaintEvent* event)
{
    // The sections are painted first, so the bands drawn afterwards cover the top strip.
    QHeaderView::paintEvent(event);
    if (m_bands.isEmpty())
        return;
    QPainter p(viewport());
    const QColor back = m_band.Color.isValid() ? m_band.Color : palette().color(QPalette::Button);
    p.setFont(bandFont());
    for (int b = 0; b < m_bands.size(); ++b) {
        const QRect r = bandRect(b);
        if (r.isEmpty())
            continue;
        // Shrinking by one pixel keeps the right and bottom edge lines inside the band's rect.
        drawCell(p, r.adjusted(0, 0, -1, -1), back);
        p.setPen(m_band.TextColor.isValid() ? m_band.TextColor : palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, QFontMetrics(bandFont()).elidedText(m_bands[b], Qt::ElideRight, r.width() - kPadding));
    }
}

void CxGridHeader::mousePressEvent(QMouseEvent* event)
{
    // With no bands the row height is 0, so no click is swallowed.
    if (event->position().y() < bandRowHeight())
        return event->accept();
    QHeaderView::mousePressEvent(event);
}

void CxGridHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->position().y() < bandRowHeight())
        return event->accept();
    QHeaderView::mouseReleaseEvent(event);
}

void CxGridHeader::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->position().y() < bandRowHeight())
        return event->accept();
    QHeaderView::mouseDoubleClickEvent(event);
}

} // namespace grid
