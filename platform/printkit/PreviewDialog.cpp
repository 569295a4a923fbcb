/*
 * Shows a document's pages in a modal dialog. PageView paints one page through paintPage at a
 * zoom-scaled resolution, and PreviewDialog surrounds it with navigation buttons, a zoom list,
 * queue choice and status lines. The view keeps a reference to m_shown, the dialog's copy of the
 * document as the chosen queue's alignment places it. applyAlignment rebuilds that copy, then
 * re-sizes the view and calls showPage so the index and buttons stay consistent. Printing, saving
 * an alignment, the test page and running modal dialogs are left to callbacks supplied by the
 * caller.
 */
#include "PreviewDialog.h"

#include "FormAlignmentDialog.h"
#include "PagePainter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace printkit {

namespace {

// Added on every side in updateSize and used as the painter's origin in paintEvent, so the paper
// sits inside a grey margin that also holds the 4-pixel shadow.
constexpr int framePixels = 16;  // grey border around the paper
// The constructor looks up 100 in this list to select it, so 100 must stay one of the steps;
// setZoomPercent snaps other values to the nearest entry.
constexpr std::array<int, 7> zoomSteps{50, 75, 100, 125, 150, 200, 300};
// Painted when the document has no pages, so the preview still shows one empty form; at namespace
// scope it outlives every paint call that references it.
const Page blankPage;

}  // namespace

PageView::PageView(const Document& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("paginaPreview"));
    updateSize();
}

double PageView::dotsPerInch() const
{
    // 96 device pixels per inch at 100%, so 150% gives 144 and 50% gives 48.
    return 96.0 * m_zoom / 100.0;
}

void PageView::updateSize()
{
    // The widget's fixed size is the form in pixels rounded up plus the frame on both sides; for
    // example, a form 9.5 inches wide at 100% gives 912 + 32 = 944 pixels, and the scroll area
    // scrolls over that size.
    const FormGeometry g = formGeometry(m_document.format);
    const double dpi = dotsPerInch();
    setFixedSize(int(std::ceil(g.width * dpi)) + 2 * framePixels,
                 int(std::ceil(g.height * dpi)) + 2 * framePixels);
    update();
}

void PageView::setPageIndex(int index)
{
    // With no pages, last is 0 rather than -1, so the clamp range is never empty and the index
    // stays 0.
    const int last = std::max(0, int(m_document.pages.size()) - 1);
    m_index = std::clamp(index, 0, last);
    update();
}

void PageView::setZoomPercent(int percent)
{
    // The range 10 to 800 is wider than the combo's steps, so direct calls can set zooms the list
    // does not offer.
    m_zoom = std::clamp(percent, 10, 800);
    updateSize();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The grey fill covers the frame, the shadow is offset 4 pixels down and right, and paintPage
    // then draws the paper over it after the origin moves to the frame's corner.
    p.fillRect(rect(), QColor(0x80, 0x80, 0x88));
    const FormGeometry g = formGeometry(m_document.format);
    const double dpi = dotsPerInch();
    p.fillRect(QRectF(framePixels + 4, framePixels + 4, g.width * dpi, g.height * dpi),
               QColor(0x50, 0x50, 0x58));  // shadow
    p.translate(framePixels, framePixels);
    // m_index was clamped by setPageIndex against the same document, so indexing is in range
    // whenever pages exist.
    const Page& page = m_document.pages.empty() ? blankPage : m_document.pages[size_t(m_index)];
    // WholeForm adds the paper, feed holes and perforations, and m_accents makes the characters
    // those the printer would print.
    paintPage(p, page, m_document.format, dpi, PaperDrawing::WholeForm, m_accents);
}

void PageView::setAccents(Accents accents)
{
    m_accents = accents;
    update();
}

