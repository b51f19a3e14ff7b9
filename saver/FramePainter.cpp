/*
 * Renders a frame into a private 24-bit raster, kept between calls and resized only when the size
 * changes, then copies it to the caller's picture.
 */
#include "FramePainter.h"

namespace zuv {

void FramePainter::Paint(const PatternState& state, std::uint8_t* data, std::int32_t width, std::int32_t height,
                         std::size_t stride) {
    if (raster_.Width() != width || raster_.Height() != height) raster_.Resize(width, height);
    renderer_.RenderFrame(raster_, state);
    // Rows are addressed through stride, so any padding after the last pixel of a row stays
    // untouched.
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* from = raster_.Row(y);
        std::uint8_t* to = data + stride * static_cast<std::size_t>(y);
        for (std::int32_t x = 0; x < width; ++x, from += 3, to += 4) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 0xff;
        }
    }
}

}  // namespace zuv
