#pragma once

// The Epson ESC/P byte stream of a document. Pure function.

#include "PageModel.h"

#include <QByteArray>

namespace printkit {

// How non-ASCII characters reach the printer.
enum class Accents {
    Transliterate,  // to ASCII, works on every model
    Latin1,         // ISO 8859-1 bytes, for printers set to that table
};

// The whole job as the printer takes it: initialise, line spacing, page
// length in lines, then per page and copy its texts in line and column order,
// each placed at its absolute horizontal position (columns count in the
// default pitch) with its own pitch and style; CR LF between lines and a form
// feed after each page. A page longer than the 127 lines that the page-length
// command takes is padded with line feeds instead of ending in a form feed.
QByteArray encodeEscp(const Document& document, Accents accents = Accents::Transliterate);

// Horizontal position of a default-pitch column in 1/60 inch (column 1 is 0),
// rounded half up.
int horizontalPosition60(int column, Pitch defaultPitch);

}  // namespace printkit
