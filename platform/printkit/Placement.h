#pragma once

// Column arithmetic of right-aligned texts. Pure functions.

#include "PageModel.h"

#include <optional>

namespace printkit {

// Ratio of a text's character width to a default-pitch column, as a
// fixed-point number with four decimals (17000 / 10000 = 1.7).
// No own pitch gives 1. A 10-per-inch text gives default / 10 and a
// 17-per-inch text default / 17.1, where default is the nominal figure of the
// job's pitch (10, 12, 17, 20); 12 and 20 per inch divide by 12 and 20.
int widthRatio4(Pitch defaultPitch, std::optional<Pitch> ownPitch);

// Width in default-pitch columns of a text of `length` characters: with r the
// ratio above, r*L - 0.49 when L >= 2, else r*L, rounded half up to a whole
// number.
int widthInColumns(int length, Pitch defaultPitch, std::optional<Pitch> ownPitch);

// First column of a text that ends at `column`: column - width, or 1 when that
// is less than 1.
int rightAlignedStart(int column, int length, Pitch defaultPitch, std::optional<Pitch> ownPitch);

}  // namespace printkit
