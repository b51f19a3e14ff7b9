#pragma once

#include <cstdint>

#include "PatternState.h"
#include "Raster.h"

namespace zuv {

// The pictures written exactly as the formulas read: atan2, sqrt and sin for every pixel.
// Slow, and kept as the oracle that every faster path is checked against.
class ReferenceRenderer {
public:
    static constexpr double kRadiusFactor = 0.25;
    static constexpr double kStillAngleFactor = 5.0;

    // s = 0.25 r + 5 theta; bytes 0, 1, 2 from mKr, mGol, mZel.
    static void RenderStill(Raster& raster, std::int32_t mKr, std::int32_t mGol, std::int32_t mZel);

    // s = (theta - Phase) * Mult + 0.25 r; bytes from ShareKr, ShareGol, ShareZel.
    static void RenderFrame(Raster& raster, const PatternState& state);
};

}  // namespace zuv
