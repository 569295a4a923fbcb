#pragma once

// Draws a page of the model with a painter, as the printer would place it.
// Shared by the preview and the PDF output (QtGui only, no widgets).

#include "EscpEncoder.h"
#include "PageModel.h"

#include <optional>

#include <QSizeF>

class QPainter;

namespace printkit {

// Geometry of the continuous form, in inches: a tractor strip with feed holes
// on each side, the printing area between them as wide as the page's columns
// at the default pitch and as high as its lines.
struct FormGeometry {
    double stripWidth = 0.5;
    double textLeft = 0.0;   // left edge of column 1
    double textWidth = 0.0;
    double width = 0.0;
    double height = 0.0;
};

FormGeometry formGeometry(const PageFormat& format);

enum class PaperDrawing {
    TextOnly,   // just the printed characters (PDF)
    WholeForm,  // paper, feed holes and perforation marks too (preview)
};

// Paints `page` with the painter's origin at the form's top-left corner and
// `dotsPerInch` device units per inch, on the printer's grid: a text starts
// where the printer places it (its column's position in 1/60 inch) and each
// character fills one cell of its pitch, as high as at any pitch (condensed
// print is narrower, not smaller). With `printer`, the characters are those
// the printer prints (printedText); without, the texts as given.
void paintPage(QPainter& painter, const Page& page, const PageFormat& format, double dotsPerInch, PaperDrawing drawing,
               std::optional<Accents> printer = std::nullopt);

}  // namespace printkit
