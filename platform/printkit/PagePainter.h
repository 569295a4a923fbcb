#pragma once

// Draws a page of the model with a painter, as the printer would place it.
// Shared by the preview and the PDF output (QtGui only, no widgets).

#include "PageModel.h"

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
// `dotsPerInch` device units per inch. Each character stands in its own cell
// (the width of its pitch) so columns line up whatever the font's advance.
void paintPage(QPainter& painter, const Page& page, const PageFormat& format, double dotsPerInch,
               PaperDrawing drawing);

}  // namespace printkit
