#pragma once

#include <cstddef>
#include <cstdint>

#include "PatternState.h"
#include "Raster.h"
#include "Renderer.h"

namespace zuv {

// The engine's animated frame written into a 32-bit B, G, R, X picture the saver owns.
class FramePainter {
public:
    void Paint(const PatternState& state, std::uint8_t* data, std::int32_t width, std::int32_t height,
               std::size_t stride);

private:
    Renderer renderer_;
    Raster raster_;  // the engine draws 24 bits a pixel; widened row by row
};

}  // namespace zuv
