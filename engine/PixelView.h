#pragma once

#include <cstddef>
#include <cstdint>

#include "PixelLayout.h"

namespace zuv {

// Pixels someone else owns (a QImage's bits, a shared-memory segment, a Raster), rows counted
// from the top, row y at data + y * stride. A renderer writes the first width pixels of every
// row and nothing else: bytes between a row's pixels and the next row stay as they are.
// A width or height of 0 or less is an empty picture; otherwise data must be set and stride
// at least width * BytesPerPixel(layout).
struct PixelView {
    std::uint8_t* data = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::size_t stride = 0;
    PixelLayout layout = PixelLayout::kBgr24;

    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* Row(std::int32_t y) const { return data + static_cast<std::size_t>(y) * stride; }
};

// Throws std::invalid_argument for a view that is not empty but has no data or rows too short
// for its pixels.
void CheckView(const PixelView& view);

}  // namespace zuv
