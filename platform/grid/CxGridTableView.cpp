/*
 * Builds the suite's table view from a group-by label, the grid site, a footer row and an outer
 * horizontal scroll bar stacked in one column, and connects their signals to the view's hooks and
 * layout. Columns are kept in declaration order in m_columns and rebuilt into display order in
 * m_order whenever a column or band changes; an index into m_order is also the model column and
 * the header's logical section. Widths flow through rebuildColumns and then applyAutoWidth or
 * applyFillWidth, and m_layingOut keeps widths the code sets from being stored as user widths.
 * Footer summaries grow from the fetched rows in addReadRows, fed by a single-shot timer that
 * reads the rest of the result in short slices.
 */
#include "CxGridTableView.h"

#include "CxCellPainter.h"
#include "CxGridSite.h"
#include "CxGridTexts.h"
#include "FooterRow.h"

#include "gui/Application.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace grid {

namespace {
// Width the suite gives a column declared without one.
constexpr int kDefaultWidth = 64;
}  // namespace

TcxGridDBTableView::TcxGridDBTableView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_groupBox = new QLabel(suiteText(kGroupByBoxText, kGroupByBoxBuiltIn), this);
    m_groupBox->setAutoFillBackground(true);
    m_groupBox->setContentsMargins(8, 8, 8, 8);
    m_site = new CxGridSite(this);
    m_site->setItemDelegate(new CxCellPainter(*this, m_site));
    m_site->verticalHeader()->setVisible(false);
    m_footer = new FooterRow(m_site->header(), this);
    m_footer->setVisible(false);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_hbar->setVisible(false);
    layout->addWidget(m_groupBox);
    layout->addWidget(m_site, 1);
    layout->addWidget(m_footer);
    layout->addWidget(m_hbar);
    setFocusProxy(m_site);

    // The footer sits between the rows and the horizontal scroll bar, so the
    // table's own bar is replaced by one under the footer.
    QScrollBar* inner = m_site->horizontalScrollBar();
    // The outer bar copies the inner bar's range and steps and appears only when there is
    // something to scroll; values sync both ways, and the loop ends because setValue with an
    // unchanged value emits nothing.
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        m_hbar->setRange(min, max);
        m_hbar->setPageStep(inner->pageStep());
        m_hbar->setSingleStep(inner->singleStep());
        m_hbar->setVisible(max > min);
    });
    connect(inner, &QScrollBar::valueChanged, m_hbar, &QScrollBar::setValue);
    connect(m_hbar, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    // The footer asks by logical section, which is the model column, which is the index into
    // m_order.
    m_footer->textOf = [this](int logical) { return shownFooterText(columnAt(logical)); };
    m_reader = new QTimer(this);
    // With interval 0 the timeout fires once pending events are handled, so each slice of reading
    // runs between user input and painting.
    m_reader->setSingleShot(true);
    m_reader->setInterval(0);
    connect(m_reader, &QTimer::timeout, this, [this] { readSlice(); });
    m_footer->alignmentOf = [this](int logical) -> Qt::Alignment {
        const TcxGridColumn* c = columnAt(logical);
        // A column's own alignment wins; otherwise, or for a section without a column, the footer
        // aligns right.
        return c && c->def().Alignment ? c->def().Alignment : Qt::Alignment(Qt::AlignRight);
    };

    CxGridHeader* header = m_site->header();
    connect(header, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (OnColumnHeaderClick)
            gui::LibraryApplication::instance().guard(this, [&] { OnColumnHeaderClick(columnAt(logical)); });
    });
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        // A width the user gave is kept for the next layout.
        TcxGridColumn* c = columnAt(logical);
        // Only a drag by the user is stored: widths set while laying out are excluded, and so are
        // auto width, the fill column (whose width follows the others), hidden columns and zero
        // sizes. The fill column is then refitted to the new remainder.
        if (!m_layingOut && !m_autoWidth && c && c != m_fillColumn && size > 0 && !m_site->isColumnHidden(logical)) {
            c->storeWidth(size);
            applyFillWidth();
        }
    });
    m_site->OnDblClick = [this] {
        if (OnDblClick)
            gui::LibraryApplication::instance().guard(this, [&] { OnDblClick(); });
    };
    m_site->onCellPressed = [this](const QModelIndex& index) { toggleCheck(index); };
    m_site->onKey = [this](QKeyEvent* event) {
        if (!OnKeyDown)
            return false;
        // The hook gets a copy of the key by reference; if it sets the copy to 0, the site stops
        // the key. If the hook throws, the key keeps its value and passes on.
        int key = event->key();
        gui::LibraryApplication::instance().guard(this, [&] { OnKeyDown(key, event->modifiers()); });
        return key == 0;
    };
    m_site->onResized = [this] { applyAutoWidth(); };

    QueryModel& model = m_site->model();
    // After a reset the summaries start over and reading restarts; minimum widths are enforced
    // with m_layingOut set so they are not kept as user widths.
    connect(&model, &QAbstractItemModel::modelReset, this, [this] {
        invalidateSummaries();
        startReading();
        m_layingOut = true;
        for (int i = 0; i < int(m_order.size()); ++i)
            if (m_order[i]->minWidth() > 0 && m_site->columnWidth(i) < m_order[i]->minWidth())
                m_site->setColumnWidth(i, m_order[i]->minWidth());
        m_layingOut = false;
        applyAutoWidth();
    });
    // Any change of data drops the sums, so the next addReadRows adds every row again from row 0.
    connect(&model, &QAbstractItemModel::dataChanged, this, [this] { invalidateSummaries(); });
    applyStyles();
}

