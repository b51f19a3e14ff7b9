/*
 * Reduces a real value to a 32-bit multiplier, wrapping instead of saturating.
 */
#include "LoadMultiplier.h"

#include <cmath>

#include "InvalidFloatOperation.h"

namespace zuv {

std::int32_t LoadMultiplier(long double value) {
    constexpr long double kLimit = 0x1p63L;
    const long double t = std::trunc(value);
    // Negated so that NaN, which fails both comparisons, throws too.
    if (!(t >= -kLimit && t < kLimit)) throw InvalidFloatOperation();
    const auto whole = static_cast<std::int64_t>(t);
    // 2^32 + 5 gives 5.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

}  // namespace zuv
