#include "Placement.h"

#include <algorithm>

namespace printkit {

namespace {

// The divisor of each own pitch, in tenths (17.1 -> 171).
int divisorTenths(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10: return 100;
    case Pitch::Cpi12: return 120;
    case Pitch::Cpi17: return 171;
    case Pitch::Cpi20: return 200;
    }
    return 100;
}

}  // namespace

int widthRatio4(Pitch defaultPitch, std::optional<Pitch> ownPitch)
{
    if (!ownPitch)
        return 10000;
    // default / (d/10) to four decimals, half up: integer arithmetic keeps
    // ties such as 17/10 exact.
    const long long num = 2LL * nominalCpi(defaultPitch) * 100000;
    const long long den = 2LL * divisorTenths(*ownPitch);
    return int((num + den / 2) / den);
}

int widthInColumns(int length, Pitch defaultPitch, std::optional<Pitch> ownPitch)
{
    if (length <= 0)
        return 0;
    long long w4 = 1LL * widthRatio4(defaultPitch, ownPitch) * length;
    if (length >= 2)
        w4 -= 4900;
    return int((w4 + 5000) / 10000);
}

int rightAlignedStart(int column, int length, Pitch defaultPitch, std::optional<Pitch> ownPitch)
{
    return std::max(1, column - widthInColumns(length, defaultPitch, ownPitch));
}

}  // namespace printkit
