#pragma once

#include <QString>

namespace lang {
class Localizer;
}

namespace grid {

// The grid suite's own texts, by resource name, with their built-in values.
inline constexpr const char* kNoDataText = "scxGridNoDataInfoText";
inline constexpr const char* kNoDataBuiltIn = "<No data to display>";
inline constexpr const char* kGroupByBoxText = "scxGridGroupByBoxCaption";
inline constexpr const char* kGroupByBoxBuiltIn = "Drag a column header here to group by that column";

// The localizer whose translations the suite shows while it is active. The
// owner (the library's data module) sets it when it is created and clears it
// (nullptr) before it is freed; the suite never owns it.
void setSuiteLocalizer(const lang::Localizer* localizer);
const lang::Localizer* suiteLocalizer();

// The translated text of a resource string, or `builtIn` without an active
// localizer or translation.
QString suiteText(const char* name, const char* builtIn);

} // namespace grid
