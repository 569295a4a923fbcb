#pragma once

#include "DataPipeline.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPrinter;

namespace report {

struct Font {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
};

enum class Align { Left, Center, Right };

// One printed element of a band. Positions and sizes are millimetres from
// the band's top-left corner. A width of 0 lets a text take what it needs
// (a right-aligned one then ends at `left`).
struct Element {
    enum class Kind {
        Label,       // fixed `text`
        DataText,    // one line: the pipeline's `field`
        DataMemo,    // the pipeline's `field` wrapped to `width`, growing the band downwards
        Line,        // horizontal line of `width` and pen `weight` (points)
        PageNumber,  // the current page number
        PrintDate,   // the day of printing, "dd/MM/yyyy"
    };
    Kind kind = Kind::Label;
    QString name;
    QString text;
    QString field;
    double left = 0;
    double top = 0;
    double width = 0;
    Align align = Align::Left;
    Font font;
    double weight = 0.75;
};

struct Band {
    double height = 0;  // mm; the detail band grows when a memo needs more
    std::vector<Element> elements;
    Element& add(Element e)
    {
        elements.push_back(std::move(e));
        return elements.back();
    }
};

struct PageSetup {
    double width = 210;    // mm
    double height = 297;   // mm
    double marginTop = 10, marginBottom = 10, marginLeft = 10, marginRight = 10;
};

// A banded report: the header band at the top of every page, one detail
// band per pipeline row, the footer band at the bottom of every page. A
// detail band that does not fit above the footer starts a new page.
class Report {
public:
    PageSetup page;
    Band header;
    Band detail;
    Band footer;
    DataPipeline* pipeline = nullptr;  // not owned; none: no detail bands

    // Runs just before the report is produced (labels take their texts here).
    std::function<void()> BeforePrint;

    // "Printer" (after the printer choice) or "PDF" (to TextFileName).
    QString DeviceType = QStringLiteral("Printer");
    QString TextFileName;
    // The printing day; null: today.
    QDate printDate;

    // Runs BeforePrint and produces the report on the output device. The
    // user cancelling the printer choice ends it without output. Throws
    // std::runtime_error when the device cannot be opened.
    void Print();

    // The element of that name in any band, or null.
    Element* element(const QString& name);

    // Lays out and paints every page on an open device; returns the page count.
    int render(QPagedPaintDevice& device);
};

// How the printer is chosen before printing. The default shows the print
// dialog; scripted runs and tests answer it instead. Returning false cancels.
using PrinterChooser = std::function<bool(QPrinter& printer)>;
void setPrinterChooser(PrinterChooser chooser);

} // namespace report
