#pragma once

#include <cstdint>

namespace zuv {

// The edit's value truncated toward zero to 64 bits, of which the low 32 are the multiplier.
// Throws InvalidFloatOperation when the truncation does not fit 64 bits (NaN and infinities too).
std::int32_t LoadMultiplier(long double value);

}  // namespace zuv
