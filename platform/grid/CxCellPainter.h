#pragma once

#include <QStyledItemDelegate>

namespace grid {

class TcxGridDBTableView;

// Paints the data cells of a suite view: content, odd/even and selection
// styles, then the screen's custom drawing hook, then the text or check box.
class CxCellPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    CxCellPainter(TcxGridDBTableView& view, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    TcxGridDBTableView& m_view;
};

} // namespace grid
