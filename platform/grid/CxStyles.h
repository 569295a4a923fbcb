#pragma once

#include <QColor>
#include <QFont>

#include <optional>

namespace grid {

// One style of the grid suite. An invalid colour or an unset font leaves the
// element with what the view would use without a style.
struct TcxStyle {
    QColor Color;      // background
    QColor TextColor;
    std::optional<QFont> Font;
};

// The styles one table view paints with (what a style sheet of the screen's
// style repository holds). Rows count from 1 as the user sees them: the first
// row is odd. `Selection` paints the focused row while the grid has the focus,
// `Inactive` while it has not.
struct TcxGridTableViewStyles {
    TcxStyle Content;
    TcxStyle ContentEven;
    TcxStyle ContentOdd;
    TcxStyle Selection;
    TcxStyle Inactive;
    TcxStyle Footer;
    TcxStyle Header;
    TcxStyle BandHeader;
    TcxStyle Indicator;
    TcxStyle Group;
    TcxStyle GroupByBox;
    TcxStyle Preview;
};

} // namespace grid
