#pragma once

// The animation's first frames from a fresh start as the engine's reference renderer draws them,
// BGR rows without padding: what every export of those frames must hold.
#include <cstdint>
#include <string>
#include <vector>

#include "AnimationSequence.h"
#include "ColourDrift.h"
#include "Raster.h"
#include "ReferenceRenderer.h"

namespace zuv {

struct FrameRun {
    std::string variant = "1";
    long double kr = 0, zel = 1, gol = 250;
    std::int32_t width = 0, height = 0;
    long long count = 0;
    DriftColour drift = DriftColour::kNone;
};

inline std::vector<std::vector<std::uint8_t>> EngineFrames(const FrameRun& run) {
    AnimationSequence sequence(run.variant, {run.kr, run.zel, run.gol}, run.drift);
    Raster raster(run.width, run.height);
    std::vector<std::vector<std::uint8_t>> frames;
    for (long long i = 0; i < run.count; ++i) {
        sequence.Next([&](const PatternState& state) { ReferenceRenderer::RenderFrame(raster, state); });
        std::vector<std::uint8_t> bytes;
        for (std::int32_t y = 0; y < raster.Height(); ++y) {
            bytes.insert(bytes.end(), raster.Row(y), raster.Row(y) + 3 * static_cast<std::size_t>(raster.Width()));
        }
        frames.push_back(std::move(bytes));
    }
    return frames;
}

}  // namespace zuv
