#pragma once

// A document as a PDF file, one PDF page per page, each text at its line and
// column in a monospaced font. QtGui only.

#include "PageModel.h"

#include <QString>

namespace printkit {

// Writes through a save-then-rename file: on failure (false, reason in
// *error) an earlier file of that name is left as it was.
bool writePdf(const Document& document, const QString& path, QString* error);

}  // namespace printkit
