#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "PixelLayout.h"
#include "PixelView.h"

namespace zuv {

// A picture that owns its pixels: rows counted from the top, each padded to a multiple of 4
// bytes, pixels in one of the PixelLayouts (three bytes blue, green, red unless told
// otherwise). Renderers reach it row by row only.
class Raster {
public:
    // Larger pictures are refused instead of exhausting memory: 1 GiB holds 16384 x 16384.
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

    Raster() = default;
    Raster(std::int32_t width, std::int32_t height, PixelLayout layout = PixelLayout::kBgr24);

    // Reallocates for the new size, in the same layout; a count of 0 or less makes the raster empty. On failure
    // (too large, out of memory) it throws and keeps the previous size and content.
    void Resize(std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    bool Empty() const { return width_ <= 0 || height_ <= 0; }
    std::size_t Stride() const { return stride_; }
    PixelLayout Layout() const { return layout_; }
    PixelView View() { return {bytes_.data(), width_, height_, stride_, layout_}; }

    std::uint8_t* Row(std::int32_t y) { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }
    const std::uint8_t* Row(std::int32_t y) const { return bytes_.data() + static_cast<std::size_t>(y) * stride_; }

    // The whole buffer, padding included, for wrapping it in an image without a copy.
    const std::uint8_t* Data() const { return bytes_.data(); }
    std::size_t SizeBytes() const { return bytes_.size(); }

    static std::size_t StrideFor(std::int32_t width, PixelLayout layout = PixelLayout::kBgr24);

    // Throws std::length_error ("Picture too large: W x H pixels") when a picture of this size
    // and layout would take more than `maxBytes`; a size of 0 or less always fits. Resize
    // checks with kMaxBytes; a caller with a lower limit checks first with its own.
    static void RequireFits(std::int32_t width, std::int32_t height, PixelLayout layout,
                            std::size_t maxBytes = kMaxBytes);

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::size_t stride_ = 0;
    PixelLayout layout_ = PixelLayout::kBgr24;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace zuv