// m_shown starts as an unaligned copy, so the pages appear as given until setPrinterChoice applies
// a queue's alignment.
PreviewDialog::PreviewDialog(const Document& document, PrintButton printButton,
                             std::function<void()> print, QWidget* parent)
    : QDialog(parent), m_document(document), m_shown(document), m_print(std::move(print))
{
    setObjectName(QStringLiteral("previewRelatorio"));
    setWindowTitle(document.title.isEmpty() ? QStringLiteral("Visualização")
                                            : QStringLiteral("Visualização - %1").arg(document.title));
    setModal(true);

    // autoDefault is off for every button, so pressing Enter does not trigger whichever button has
    // focus.
    auto button = [this](const QString& text, const char* name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        return b;
    };
    m_first = button(QStringLiteral("|<"), "botaoPrimeira");
    m_first->setToolTip(QStringLiteral("Primeira página"));
    m_previous = button(QStringLiteral("<"), "botaoAnterior");
    m_previous->setToolTip(QStringLiteral("Página anterior"));
    m_next = button(QStringLiteral(">"), "botaoProxima");
    m_next->setToolTip(QStringLiteral("Próxima página"));
    m_last = button(QStringLiteral(">|"), "botaoUltima");
    m_last->setToolTip(QStringLiteral("Última página"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("rotuloPagina"));

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("comboZoom"));
    for (const int z : zoomSteps)
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z);

    // The queue combo, the adjust and test-page buttons and the warning label stay hidden until
    // setPrinterChoice shows the ones its choice supports.
    m_queue = new QComboBox(this);
    m_queue->setObjectName(QStringLiteral("comboImpressora"));
    m_queue->setToolTip(QStringLiteral("Fila de impressão"));
    m_queue->setVisible(false);
    m_adjust = button(QStringLiteral("Ajustar formulário"), "botaoAjustar");
    m_adjust->setVisible(false);
    m_testPage = button(QStringLiteral("Página de teste"), "botaoPaginaTeste");
    m_testPage->setVisible(false);
    m_warningLabel = new QLabel(this);
    m_warningLabel->setObjectName(QStringLiteral("rotuloAvisos"));
    m_warningLabel->setStyleSheet(QStringLiteral("color: #a04000;"));
    m_warningLabel->setVisible(false);

    m_spoolerLabel = new QLabel(this);
    m_spoolerLabel->setObjectName(QStringLiteral("rotuloServicoImpressao"));
    m_spoolerLabel->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_spoolerLabel->setWordWrap(true);
    m_spoolerLabel->setVisible(false);

    // Disabled keeps the button visible but greyed; only Hidden removes it.
    auto* printButtonWidget = button(QStringLiteral("Imprimir"), "botaoImprimir");
    m_printButton = printButtonWidget;
    printButtonWidget->setEnabled(printButton == PrintButton::Enabled);
    printButtonWidget->setVisible(printButton != PrintButton::Hidden);
    auto* closeButton = button(QStringLiteral("Fechar"), "botaoFechar");

    auto* bar = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(m_first), static_cast<QWidget*>(m_previous),
                       static_cast<QWidget*>(m_pageLabel), static_cast<QWidget*>(m_next),
                       static_cast<QWidget*>(m_last)})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    bar->addWidget(m_zoom);
    bar->addStretch();
    bar->addWidget(m_warningLabel);
    bar->addWidget(m_adjust);
    bar->addWidget(m_testPage);
    bar->addWidget(m_queue);
    bar->addWidget(printButtonWidget);
    bar->addWidget(closeButton);

    // The view draws m_shown, so a new alignment shows up without building another view.
    m_view = new PageView(m_shown, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("rolagemPreview"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_spoolerLabel);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_view->pageIndex() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_view->pageIndex() + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // Each combo item carries its percent as item data, which becomes the view's zoom.
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_view->setZoomPercent(m_zoom->itemData(i).toInt()); });
    connect(printButtonWidget, &QPushButton::clicked, this, [this] {
        if (m_print)
            m_print();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Picking another queue redraws the pages with that queue's alignment.
    connect(m_queue, &QComboBox::currentIndexChanged, this, [this] { applyAlignment(); });
    connect(m_adjust, &QPushButton::clicked, this, [this] { adjustForm(); });
    connect(m_testPage, &QPushButton::clicked, this, [this] {
        if (m_choice.printTestPage)
            m_choice.printTestPage(selectedQueue());
    });
    // The keys click the buttons rather than calling showPage, so at the first or last page the
    // disabled button ignores them.
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, m_next, &QPushButton::click);
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pageUp, &QShortcut::activated, m_previous, &QPushButton::click);

    // Selecting the 100% entry emits currentIndexChanged, which sets the zoom; the direct call
    // that follows sets it even if no change signal fires.
    m_zoom->setCurrentIndex(int(std::find(zoomSteps.begin(), zoomSteps.end(), 100) - zoomSteps.begin()));
    m_view->setZoomPercent(100);
    showPage(0);
    resize(1000, 720);
}

void PreviewDialog::setAccents(Accents accents)
{
    m_view->setAccents(accents);
}

void PreviewDialog::setPrinterChoice(PrinterChoice choice)
{
    m_choice = std::move(choice);
    // Blocking the combo's signals keeps clear and each addItem from calling applyAlignment; it
    // runs once at the end.
    const QSignalBlocker block(m_queue);
    m_queue->clear();
    int selected = -1;  // none: Imprimir goes to the default queue
    for (const PrinterQueue& q : m_choice.queues) {
        QStringList state;
        if (q.isDefault)
            state << QStringLiteral(u"padrão");
        if (q.stopped)
            state << QStringLiteral(u"parada");
        if (!q.accepting)
            state << QStringLiteral(u"não aceita trabalhos");
        // The visible text carries the state, for example "lp1 (padrão, parada)", while the item
        // data holds the bare name that selectedQueue returns.
        m_queue->addItem(state.isEmpty() ? q.name
                                         : QStringLiteral("%1 (%2)").arg(q.name, state.join(QStringLiteral(", "))),
                         q.name);
        m_queue->setItemData(m_queue->count() - 1, q.stateMessage, Qt::ToolTipRole);
        if (q.name == m_choice.preselected)
            selected = m_queue->count() - 1;
    }
    // Index -1 clears the selection that the first addItem made, so with no matching preselected
    // name selectedQueue is empty.
    m_queue->setCurrentIndex(selected);
    m_queue->setVisible(true);
    m_queue->setEnabled(m_queue->count() > 0);
    m_adjust->setVisible(bool(m_choice.saveAlignment));
    m_adjust->setEnabled(m_queue->count() > 0);
    m_testPage->setVisible(bool(m_choice.printTestPage));
    // An empty unavailable text means the spooler answered; otherwise its reason is shown in red
    // and both the test page and Imprimir are turned off.
    const bool spooler = m_choice.unavailable.isEmpty();
    m_spoolerLabel->setText(m_choice.unavailable);
    m_spoolerLabel->setVisible(!spooler);
    m_testPage->setEnabled(spooler);
    if (!spooler)
        m_printButton->setEnabled(false);
    applyAlignment();
}

