/*
 * Paints a footer strip under a table view whose cells line up with the view's horizontal header
 * sections. The header's resize, move and geometry signals and the horizontal scroll bar each
 * trigger a repaint. Cell text and alignment come from the textOf and alignmentOf callbacks, keyed
 * by logical section. Colours and font come from a TcxStyle, with palette button colours as the
 * fallback. summaryText gives the text for a summary value.
 */
#include "FooterRow.h"

#include "DisplayFormat.h"

#include "db/engine/NumberText.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

namespace grid {

QString summaryText(const QString& format, double value)
{
    if (!format.isEmpty())
        return formatFloat(format, value);
    // Without a format, the engine's number text is used with its point turned into a comma.
    return db::numberToText(value).replace(u'.', u',');
}

FooterRow::FooterRow(QHeaderView* header, QWidget* parent) : QWidget(parent), m_header(header)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    const auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
    // The header's parent is taken as its view, so horizontal scrolling moves the footer cells
    // too.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(header->parentWidget()))
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void FooterRow::setFooterStyle(const TcxStyle& style)
{
    m_style = style;
    if (style.Font)
        setFont(*style.Font);
    updateGeometry();
    update();
}

QSize FooterRow::sizeHint() const
{
    // The height is the font height plus 10, so a 16-pixel font gives 26. Each cell is inset 3
    // pixels at the top and bottom.
    return {100, fontMetrics().height() + 10};
}

void FooterRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor back = m_style.Color.isValid() ? m_style.Color : palette().color(QPalette::Button);
    const QColor text = m_style.TextColor.isValid() ? m_style.TextColor : palette().color(QPalette::ButtonText);
    p.fillRect(rect(), back);
    p.setPen(back.darker(140));
    p.drawLine(0, 0, width(), 0);
    if (!m_header || !textOf)
        return;
    // Sections are placed relative to the header's viewport, which may sit
    // right of this row's left edge (frame, row indicator).
    const int dx = m_header->viewport()->mapTo(window(), QPoint()).x() - mapTo(window(), QPoint()).x();
    // The clip keeps cells that are scrolled left from painting over the frame or the row
    // indicator.
    p.setClipRect(QRect(dx, 0, m_header->viewport()->width(), height()));
    // Sections are walked in visual order so that moved columns paint where they appear, and
    // textOf receives the logical index.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logical = m_header->logicalIndex(visual);
        if (m_header->isSectionHidden(logical))
            continue;
        const QString s = textOf(logical);
        if (s.isEmpty())
            continue;
        // Each cell is drawn as a sunken bevel, darker on the top and left, lighter on the bottom
        // and right, and the text is elided to fit inside it.
        const QRect cell(dx + m_header->sectionViewportPosition(logical) + 1, 3,
                         m_header->sectionSize(logical) - 3, height() - 6);
        p.setPen(back.darker(140));
        p.drawLine(cell.topLeft(), cell.topRight());
        p.drawLine(cell.topLeft(), cell.bottomLeft());
        p.setPen(back.lighter(130));
        p.drawLine(cell.bottomLeft(), cell.bottomRight());
        p.drawLine(cell.topRight(), cell.bottomRight());
        Qt::Alignment a = alignmentOf ? alignmentOf(logical) : Qt::Alignment(Qt::AlignRight);
        // Only the horizontal part of a column's alignment is used; the text is always centred
        // vertically. The default is right alignment.
        a = (a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        p.setPen(text);
        p.drawText(cell.adjusted(3, 0, -3, 0), int(a), fontMetrics().elidedText(s, Qt::ElideRight, cell.width() - 6));
    }
}

} // namespace grid