TcxGridDBTableView::~TcxGridDBTableView() = default;

void TcxGridDBTableView::setDataSet(db::Query* query)
{
    m_site->setDataSet(query);
}

db::Query* TcxGridDBTableView::dataSet() const
{
    return m_site->dataSet();
}

TcxGridColumn* TcxGridDBTableView::addColumn(const TcxColumnDef& def)
{
    auto* c = new TcxGridColumn(def, this);  // owned by the view
    m_columns.push_back(c);
    // Any change to one column rebuilds all of them, order and widths included.
    connect(c, &TcxGridColumn::changed, this, [this] { rebuildColumns(); });
    rebuildColumns();
    return c;
}

TcxGridColumn* TcxGridDBTableView::column(int index) const
{
    return index >= 0 && index < int(m_columns.size()) ? m_columns[index] : nullptr;
}

TcxGridColumn* TcxGridDBTableView::columnByName(const QString& name) const
{
    for (TcxGridColumn* c : m_columns)
        if (c->objectName() == name)
            return c;
    return nullptr;
}

TcxGridColumn* TcxGridDBTableView::columnAt(int modelColumn) const
{
    return modelColumn >= 0 && modelColumn < int(m_order.size()) ? m_order[modelColumn] : nullptr;
}

CxGridHeader* TcxGridDBTableView::header() const
{
    return m_site->header();
}

void TcxGridDBTableView::rebuildColumns()
{
    m_order = m_columns;
    if (!m_bandCaptions.isEmpty()) {
        const int bands = int(m_bandCaptions.size());
        // A stable sort by band keeps declaration order within a band; a band index outside the
        // list sorts after all bands. With 2 bands and columns in bands 1, -1, 0, the order is
        // band 0, band 1, then the -1 column.
        std::stable_sort(m_order.begin(), m_order.end(), [bands](const TcxGridColumn* a, const TcxGridColumn* b) {
            const auto key = [bands](const TcxGridColumn* c) {
                return c->bandIndex() >= 0 && c->bandIndex() < bands ? c->bandIndex() : bands;
            };
            return key(a) < key(b);
        });
    }
    QList<FieldColumn> fields;
    std::vector<int> bandOf;
    QStringList captions;
    for (const TcxGridColumn* c : m_order) {
        const TcxColumnDef& d = c->def();
        // A declared width is raised to the minimum, so Width 30 with minimum 50 gives 50; a
        // negative width means 64, without the minimum.
        const int width = d.Width >= 0 ? std::max(d.Width, c->minWidth()) : kDefaultWidth;
        fields.append(
            FieldColumn{d.FieldName, d.Caption, d.DisplayFormat, width, d.Visible, d.Alignment, d.HeaderAlignment});
        // Without bands every section gets -1, so the header draws no band row.
        bandOf.push_back(m_bandCaptions.isEmpty() ? -1 : c->bandIndex());
        captions << d.Caption;
    }
    m_site->header()->setSections(captions, bandOf, m_bandCaptions);
    m_layingOut = true;
    // A model reset inside setColumns runs the modelReset handler before m_layingOut is cleared
    // here.
    m_site->setColumns(fields);  // resets the model, which applies widths and visibility
    m_layingOut = false;
    applyAutoWidth();
}

