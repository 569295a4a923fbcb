/*
 * Sends a report to PDF or to a printer. Both paths use a page layout equal to the report's
 * PageSetup with zero margins, then call render. The printer path goes through a replaceable
 * chooser that defaults to the print dialog.
 */
#include "Report.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace report {

namespace {

PrinterChooser& chooser()
{
    // This is empty until setPrinterChooser stores a function, which from then on replaces the
    // dialog.
    static PrinterChooser c;
    return c;
}

bool choosePrinter(QPrinter& printer)
{
    if (chooser())
        return chooser()(printer);
    QPrintDialog dialog(&printer);
    return dialog.exec() == QDialog::Accepted;
}

// The report's own page: its size, no device margins (the report places
// its margins itself).
QPageLayout pageLayout(const PageSetup& page)
{
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

void setPrinterChooser(PrinterChooser c)
{
    chooser() = std::move(c);
}

void Report::Print()
{
    if (BeforePrint)
        BeforePrint();
    // The comparison ignores case; any other value, including empty, goes to the printer.
    if (DeviceType.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        if (TextFileName.isEmpty())
            throw std::runtime_error("Arquivo do relatório não informado.");
        QPdfWriter writer(TextFileName);
        // This resolution sets PagePainter's scale, about 47.24 units per millimetre.
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("Velor"));
        if (!writer.setPageLayout(pageLayout(page)))
            throw std::runtime_error("Tamanho de página do relatório não aceito.");
        render(writer);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // With the full page, the origin is the paper corner, matching the margins the report applies
    // itself.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(page));
    if (!choosePrinter(printer))
        return;
    // The choice may have reset the page; the report's own page stands.
    printer.setFullPage(true);
    // These settings are applied again after the choice.
    printer.setPageLayout(pageLayout(page));
    render(printer);
}

} // namespace report
