#pragma once

namespace embedded {

// The layout of a database folder this build makes and opens: its schemas,
// routines and what it keeps for speed. Recorded in the velor schema's file
// (its user_version); a folder made before the number was recorded has
// none and is layout 1. Any change to what a new folder gets raises it, with
// a step in upgradeDatabase (embedded/Upgrade.h) that brings layout N-1 to N.
inline constexpr int kEmbeddedLayoutVersion = 3;

}  // namespace embedded
