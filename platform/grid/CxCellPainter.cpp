/*
 * Paints one data cell. It builds a TcxCustomDrawCell from the index and the site's palette, then
 * layers the view's styles onto it. The view's OnCustomDrawCell hook may then alter it, and
 * finally either a check box or elided text is drawn.
 */
#include "CxCellPainter.h"

#include "CxGridSite.h"
#include "CxGridTableView.h"

#include "gui/Application.h"

#include <QPainter>

namespace grid {

namespace {
// Only set members override. An invalid colour or a null font keeps what an earlier layer chose,
// so successive calls stack.
void apply(const TcxStyle& style, TcxCustomDrawCell& cell)
{
    if (style.Color.isValid())
        cell.Color = style.Color;
    if (style.TextColor.isValid())
        cell.TextColor = style.TextColor;
    if (style.Font)
        cell.Font = *style.Font;
}
} // namespace

CxCellPainter::CxCellPainter(TcxGridDBTableView& view, QObject* parent) : QStyledItemDelegate(parent), m_view(view) {}

void CxCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const CxGridSite* site = m_view.m_site;
    const auto& st = m_view.m_styles;
    TcxCustomDrawCell cell;
    cell.Row = index.row();
    cell.Column = m_view.columnAt(index.column());
    cell.Selected = option.state.testFlag(QStyle::State_Selected);
    cell.Text = index.data(Qt::DisplayRole).toString();
    cell.Font = option.font;
    cell.Color = site->palette().color(QPalette::Base);
    cell.TextColor = site->palette().color(QPalette::Text);
    apply(st.Content, cell);
    // Row 0 takes ContentOdd, so rows count as odd or even from one.
    apply(index.row() % 2 == 0 ? st.ContentOdd : st.ContentEven, cell);
    if (cell.Selected) {
        const bool focused = site->hasFocus();
        const TcxStyle& sel = focused ? st.Selection : st.Inactive;
        const QPalette::ColorGroup group = focused ? QPalette::Active : QPalette::Inactive;
        // Selection sets the colours outright. A selection style with an unset colour falls back
        // to the palette's highlight for the focus state, never to the content colour.
        cell.Color = sel.Color.isValid() ? sel.Color : site->palette().color(group, QPalette::Highlight);
        cell.TextColor = sel.TextColor.isValid() ? sel.TextColor : site->palette().color(group, QPalette::HighlightedText);
        if (sel.Font)
            cell.Font = *sel.Font;
    }
    if (m_view.OnCustomDrawCell) {
        // The hook runs inside the application's guard call with the view as context. It may
        // change any field of cell, Text and Column included, before anything is drawn.
        gui::LibraryApplication::instance().guard(&m_view, [&] { m_view.OnCustomDrawCell(m_view, cell); });
    }

    // save and restore keep this cell's font and pen from carrying into the next cell.
    painter->save();
    painter->fillRect(option.rect, cell.Color);
    if (cell.Column && cell.Column->isCheckBox()) {
        QStyleOptionButton box;
        const int side = site->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, site);
        box.rect = QRect(0, 0, side, side);
        box.rect.moveCenter(option.rect.center());
        box.state = QStyle::State_Enabled;
        // The box is checked only when the edit value's text equals checkedValue. Any other value,
        // null included, draws it unchecked.
        box.state |= index.data(Qt::EditRole).toString() == cell.Column->checkedValue() ? QStyle::State_On
                                                                                         : QStyle::State_Off;
        site->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, site);
    } else {
        const QVariant a = index.data(Qt::TextAlignmentRole);
        const int flags = a.isValid() ? a.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter);
        // The text is inset 3 pixels on each side and elided to that narrower width.
        const QRect r = option.rect.adjusted(3, 0, -3, 0);
        painter->setFont(cell.Font);
        painter->setPen(cell.TextColor);
        painter->drawText(r, flags, QFontMetrics(cell.Font).elidedText(cell.Text, Qt::ElideRight, r.width()));
    }
    painter->restore();
}

} // namespace grid