void TcxGridDBTableView::setFooterVisible(bool on)
{
    m_footer->setVisible(on);
    // Showing the footer may start reading the rest; hiding it leaves the timer running, but the
    // next slice sees that no rows are wanted and stops.
    startReading();
}

bool TcxGridDBTableView::footerVisible() const
{
    // isHidden rather than isVisible, so the answer does not depend on whether the view itself is
    // on screen.
    return !m_footer->isHidden();
}

void TcxGridDBTableView::setGroupByBoxVisible(bool on)
{
    m_groupBox->setVisible(on);
}

bool TcxGridDBTableView::groupByBoxVisible() const
{
    return !m_groupBox->isHidden();
}

void TcxGridDBTableView::setIndicatorVisible(bool on)
{
    m_site->verticalHeader()->setVisible(on);
}

void TcxGridDBTableView::setHeaderAutoHeight(bool on)
{
    m_site->header()->setAutoHeight(on);
}

void TcxGridDBTableView::setColumnAutoWidth(bool on)
{
    m_autoWidth = on;
    if (on)
        applyAutoWidth();
    else
        rebuildColumns();  // back to the kept widths
}

void TcxGridDBTableView::setFillColumn(TcxGridColumn* column)
{
    m_fillColumn = column;
    applyAutoWidth();
}

void TcxGridDBTableView::applyAutoWidth()
{
    if (m_layingOut)
        return;
    if (!m_autoWidth) {
        applyFillWidth();
        return;
    }
    const int available = m_site->viewport()->width();
    std::vector<int> shown;
    long long total = 0;
    int fixed = 0;
    // Each visible column weighs its stored width, or 64 when it has none.
    for (int i = 0; i < int(m_order.size()); ++i) {
        if (m_site->isColumnHidden(i))
            continue;
        shown.push_back(i);
        total += m_order[i]->width() > 0 ? m_order[i]->width() : kDefaultWidth;
        fixed += m_order[i]->minWidth();
    }
    if (shown.empty() || available <= 0)
        return;
    m_layingOut = true;
    int used = 0;
    for (size_t k = 0; k < shown.size(); ++k) {
        const TcxGridColumn* c = m_order[shown[k]];
        const int weight = c->width() > 0 ? c->width() : kDefaultWidth;
        // Each column gets its share of the available width, and the last takes what is left. With
        // 300 pixels and weights 100 and 200 (total 300), the first gets 100 and the last 300 -
        // 100 = 200.
        int w = k + 1 == shown.size() ? available - used : int(available * weight / total);
        // Minimums and an 8-pixel floor can push the sum past the available width, and then the
        // horizontal bar appears.
        w = std::max({w, c->minWidth(), 8});
        m_site->setColumnWidth(shown[k], w);
        used += w;
    }
    m_layingOut = false;
}

void TcxGridDBTableView::applyFillWidth()
{
    // Nothing happens when there is no fill column, it is not among the columns, or it is hidden.
    const auto it = std::find(m_order.begin(), m_order.end(), m_fillColumn);
    if (it == m_order.end())
        return;
    const int fill = int(it - m_order.begin());
    if (m_site->isColumnHidden(fill))
        return;
    int others = 0;
    for (int i = 0; i < int(m_order.size()); ++i)
        if (i != fill && !m_site->isColumnHidden(i))
            others += m_site->columnWidth(i);
    // With a 500-pixel viewport and 350 pixels of other visible columns, the fill column gets 150;
    // with 520 pixels of others it falls back to its minimum, or 8.
    const int width = std::max({m_site->viewport()->width() - others, m_fillColumn->minWidth(), 8});
    m_layingOut = true;
    m_site->setColumnWidth(fill, width);
    m_layingOut = false;
}

