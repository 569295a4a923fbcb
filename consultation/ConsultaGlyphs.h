#pragma once

#include <QIcon>

// Pictures of the consultation screens' flat buttons, drawn at run time (the
// library ships no image files).
namespace cargas {

// A magnifier: the lookup buttons beside the code fields.
QIcon lookupGlyph();
// A green sheet with a grid: the export to a spreadsheet file.
QIcon spreadsheetGlyph();

} // namespace cargas
