#pragma once

#include <cstddef>
#include <cstdint>

#include "PixelLayout.h"

namespace zuv {

// What the row kernel needs to know about one render, the same for all its rows.
struct FrameJob {
    std::int32_t width = 0;
    std::int32_t cx = 0;
    bool still = false;  // the still picture's argument; otherwise the animated frame's
    double phase = 0.0;
    double mult = 0.0;
    // An upper bound of |s| over the whole picture (ArgumentBound), or infinity or NaN when
    // there is none.
    double argumentBound = 0.0;
    // A bound of |atan2(dy, -d) - (pi - atan2(dy, d))| over the cached rows (PolarCache).
    double leftError = 0.0;
    PixelLayout layout = PixelLayout::kBgr24;
    const std::uint8_t* patterns = nullptr;  // PatternTable of the two colours, in that layout
};

// One row of the picture, dy rows below the centre row, and optionally its mirror image
// about the centre row (dy rows above it, the angles negated).
struct RowView {
    const double* theta = nullptr;  // angle of column x at theta[x], x = -kPad ... width + kPad - 1
    // atan2(dy, d) for d = 0 ... cx rounded to float, readable up to the next multiple of
    // kGroupPixels, for the float pass; or null.
    const float* thetaFloat = nullptr;
    // The radius at |dx| = 0 ... cx + kPad, or null: then it is worked out from dx and dy,
    // which the caller allows only where PolarCache::RadiusInRegisters holds.
    const double* radius = nullptr;
    std::int32_t dy = 0;
    std::uint8_t* out = nullptr;     // the row's pixels, or null (below the picture)
    std::uint8_t* mirror = nullptr;  // the mirrored row's pixels, or null
};

// Pixels whose sign bits are gathered into one 64-bit word.
inline constexpr std::int32_t kGroupPixels = 64;

// A bound of |s| over the frame's picture, whose centre row is cy, above the true one by more
// than the roundings can add; infinite or NaN where Mult or Phase is.
double ArgumentBound(const FrameJob& frame, std::int32_t cy);

}  // namespace zuv