void PreviewDialog::setStatus(const QString& text)
{
    // Clears the red style set for spooler errors; the label is shared, so a status replaces any
    // spooler message and an empty text hides it.
    m_spoolerLabel->setStyleSheet(QString());
    m_spoolerLabel->setText(text);
    m_spoolerLabel->setVisible(!text.isEmpty());
}

QString PreviewDialog::status() const
{
    return m_spoolerLabel->text();
}

QString PreviewDialog::selectedQueue() const
{
    // currentData is the bare queue name stored by setPrinterChoice, not the displayed text with
    // its state.
    return m_queue->currentIndex() >= 0 ? m_queue->currentData().toString() : QString();
}

void PreviewDialog::applyAlignment()
{
    const QString queue = selectedQueue();
    // The alignment callback runs only when it is set and a queue is chosen; otherwise a default
    // FormAlignment is applied.
    const FormAlignment a = m_choice.alignment && !queue.isEmpty() ? m_choice.alignment(queue) : FormAlignment();
    AlignedDocument aligned = alignDocument(m_document, a);
    // Move-assigning into the same m_shown object keeps the view's reference valid, so it sees the
    // new pages without rebinding.
    m_shown = std::move(aligned.document);
    m_warnings = aligned.warnings;
    m_warningLabel->setText(QStringLiteral(u"%1 texto(s) cortado(s) pelo ajuste do formulário").arg(m_warnings.size()));
    m_warningLabel->setToolTip(m_warnings.join(u'\n'));
    m_warningLabel->setVisible(!m_warnings.isEmpty());
    m_view->setZoomPercent(m_view->zoomPercent());  // the form length may have changed
    // Re-clamps the current index against the new pages and refreshes the label and buttons.
    showPage(m_view->pageIndex());
}

void PreviewDialog::adjustForm()
{
    const QString queue = selectedQueue();
    if (queue.isEmpty() || !m_choice.saveAlignment)
        return;
    // m_choice.alignment is called here without a check, so a choice that sets saveAlignment must
    // also set alignment; the dialog edits the unaligned document at the current page.
    FormAlignmentDialog dialog(m_document, m_view->pageIndex(), m_choice.alignment(queue),
                               QStringLiteral(u"Fila %1").arg(queue), this);
    const int result = m_choice.runModal ? m_choice.runModal(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    QString error;
    // On a failed save a warning is shown, and the pages are still re-aligned with whatever the
    // alignment callback now returns.
    if (!m_choice.saveAlignment(queue, dialog.alignment(), &error)) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral(u"Não foi possível guardar o ajuste do formulário: %1").arg(error),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("caixaAviso"));
        if (m_choice.runModal)
            m_choice.runModal(box);
        else
            box.exec();
    }
    applyAlignment();
}

int PreviewDialog::pageCount() const
{
    // At least 1, which matches the blank page shown for an empty document.
    return std::max(1, int(m_document.pages.size()));
}

int PreviewDialog::currentPage() const
{
    return m_view->pageIndex() + 1;
}

void PreviewDialog::setCurrentPage(int page)
{
    showPage(page - 1);
}

void PreviewDialog::setZoomPercent(int percent)
{
    // Picks the closest step; because the comparison is strict, a tie keeps the lower step, so 175
    // gives 150. Setting the combo then changes the view through its signal.
    int best = 0;
    for (int i = 1; i < int(zoomSteps.size()); ++i)
        if (std::abs(zoomSteps[size_t(i)] - percent) < std::abs(zoomSteps[size_t(best)] - percent))
            best = i;
    m_zoom->setCurrentIndex(best);
}

void PreviewDialog::showPage(int index)
{
    // The view clamps first, and the label and buttons follow the clamped index: with 3 pages,
    // showPage(5) shows "Página 3 de 3" with next and last disabled.
    m_view->setPageIndex(index);
    const int shown = m_view->pageIndex();
    const int count = pageCount();
    m_pageLabel->setText(QStringLiteral("Página %1 de %2").arg(shown + 1).arg(count));
    m_first->setEnabled(shown > 0);
    m_previous->setEnabled(shown > 0);
    m_next->setEnabled(shown < count - 1);
    m_last->setEnabled(shown < count - 1);
}

}  // namespace printkit
