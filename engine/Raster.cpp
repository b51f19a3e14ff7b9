/*
 * Sizes and allocates a picture's padded buffer; construction and resizing share one path, which
 * checks the size limit before allocating.
 */
#include "Raster.h"

#include <stdexcept>
#include <string>

namespace zuv {

namespace {
constexpr std::size_t kRowAlignment = 4;
}  // namespace

Raster::Raster(std::int32_t width, std::int32_t height, PixelLayout layout) : layout_(layout) { Resize(width, height); }

std::size_t Raster::StrideFor(std::int32_t width, PixelLayout layout) {
    if (width <= 0) return 0;
    const std::size_t raw = static_cast<std::size_t>(width) * BytesPerPixel(layout);
    // Rounds up: 5 pixels of 3 bytes take 15, padded to 16.
    return (raw + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
}

void Raster::RequireFits(std::int32_t width, std::int32_t height, PixelLayout layout, std::size_t maxBytes) {
    if (width <= 0 || height <= 0) return;
    // Dividing the limit by the height keeps stride * height from overflowing before it is
    // compared.
    if (StrideFor(width, layout) > maxBytes / static_cast<std::size_t>(height)) {
        throw std::length_error("Picture too large: " + std::to_string(width) + " x " + std::to_string(height) +
                                " pixels");
    }
}

void Raster::Resize(std::int32_t width, std::int32_t height) {
    RequireFits(width, height, layout_);
    const bool empty = width <= 0 || height <= 0;
    const std::size_t stride = empty ? 0 : StrideFor(width, layout_);
    const std::size_t rows = empty ? 0 : static_cast<std::size_t>(height);
    std::vector<std::uint8_t> bytes(stride * rows);  // may throw; the old picture stays
    // Nothing from here on throws, so buffer, size and stride change together; the old buffer is
    // freed on return.
    bytes_.swap(bytes);
    // Counts of 0 or less are stored as given, beside a stride of 0.
    width_ = width;
    height_ = height;
    stride_ = stride;
}

}  // namespace zuv
