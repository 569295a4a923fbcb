#pragma once

// A plain-text picture of a document's character grid, for checks.

#include "PageModel.h"

#include <QString>

namespace printkit {

// Each page as exactly format.lines lines, each ended by "\n"; each text
// written from its column one character per column (whatever its pitch), a
// later text overwriting an earlier one where they meet; blanks at the end of
// a line dropped; texts beyond the last line left out. Pages are separated by
// a line holding only a form feed ("\f\n").
QString textDump(const Document& document);

}  // namespace printkit
