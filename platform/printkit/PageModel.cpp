/*
 * Holds the pitch and line-spacing arithmetic and keeps each page's texts sorted as they are
 * placed, so every renderer walks them in print order.
 */
#include "PageModel.h"

#include <algorithm>

namespace printkit {

int nominalCpi(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10: return 10;
    case Pitch::Cpi12: return 12;
    case Pitch::Cpi17: return 17;
    case Pitch::Cpi20: return 20;
    }
    // The fallbacks after each switch cover values outside the enum and match 10 cpi.
    return 10;
}

double cellWidthInches(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10: return 6.0 / 60.0;
    case Pitch::Cpi12: return 5.0 / 60.0;
    case Pitch::Cpi17: return 3.5 / 60.0;
    case Pitch::Cpi20: return 3.0 / 60.0;
    }
    return 0.1;
}

double lineHeightInches(LineSpacing spacing)
{
    // 6 lines per inch gives 1/6 inch and 8 gives 1/8.
    return 1.0 / linesPerInch(spacing);
}

int linesPerInch(LineSpacing spacing)
{
    return spacing == LineSpacing::EightPerInch ? 8 : 6;
}

// Example: texts placed at (2,5), (1,9) and again (2,5) end up as (1,9), then the first (2,5),
// then the second.
void Page::place(PlacedText text)
{
    // upper_bound keeps equal positions in placing order.
    const auto pos = std::upper_bound(
        m_texts.begin(), m_texts.end(), text, [](const PlacedText& a, const PlacedText& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        });
    m_texts.insert(pos, std::move(text));
}

}  // namespace printkit
