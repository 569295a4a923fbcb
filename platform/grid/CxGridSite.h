#pragma once

#include "CxGridHeader.h"
#include "DBGrid.h"

#include <functional>

namespace grid {

// The scrolling table inside a suite view: the framework's data-aware grid
// (query following, lazy rows) with the suite's header, the "no data" text
// and the view's hooks for presses, keys and resizing.
class CxGridSite : public TDBGrid {
    Q_OBJECT
public:
    explicit CxGridSite(QWidget* parent);

    CxGridHeader* header() const { return m_header; }

    // A left press on a data cell, after the row became current.
    std::function<void(const QModelIndex& index)> onCellPressed;
    // A key press; true when the view consumed it.
    std::function<bool(QKeyEvent* event)> onKey;
    // The data area changed size (window or scroll bars).
    std::function<void()> onResized;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CxGridHeader* m_header;
};

} // namespace grid
