#pragma once

#include "db/engine/EngineApi.h"

#include <QString>

namespace db {

// A number in plain digits (no exponent below 40 digits), at most 15 of
// them significant, '.' before the decimals.
VELOR_ENGINE_API QString numberToText(double value);

}  // namespace db
