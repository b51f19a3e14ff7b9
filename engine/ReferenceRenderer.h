#pragma once

#include "ColourShares.h"
#include "PatternFormula.h"
#include "PatternState.h"
#include "PixelView.h"
#include "Raster.h"

namespace zuv {

// The pictures written exactly as the formulas read: atan2, sqrt and sin for every pixel.
// Slow, and kept as the oracle that every faster path is checked against. The formulas and
// their constants are those of PatternFormula.h. Each pixel's blue,
// green and red bytes (where its layout puts them) are SignByte(s, share) of the share of that
// byte, and in the 32-bit layouts the fourth byte is kOpaqueByte. The view must pass CheckView.
class ReferenceRenderer {
public:
    // s = 0.25 r + 5 theta.
    static void RenderStill(const PixelView& view, const ColourShares& shares);

    // s = (theta - Phase) * Mult + 0.25 r, with the state's shares.
    static void RenderFrame(const PixelView& view, const PatternState& state);

    static void RenderStill(Raster& raster, const ColourShares& shares) { RenderStill(raster.View(), shares); }
    static void RenderFrame(Raster& raster, const PatternState& state) { RenderFrame(raster.View(), state); }
};

}  // namespace zuv
