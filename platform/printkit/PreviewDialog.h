#pragma once

// The kit's modal preview: the pages as the forms would look, with page
// navigation, zoom and a print button.

#include "EscpEncoder.h"
#include "FormAlignment.h"
#include "PageModel.h"
#include "SpoolerSink.h"

#include <QDialog>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace printkit {

// One page of a document drawn at a zoom factor.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(const Document& document, QWidget* parent = nullptr);

    void setPageIndex(int index);  // 0-based, clamped
    int pageIndex() const { return m_index; }
    void setZoomPercent(int percent);
    int zoomPercent() const { return m_zoom; }
    // The texts as the printer prints them with `accents` (transliterated
    // unless set otherwise).
    void setAccents(Accents accents);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double dotsPerInch() const;
    void updateSize();

    const Document& m_document;
    int m_index = 0;
    int m_zoom = 100;
    Accents m_accents = Accents::Transliterate;
};

// State of the print button, as the component's preview options set it.
enum class PrintButton { Enabled, Disabled, Hidden };

// What the preview offers around printing to a spooler queue: the queue to
// print to, the form alignment of the chosen queue (shown in the pages and
// changed through the "Ajustar formulário" dialog) and the test page.
struct PrinterChoice {
    std::vector<PrinterQueue> queues;
    QString preselected;  // a name from `queues`, else the first
    std::function<FormAlignment(const QString& queue)> alignment;
    // Keeps a changed alignment; null: the alignment cannot be changed here.
    std::function<bool(const QString& queue, const FormAlignment&, QString* error)> saveAlignment;
    // Prints the test page to the queue; null: no test page button.
    std::function<void(const QString& queue)> printTestPage;
    // Runs the preview's own modal dialogs; null: exec.
    std::function<int(QDialog&)> runModal;
    // Why the spooler cannot be used (it did not answer the list of queues);
    // when set, the preview says so and offers no printing.
    QString unavailable;
};

class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `document` must outlive the dialog. `print` runs when the user presses
    // the print button; the dialog stays open afterwards.
    PreviewDialog(const Document& document, PrintButton printButton, std::function<void()> print,
                  QWidget* parent = nullptr);

    int currentPage() const;           // 1-based
    void setCurrentPage(int page);     // 1-based, clamped to the document
    int pageCount() const;
    void setZoomPercent(int percent);  // one of the zoom steps, else the nearest
    PageView* pageView() const { return m_view; }
    // How the printer receives the texts, so that the pages show what it prints.
    void setAccents(Accents accents);

    // Offers the queues (each with its state), alignment and test page of
    // `choice`; the pages are then shown aligned for the chosen queue. With
    // the spooler unavailable, says why and disables Imprimir and the test page.
    void setPrinterChoice(PrinterChoice choice);
    // The chosen queue; empty without a choice (the default queue).
    QString selectedQueue() const;
    // A line under the tool bar saying what the last print did.
    void setStatus(const QString& text);
    QString status() const;
    // Warnings of the alignment now shown (texts clipped or left out).
    QStringList alignmentWarnings() const { return m_warnings; }

private:
    void showPage(int index);
    void applyAlignment();
    void adjustForm();

    const Document& m_document;
    Document m_shown;  // the document as the chosen queue would print it
    QStringList m_warnings;
    PrinterChoice m_choice;
    QComboBox* m_queue = nullptr;
    QPushButton* m_adjust = nullptr;
    QPushButton* m_testPage = nullptr;
    QLabel* m_warningLabel = nullptr;
    QLabel* m_spoolerLabel = nullptr;
    QPushButton* m_printButton = nullptr;
    std::function<void()> m_print;
    PageView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageLabel = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_first = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_last = nullptr;
};

}  // namespace printkit
