#include "PreviewDialog.h"

#include "PagePainter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace printkit {

namespace {

constexpr int framePixels = 16;  // grey border around the paper
constexpr std::array<int, 7> zoomSteps{50, 75, 100, 125, 150, 200, 300};
const Page blankPage;

}  // namespace

PageView::PageView(const Document& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("paginaPreview"));
    updateSize();
}

double PageView::dotsPerInch() const
{
    return 96.0 * m_zoom / 100.0;
}

void PageView::updateSize()
{
    const FormGeometry g = formGeometry(m_document.format);
    const double dpi = dotsPerInch();
    setFixedSize(int(std::ceil(g.width * dpi)) + 2 * framePixels,
                 int(std::ceil(g.height * dpi)) + 2 * framePixels);
    update();
}

void PageView::setPageIndex(int index)
{
    const int last = std::max(0, int(m_document.pages.size()) - 1);
    m_index = std::clamp(index, 0, last);
    update();
}

void PageView::setZoomPercent(int percent)
{
    m_zoom = std::clamp(percent, 10, 800);
    updateSize();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x88));
    const FormGeometry g = formGeometry(m_document.format);
    const double dpi = dotsPerInch();
    p.fillRect(QRectF(framePixels + 4, framePixels + 4, g.width * dpi, g.height * dpi),
               QColor(0x50, 0x50, 0x58));  // shadow
    p.translate(framePixels, framePixels);
    const Page& page = m_document.pages.empty() ? blankPage : m_document.pages[size_t(m_index)];
    paintPage(p, page, m_document.format, dpi, PaperDrawing::WholeForm, m_accents);
}

void PageView::setAccents(Accents accents)
{
    m_accents = accents;
    update();
}

PreviewDialog::PreviewDialog(const Document& document, PrintButton printButton,
                             std::function<void()> print, QWidget* parent)
    : QDialog(parent), m_document(document), m_print(std::move(print))
{
    setObjectName(QStringLiteral("previewRelatorio"));
    setWindowTitle(document.title.isEmpty() ? QStringLiteral("Visualização")
                                            : QStringLiteral("Visualização - %1").arg(document.title));
    setModal(true);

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

    auto* printButtonWidget = button(QStringLiteral("Imprimir"), "botaoImprimir");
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
    bar->addWidget(printButtonWidget);
    bar->addWidget(closeButton);

    m_view = new PageView(m_document, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("rolagemPreview"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(m_view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_view->pageIndex() - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_view->pageIndex() + 1); });
    connect(m_last, &QPushButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_view->setZoomPercent(m_zoom->itemData(i).toInt()); });
    connect(printButtonWidget, &QPushButton::clicked, this, [this] {
        if (m_print)
            m_print();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    auto* pageDown = new QShortcut(QKeySequence(Qt::Key_PageDown), this);
    connect(pageDown, &QShortcut::activated, m_next, &QPushButton::click);
    auto* pageUp = new QShortcut(QKeySequence(Qt::Key_PageUp), this);
    connect(pageUp, &QShortcut::activated, m_previous, &QPushButton::click);

    m_zoom->setCurrentIndex(int(std::find(zoomSteps.begin(), zoomSteps.end(), 100) - zoomSteps.begin()));
    m_view->setZoomPercent(100);
    showPage(0);
    resize(1000, 720);
}

void PreviewDialog::setAccents(Accents accents)
{
    m_view->setAccents(accents);
}

int PreviewDialog::pageCount() const
{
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
    int best = 0;
    for (int i = 1; i < int(zoomSteps.size()); ++i)
        if (std::abs(zoomSteps[size_t(i)] - percent) < std::abs(zoomSteps[size_t(best)] - percent))
            best = i;
    m_zoom->setCurrentIndex(best);
}

void PreviewDialog::showPage(int index)
{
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
