/*
 * Paints each button icon at run time onto a transparent pixmap with QPainter and wraps it in a
 * QIcon, so every call builds a new icon from fixed coordinates and colours.
 */
#include "ConsultaGlyphs.h"

#include <QPainter>
#include <QPixmap>

namespace cargas {

QIcon lookupGlyph()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.setBrush(QColor(200, 220, 255));
    p.drawEllipse(QRectF(2, 2, 8, 8));
    p.setPen(QPen(QColor(90, 60, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(14, 14));
    return QIcon(pm);
}

QIcon spreadsheetGlyph()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor green(0x1D, 0x6F, 0x42);
    p.setPen(green);
    p.setBrush(Qt::white);
    p.drawRect(4, 2, 17, 19);
    // Rules at y = 7, 11, 15 and 19 (the next step, 23, ends the loop) split the sheet into rows;
    // the line at x = 11 adds a column.
    for (int y = 7; y < 21; y += 4)
        p.drawLine(4, y, 21, y);
    p.drawLine(11, 2, 11, 21);
    // The green square covers the sheet's left edge, and the white cross is drawn on top of it.
    p.fillRect(1, 6, 11, 11, green);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(4, 8, 9, 15);
    p.drawLine(9, 8, 4, 15);
    return QIcon(pm);
}

} // namespace cargas
