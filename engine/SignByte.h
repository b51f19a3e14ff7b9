#pragma once

#include <cstdint>

namespace zuv {

// Sine arguments of this magnitude or more count as a zero sine.
inline constexpr double kSineArgumentLimit = 0x1p63;

// The low 8 bits of sign(sin(s)) * m.
std::uint8_t SignByte(double s, std::int32_t m);

// The same rule once the sign is known: +1, -1 or 0.
inline std::uint8_t SignedByte(int sigma, std::int32_t m) {
    const auto low = static_cast<std::uint8_t>(static_cast<std::uint32_t>(m));
    if (sigma > 0) return low;
    if (sigma < 0) return static_cast<std::uint8_t>(0u - low);
    return 0;
}

// The sign SignByte takes from sin(s): +1, -1 or 0, and 0 for NaN and |s| >= kSineArgumentLimit.
int SineSign(double s);

}  // namespace zuv
