#pragma once

#include "db/engine/EngineApi.h"

#include <QString>

namespace db {

// A number as the host writes it without a format: up to 15 significant
// digits, plain digits (no exponent) for the magnitudes of money and
// quantities, a dot before the decimals.
VELOR_ENGINE_API QString numberToText(double value);

}  // namespace db
