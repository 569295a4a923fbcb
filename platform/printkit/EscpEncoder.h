#pragma once

// The Epson ESC/P byte stream of a document. Pure function.

#include "PageModel.h"

#include <QByteArray>

namespace printkit {

// How non-ASCII characters reach the printer.
enum class Accents {
    Transliterate,  // to ASCII, works on every model
    CodePage850,    // accents kept: the job selects the printer's PC850 table
};

// The bytes that `text` goes to the printer as: control characters become
// blanks, so a text never carries a printer command. With CodePage850 a
// character outside that table is transliterated.
QByteArray printerBytes(const QString& text, Accents accents);

// What the printer prints for `text`: its bytes read in the character table
// that the job selects. The preview shows this, not `text`.
QString printedText(const QString& text, Accents accents);

// Bytes read in the PC850 table (0x80 to 0xFF), ASCII below.
QString decodeCodePage850(const QByteArray& bytes);

// The whole job as the printer takes it: initialise, the PC850 character
// table when accents are kept (ESC ( t assigns it to table 1, ESC t 1
// selects it, ESC 6 makes 128 to 159 printable), line spacing, page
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
