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
class QTimer;

namespace grid {

class CxGridHeader;
class CxGridSite;
class FooterRow;

// What the custom drawing hook may change for one data cell before it is
// painted: its text, colours and font. `Selected` is the focused row.
struct TcxCustomDrawCell {
    int Row = -1;  // record index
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
//
// With a summary in a visible footer, the view reads the rest of the result
// in short slices while the event loop is idle, after the first rows are on
// screen, and adds each slice to the summaries as it arrives: the footer
// shows "…" in its summary cells (and the rows a busy cursor) until the
// last row is read, then the exact values.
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
    // Footer summary of a column over all records (the rest of the result is
    // read first); none when it has no summary or the result is closed.
    std::optional<double> footerValue(const TcxGridColumn* column) const;
    QString footerText(const TcxGridColumn* column) const;
    // The text the footer shows now for a column: "…" for a summary while the
    // rest of the result is being read, then footerText.
    QString shownFooterText(const TcxGridColumn* column) const;
    // Whether the view is reading the rest of the result for its footer.
    bool readingRest() const;
    // Rows read per step of the reading, and the time a slice of the
    // reading may take before the event loop runs again.
    static constexpr int kReadStep = 64;
    static constexpr int kReadSliceMs = 8;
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
    // Adds the rows read since the last call to the summaries.
    void addReadRows() const;
    bool wantsEveryRow() const;
    void startReading();
    void readSlice();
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
    // The summaries as rows arrive, per display column (field -1: none).
    struct RunningSummary {
        TcxSummaryKind kind = TcxSummaryKind::skNone;
        int field = -1;
        double sum = 0;
    };
    mutable std::vector<RunningSummary> m_running;
    mutable bool m_runningBound = false;
    mutable int m_summed = 0;  // rows of the result added to m_running
    QTimer* m_reader = nullptr;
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

}  // namespace grid