void TcxGridDBTableView::ApplyBestFit()
{
    const QFontMetrics cellFm(m_styles.Content.Font ? *m_styles.Content.Font : m_site->font());
    const QFontMetrics headFm(m_styles.Header.Font ? *m_styles.Header.Font : m_site->header()->font());
    const QFontMetrics footFm(m_footer->font());
    const QueryModel& model = m_site->model();
    // Only rows the model already has are measured, at most kBestFitRows of them.
    const int rows = std::min(model.rowCount(), kBestFitRows);
    m_layingOut = true;
    for (int i = 0; i < int(m_order.size()); ++i) {
        TcxGridColumn* c = m_order[i];
        if (!c->visible())
            continue;
        int w = headFm.horizontalAdvance(c->caption()) + 16;
        if (footerVisible())
            w = std::max(w, footFm.horizontalAdvance(footerText(c)) + 16);
        if (c->isCheckBox())
            w = std::max(w, 24);
        else
            for (int r = 0; r < rows; ++r)
                w = std::max(w,
                             cellFm.horizontalAdvance(model.data(model.index(r, i), Qt::DisplayRole).toString()) + 10);
        w = std::max(w, c->minWidth());
        // The width is kept for later layouts; m_layingOut stops sectionResized from storing it a
        // second time.
        c->storeWidth(w);
        m_site->setColumnWidth(i, w);
    }
    m_layingOut = false;
}

void TcxGridDBTableView::setStyles(const TcxGridTableViewStyles& styles)
{
    m_styles = styles;
    applyStyles();
}

void TcxGridDBTableView::applyStyles()
{
    // The content font falls back to the view's font, and it in turn becomes the fallback for the
    // header and the footer; rows are 4 pixels taller than that font.
    const QFont content = m_styles.Content.Font ? *m_styles.Content.Font : font();
    m_site->setFont(content);
    m_site->verticalHeader()->setDefaultSectionSize(QFontMetrics(content).height() + 4);
    m_site->header()->setFont(m_styles.Header.Font ? *m_styles.Header.Font : content);
    m_site->header()->setHeaderStyles(m_styles.Header, m_styles.BandHeader);
    TcxStyle footer = m_styles.Footer;
    if (!footer.Font)
        footer.Font = content;
    m_footer->setFooterStyle(footer);

    QPalette box = m_groupBox->palette();
    // Only valid colours are applied, so unset ones keep the current palette.
    if (m_styles.GroupByBox.Color.isValid())
        box.setColor(QPalette::Window, m_styles.GroupByBox.Color);
    if (m_styles.GroupByBox.TextColor.isValid())
        box.setColor(QPalette::WindowText, m_styles.GroupByBox.TextColor);
    m_groupBox->setPalette(box);
    if (m_styles.GroupByBox.Font)
        m_groupBox->setFont(*m_styles.GroupByBox.Font);

    QPalette indicator = m_site->verticalHeader()->palette();
    if (m_styles.Indicator.Color.isValid())
        indicator.setColor(QPalette::Button, m_styles.Indicator.Color);
    m_site->verticalHeader()->setPalette(indicator);
    m_site->viewport()->update();
}

QString TcxGridDBTableView::DisplayText(int row, const TcxGridColumn* column) const
{
    const auto it = std::find(m_order.begin(), m_order.end(), column);
    db::Query* q = dataSet();
    if (it == m_order.end() || !q || !q->active() || row < 0)
        return {};
    const int c = int(it - m_order.begin());
    // The display column is mapped to the query's field; a column bound to no field gives an empty
    // text.
    const int fi = m_site->model().fieldIndex(c);
    return fi < 0 ? QString() : m_site->model().displayText(c, q->valueAt(row, fi));
}

