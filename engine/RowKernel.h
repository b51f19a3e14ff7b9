#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PixelLayout.h"

namespace zuv {

// One raster row of a still picture or a frame, worked out from cached angles and radii, and
// with it, optionally, the row mirrored about the centre row (the angles negated).
struct RowJob {
    static constexpr std::int32_t kGroup = 64;  // pixels whose sign bits are gathered at once

    const double* theta = nullptr;   // angle of column x at theta[x], x = -kPad ... width + kPad - 1
    // atan2(dy, d) for d = 0 ... cx rounded to float, readable up to the next multiple of kGroup,
    // for a first pass that takes the four pixels (+-d, +-dy) at once; or null.
    const float* thetaFloat = nullptr;
    // A bound of |atan2(dy, -d) - (pi - atan2(dy, d))| over the row, for that pass.
    double leftError = 0.0;
    // The radius at |dx| = 0 ... cx + kPad, or null: then it is worked out from dx and dy,
    // which the caller allows only where PolarCache::RadiusInRegisters holds.
    const double* radius = nullptr;
    std::int32_t width = 0;
    std::int32_t cx = 0;
    std::int32_t dy = 0;  // the row's distance from the centre row
    bool still = false;  // s = 0.25 r + 5 theta; otherwise s = (theta - phase) * mult + 0.25 r
    double phase = 0.0;
    double mult = 0.0;
    // An upper bound of |s| over the whole raster, or infinity or NaN when there is none.
    double argumentBound = 0.0;
    PixelLayout layout = PixelLayout::kBgr24;
    const std::uint8_t* patterns = nullptr;  // RowKernel::BuildPatterns of the two colours, in that layout
    std::uint8_t* out = nullptr;     // the row with these angles, or null; padding not touched
    std::uint8_t* mirror = nullptr;  // the row with the angles negated, or null
};

// The vector code behind the renderer, compiled for several instruction sets; the best one the
// processor has is chosen when it first runs.
class RowKernel {
public:
    // The bytes of 8 pixels for each pattern of their 8 sign bits (bit i: pixel i negative),
    // built from the positive and negative colours: 24 bytes and 8 spare in each entry in the
    // 24-bit layout, 32 in the 32-bit one. A zero sine is black whatever the multipliers.
    static constexpr std::size_t kPatternPixels = 8;
    static constexpr std::size_t kPatterns = 256;
    static constexpr std::size_t kPatternStride = 32;
    static constexpr std::size_t kPatternBytes = kPatterns * kPatternStride;
    static void BuildPatterns(const std::uint8_t (&colour)[2][3], PixelLayout layout, std::uint8_t* patterns);

    static void Render(const RowJob& job);

    // The instruction sets this build has that the processor runs (Highway target bits).
    static std::vector<std::int64_t> Paths();
    static std::string PathName(std::int64_t path);
    // Makes Render use the given path from now on, for every thread; 0 goes back to the best.
    static void ForcePath(std::int64_t path);
};

}  // namespace zuv
