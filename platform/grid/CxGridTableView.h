#pragma once

#include "CxGridColumn.h"
#include "CxStyles.h"
#include "QueryModel.h"

#include "spreadsheet/SheetSource.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QScrollBar;

namespace grid {

class CxGridHeader;
class CxGridSite;
class FooterRow;

// What the custom drawing hook may change for one data cell before it is
// painted: its text, colours and font. `Selected` is the focused row.
struct TcxCustomDrawCell {
    int Row = -1;                      // record index
    TcxGridColumn* Column = nullptr;
    bool Selected = false;
    QString Text;
    QColor Color;
    QColor TextColor;
    QFont Font;
};

// A data-bound table view of the grid suite over a db::Query: one row per
// record, fetched as the view scrolls (a result of any size opens without a
// widget per row), whole-row read-only selection that follows the query's
// current record both ways, a footer of summaries over all records, styles,
// a custom drawing hook and check-box columns. Its export gives the visible
// columns in display order and every record.
class TcxGridDBTableView : public QWidget, public spreadsheet::SheetSource {
    Q_OBJECT
public:
    explicit TcxGridDBTableView(QWidget* parent = nullptr);
    ~TcxGridDBTableView() override;

    void setDataSet(db::Query* query);
    db::Query* dataSet() const;

    // Columns, in declaration order (their index is the column's index).
    TcxGridColumn* addColumn(const TcxColumnDef& def);
    int columnCount() const { return int(m_columns.size()); }
    TcxGridColumn* column(int index) const;
    TcxGridColumn* columnByName(const QString& name) const;
    // Columns in display order (by band, then declaration), hidden included.
    const std::vector<TcxGridColumn*>& displayOrder() const { return m_order; }

    // Options.
    void setFooterVisible(bool on);
    bool footerVisible() const;
    void setGroupByBoxVisible(bool on);
    bool groupByBoxVisible() const;
    void setIndicatorVisible(bool on);
    void setHeaderAutoHeight(bool on);
    // Columns share the view's width in proportion to their widths.
    void setColumnAutoWidth(bool on);
    bool columnAutoWidth() const { return m_autoWidth; }
    // The other columns keep their widths and `column` takes the rest of the
    // view's width (at least its minimum); null: none. Not with auto width.
    void setFillColumn(TcxGridColumn* column);
    TcxGridColumn* fillColumn() const { return m_fillColumn; }
    // Off: no check box toggles, whatever the columns say.
    void setEditing(bool on) { m_editing = on; }
    bool editing() const { return m_editing; }

    // Sizes every visible column to its caption, footer and the texts of the
    // records fetched so far (at most kBestFitRows), and keeps those widths.
    void ApplyBestFit();
    static constexpr int kBestFitRows = 1000;

    void setStyles(const TcxGridTableViewStyles& styles);
    const TcxGridTableViewStyles& styles() const { return m_styles; }

    // Text of a record's cell as the view shows it ("" past the end).
    QString DisplayText(int row, const TcxGridColumn* column) const;
    // Footer summary of a column over all records; none when it has no
    // summary or the result is closed.
    std::optional<double> footerValue(const TcxGridColumn* column) const;
    QString footerText(const TcxGridColumn* column) const;
    // Index of the focused record, -1 when none.
    int focusedRow() const;
    // The inner table widget (scrolling, focus, painting).
    CxGridSite* site() const { return m_site; }
    CxGridHeader* header() const;

    spreadsheet::Sheet toSheet() const override;

    // Hooks of the screens. Each runs inside the library application's
    // guard, so an escaping error reaches the error dialog.
    std::function<void(TcxGridDBTableView& view, TcxCustomDrawCell& cell)> OnCustomDrawCell;
    std::function<void(TcxGridColumn* column)> OnColumnHeaderClick;
    std::function<void()> OnDblClick;
    // Key pressed in the view; setting `key` to 0 swallows it.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;

protected:
    // Band captions shown above the columns; empty for a plain view.
    QStringList m_bandCaptions;
    void rebuildColumns();

private:
    friend class CxCellPainter;
    void applyStyles();
    void applyAutoWidth();
    void applyFillWidth();
    void recordWidths();
    void toggleCheck(const QModelIndex& index);
    void invalidateSummaries();
    TcxGridColumn* columnAt(int modelColumn) const;

    std::vector<TcxGridColumn*> m_columns;
    std::vector<TcxGridColumn*> m_order;
    CxGridSite* m_site = nullptr;
    FooterRow* m_footer = nullptr;
    QLabel* m_groupBox = nullptr;
    QScrollBar* m_hbar = nullptr;
    TcxGridTableViewStyles m_styles;
    bool m_autoWidth = false;
    TcxGridColumn* m_fillColumn = nullptr;
    bool m_editing = true;
    bool m_layingOut = false;
    mutable std::vector<std::optional<std::optional<double>>> m_summaries;  // per display column
};

// A table view whose column captions sit under bands: each band spans its
// columns, and columns are shown band by band.
class TcxGridDBBandedTableView : public TcxGridDBTableView {
    Q_OBJECT
public:
    explicit TcxGridDBBandedTableView(QWidget* parent = nullptr);

    // Adds a band and returns its index.
    int addBand(const QString& caption);
    int bandCount() const { return int(m_bandCaptions.size()); }
    QString bandCaption(int band) const { return m_bandCaptions.value(band); }
    void setBandCaption(int band, const QString& caption);
    // Area of a band's caption in the header's viewport (empty: not shown).
    QRect bandRect(int band) const;
};

} // namespace grid