void TcxGridDBTableView::invalidateSummaries()
{
    m_running.clear();
    m_runningBound = false;
    m_summed = 0;
    m_footer->update();
}

void TcxGridDBTableView::addReadRows() const
{
    db::Query* q = dataSet();
    if (!q || !q->active())
        return;
    if (!m_runningBound) {
        // Binding happens once per invalidation: each display column with a summary looks up its
        // summary field by name, and a name not found leaves field -1, so that column has no
        // value.
        m_running.assign(m_order.size(), {});
        for (size_t i = 0; i < m_order.size(); ++i) {
            const TcxGridColumn* c = m_order[i];
            if (c->summaryKind() == TcxSummaryKind::skNone)
                continue;
            if (const db::Field* f = q->findField(c->summaryFieldName()))
                m_running[i] = {c->summaryKind(), f->index(), 0};
        }
        m_runningBound = true;
        m_summed = 0;
    }
    // Row by row in the result's order, as a sum over the whole result
    // would add them: nulls skipped, texts read as numbers.
    const int read = q->fetchedCount();
    // m_summed only advances, so each fetched row is added once: with 100 rows summed and 164 now
    // fetched, rows 100 to 163 are added. Only sums accumulate here; counts come from
    // fetchedCount.
    for (; m_summed < read; ++m_summed)
        for (RunningSummary& r : m_running)
            if (r.kind == TcxSummaryKind::skSum && r.field >= 0) {
                const QVariant v = q->valueAt(m_summed, r.field);
                if (!v.isNull())
                    r.sum += v.toDouble();
            }
}

std::optional<double> TcxGridDBTableView::footerValue(const TcxGridColumn* column) const
{
    const auto it = std::find(m_order.begin(), m_order.end(), column);
    db::Query* q = dataSet();
    if (it == m_order.end() || !q || !q->active() || column->summaryKind() == TcxSummaryKind::skNone)
        return std::nullopt;
    // Because of this call, footerValue may block while the rest of the result is read, unlike
    // shownFooterText.
    q->recordCount();  // every row
    addReadRows();
    const RunningSummary& r = m_running[size_t(it - m_order.begin())];
    if (r.field < 0)
        return std::nullopt;
    // A count is the number of fetched rows, nulls included, and not the number of non-null
    // values.
    return r.kind == TcxSummaryKind::skCount ? double(q->fetchedCount()) : r.sum;
}

QString TcxGridDBTableView::footerText(const TcxGridColumn* column) const
{
    const std::optional<double> v = column ? footerValue(column) : std::nullopt;
    return v ? summaryText(column->summaryFormat(), *v) : QString();
}

QString TcxGridDBTableView::shownFooterText(const TcxGridColumn* column) const
{
    db::Query* q = dataSet();
    if (!column || column->summaryKind() == TcxSummaryKind::skNone || !q || !q->active())
        return {};
    // While rows are still missing, nothing is forced: what has arrived is added, and "…" is shown
    // only when the summary field was found.
    if (!q->fetchedAll()) {
        addReadRows();
        const auto it = std::find(m_order.begin(), m_order.end(), column);
        const bool known = it != m_order.end() && m_running[size_t(it - m_order.begin())].field >= 0;
        return known ? QStringLiteral(u"…") : QString();
    }
    return footerText(column);
}

bool TcxGridDBTableView::readingRest() const
{
    return m_reader->isActive();
}

bool TcxGridDBTableView::wantsEveryRow() const
{
    db::Query* q = dataSet();
    // No reading happens for a hidden footer, a closed query, a result already complete, or a
    // unidirectional query.
    if (!footerVisible() || !q || !q->active() || q->fetchedAll() || q->uniDirectional())
        return false;
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [](const TcxGridColumn* c) { return c->summaryKind() != TcxSummaryKind::skNone; });
}

void TcxGridDBTableView::startReading()
{
    // A running timer is never started a second time.
    if (m_reader->isActive() || !wantsEveryRow())
        return;
    m_site->viewport()->setCursor(Qt::BusyCursor);
    m_reader->start();
}

