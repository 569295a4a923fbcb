/*
 * Extends the data-aware grid with the suite's header and passes left presses on data cells, key
 * presses and viewport resizes on to the owning view through its hooks, each of which runs only
 * when set. When the model has no rows, it also draws a "no data" text near the top of the empty
 * viewport, and it repaints the rows whenever focus comes or goes.
 */
#include "CxGridSite.h"

#include "CxGridTexts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace grid {

CxGridSite::CxGridSite(QWidget* parent) : TDBGrid(parent), m_header(new CxGridHeader(this))
{
    setHorizontalHeader(m_header);  // the table owns it
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setWordWrap(false);
}

void CxGridSite::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the press has already moved the current row when
    // onCellPressed gets the index; presses outside any cell give an invalid index and are not
    // passed on.
    TDBGrid::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && onCellPressed)
        onCellPressed(index);
}

void CxGridSite::keyPressEvent(QKeyEvent* event)
{
    // When the hook consumes the key, the table's own navigation never sees it.
    if (onKey && onKey(event))
        return event->accept();
    TDBGrid::keyPressEvent(event);
}

bool CxGridSite::viewportEvent(QEvent* event)
{
    // The hook runs after the base handling, and the base result is returned unchanged, so
    // resizing behaves exactly as in the plain grid.
    const bool done = TDBGrid::viewportEvent(event);
    if (event->type() == QEvent::Resize && onResized)
        onResized();
    return done;
}

void CxGridSite::paintEvent(QPaintEvent* event)
{
    TDBGrid::paintEvent(event);
    // The text is drawn only over an empty model and after the base painting, 8 pixels below the
    // viewport's top edge.
    if (model().rowCount() > 0)
        return;
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(viewport()->rect().adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
               suiteText(kNoDataText, kNoDataBuiltIn));
}

// The focused row changes its colours with the focus (selection / inactive).
void CxGridSite::focusInEvent(QFocusEvent* event)
{
    TDBGrid::focusInEvent(event);
    viewport()->update();
}

void CxGridSite::focusOutEvent(QFocusEvent* event)
{
    TDBGrid::focusOutEvent(event);
    viewport()->update();
}

} // namespace grid
