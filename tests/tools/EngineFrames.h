#pragma once

// Animated frames as the engine's reference renderer draws them, BGR rows without padding: what
// an export of those frames must hold. The states come from each test, worked out by hand from
// the tick rules (the generator's draws, the phase's throw-back, the drift step), so a fault in
// the sequence the tool runs shows as well as one in its files.
#include <cstdint>
#include <vector>

#include "ColourShares.h"
#include "PatternState.h"
#include "Raster.h"
#include "ReferenceRenderer.h"

namespace zuv {

inline PatternState FrameState(double phase, double mult, ColourShares shares) {
    PatternState state;
    state.phase = phase;
    state.mult = mult;
    state.shares = shares;
    return state;
}

inline std::vector<std::uint8_t> EngineFrame(std::int32_t width, std::int32_t height, const PatternState& state) {
    Raster raster(width, height);
    ReferenceRenderer::RenderFrame(raster, state);
    std::vector<std::uint8_t> bytes;
    for (std::int32_t y = 0; y < raster.Height(); ++y)
        bytes.insert(bytes.end(), raster.Row(y), raster.Row(y) + 3 * static_cast<std::size_t>(raster.Width()));
    return bytes;
}

inline std::vector<std::vector<std::uint8_t>> EngineFrames(std::int32_t width, std::int32_t height,
                                                           const std::vector<PatternState>& states) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (const PatternState& state : states) frames.push_back(EngineFrame(width, height, state));
    return frames;
}

}  // namespace zuv
