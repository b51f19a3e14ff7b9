#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zuv {

// One raster row of a still picture or a frame, worked out from cached angles and radii.
struct RowJob {
    const double* theta = nullptr;   // angle of column x at theta[x], x = -kPad ... width + kPad - 1
    bool negateTheta = false;        // a row above the centre runs on the mirrored row below it
    const double* radius = nullptr;  // radius at |dx| = 0 ... cx + kPad
    std::int32_t width = 0;
    std::int32_t cx = 0;
    bool still = false;  // s = 0.25 r + 5 theta; otherwise s = (theta - phase) * mult + 0.25 r
    double phase = 0.0;
    double mult = 0.0;
    std::uint8_t colour[3][3] = {};  // [positive, negative, zero sine][byte 0, 1, 2]
    std::uint8_t* codes = nullptr;   // scratch with the extent of theta
    std::uint8_t* out = nullptr;     // the raster row; its padding is not touched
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