void TcxGridDBTableView::readSlice()
{
    bool failed = false;
    if (wantsEveryRow()) {
        db::Query* q = dataSet();
        // A false result from the guard counts as a failed read.
        failed = !gui::LibraryApplication::instance().guard(this, [&] {
            // The rows wait for the view to ask for them, or for the last
            // slice: the view is laid out and repainted once, not per slice.
            m_site->model().readAhead([&] {
                QElapsedTimer slice;
                slice.start();
                // A slice fetches kReadStep rows at a time, at least once, until the result is
                // complete or kReadSliceMs have passed; if 64 rows take 1 ms, one slice reads
                // about 512 rows.
                do
                    q->fetchMore(kReadStep);
                while (!q->fetchedAll() && slice.elapsed() < kReadSliceMs);
            });
            addReadRows();
        });
    }
    // A failed read is not retried: the footer keeps "…" until a new search.
    if (!failed && wantsEveryRow()) {
        // While rows are still wanted, the timer is armed for the next slice, and it fires only
        // after pending events are handled.
        m_reader->start();
        return;
    }
    // At the end the model shows the rows it held back, the busy cursor goes and the footer
    // repaints with exact values, or blanks after a failure.
    m_site->model().showFetched();
    m_site->viewport()->unsetCursor();
    m_footer->update();
}

int TcxGridDBTableView::focusedRow() const
{
    db::Query* q = dataSet();
    return q && q->active() ? q->recNo() : -1;
}

void TcxGridDBTableView::toggleCheck(const QModelIndex& index)
{
    TcxGridColumn* c = columnAt(index.column());
    db::Query* q = dataSet();
    // A toggle needs editing on, an editable check-box column and an open query with cached
    // updates.
    if (!m_editing || !c || !c->isCheckBox() || !c->editable() || !q || !q->active() || !q->cachedUpdates())
        return;
    gui::LibraryApplication::instance().guard(this, [&] {
        // The pressed row becomes current first, so the field read below is that record's.
        q->setRecNo(index.row());
        db::Field& f = q->fieldByName(c->fieldName());
        // The comparison is by text, so any value other than the checked one becomes checked; for
        // integer and float fields the text is converted, and a non-numeric text becomes 0.
        const QString next = f.value().toString() == c->checkedValue() ? c->uncheckedValue() : c->checkedValue();
        QVariant value(next);
        if (f.dataType() == db::DataType::Integer)
            value = next.toLongLong();
        else if (f.dataType() == db::DataType::Float)
            value = next.toDouble();
        q->edit();
        f.setValue(value);
        q->post();
    });
}

spreadsheet::Sheet TcxGridDBTableView::toSheet() const
{
    spreadsheet::Sheet sheet = QueryTableSource(m_site->model()).toSheet();
    // The source puts the field name under a column without caption; the
    // suite exports the caption as the header shows it.
    int k = 0;
    // k counts only the visible display columns that have a field, and each of them gives its
    // caption to the next sheet column.
    for (int i = 0; i < int(m_order.size()) && k < sheet.columns.size(); ++i)
        if (m_order[i]->visible() && m_site->model().fieldIndex(i) >= 0)
            sheet.columns[k++].caption = m_order[i]->caption();
    return sheet;
}

// ---------------------------------------------------------------- banded view

TcxGridDBBandedTableView::TcxGridDBBandedTableView(QWidget* parent) : TcxGridDBTableView(parent) {}

int TcxGridDBBandedTableView::addBand(const QString& caption)
{
    m_bandCaptions.append(caption);
    // The new band is last, so its index is the old band count.
    rebuildColumns();
    return int(m_bandCaptions.size()) - 1;
}

void TcxGridDBBandedTableView::setBandCaption(int band, const QString& caption)
{
    // A band index out of range is ignored.
    if (band < 0 || band >= m_bandCaptions.size())
        return;
    m_bandCaptions[band] = caption;
    rebuildColumns();
}

QRect TcxGridDBBandedTableView::bandRect(int band) const
{
    return header()->bandRect(band);
}

}  // namespace grid
