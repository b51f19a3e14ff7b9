#pragma once

#include <cstddef>
#include <cstdint>

#include "PixelLayout.h"

namespace zuv {

// The bytes of 8 pixels for each pattern of their 8 sign bits (bit i: pixel i negative), so
// that a row is laid out by copying one entry per 8 pixels. Each entry is kStride bytes:
// 24 bytes and 8 spare (zero) in the 24-bit layout, exactly 32 in the 32-bit ones, whose
// fourth bytes are kOpaqueByte; a pixel's colour bytes in its layout's order. A copy of a
// whole entry in the 24-bit layout spills its spare bytes onto the next pixels, which are
// written afterwards.
class PatternTable {
public:
    static constexpr std::size_t kPixels = 8;
    static constexpr std::size_t kPatterns = 256;
    static constexpr std::size_t kStride = 32;
    static constexpr std::size_t kBytes = kPatterns * kStride;
    static constexpr std::size_t kAllNegative = kPatterns - 1;

    // colour[0]: the positive colour, colour[1]: the negative one, each blue, green, red.
    static void Build(const std::uint8_t (&colour)[2][3], PixelLayout layout, std::uint8_t* table);
};

}  // namespace zuv
