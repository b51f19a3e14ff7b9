#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zuv {

// One raster row of a still picture or a frame, worked out from cached angles and radii, and
// with it, optionally, the row mirrored about the centre row (the angles negated).
struct RowJob {
    static constexpr std::int32_t kGroup = 64;  // pixels whose sign bits are gathered at once
    static std::size_t PlaneBytes(std::int32_t width) {
        return (static_cast<std::size_t>(width) + kGroup - 1) / kGroup * (kGroup / 8);
    }

    const double* theta = nullptr;   // angle of column x at theta[x], x = -kPad ... width + kPad - 1
    const double* radius = nullptr;  // radius at |dx| = 0 ... cx + kPad
    std::int32_t width = 0;
    std::int32_t cx = 0;
    bool still = false;  // s = 0.25 r + 5 theta; otherwise s = (theta - phase) * mult + 0.25 r
    double phase = 0.0;
    double mult = 0.0;
    // An upper bound of |s| over the whole raster, or infinity or NaN when there is none.
    double argumentBound = 0.0;
    std::uint8_t colour[3][3] = {};  // [positive, negative, zero sine][byte 0, 1, 2]
    std::uint8_t* out = nullptr;     // the row with these angles, or null; padding not touched
    std::uint8_t* mirror = nullptr;  // the row with the angles negated, or null
    // Scratch of 4 * PlaneBytes(width): one bit a pixel for a negative and for a zero sine,
    // for each of the two rows.
    std::uint8_t* bits = nullptr;
};

// The vector code behind the renderer, compiled for several instruction sets; the best one the
// processor has is chosen when it first runs.
class RowKernel {
public:
    static void Render(const RowJob& job);

    // The instruction sets this build has that the processor runs (Highway target bits).
    static std::vector<std::int64_t> Paths();
    static std::string PathName(std::int64_t path);
    // Makes Render use the given path from now on, for every thread; 0 goes back to the best.
    static void ForcePath(std::int64_t path);
};

}  // namespace zuv
