#pragma once

#include "Sheet.h"

namespace spreadsheet {

// Anything that can hand its whole content to a spreadsheet writer: a grid
// gives its columns (captions, value types, display formats) and every
// record, whatever is scrolled into view or selected.
class SheetSource {
public:
    virtual ~SheetSource() = default;
    virtual Sheet toSheet() const = 0;
};

} // namespace spreadsheet
