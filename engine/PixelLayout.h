#pragma once

#include <cstddef>
#include <cstdint>

namespace zuv {

// How a pixel's bytes lie in a row. Both layouts start blue, green, red.
// - kBgr24: three bytes a pixel, the layout of zuv-render's files.
// - kBgrx32: four bytes a pixel, the fourth always 0xFF: QImage::Format_RGB32 on a
//   little-endian machine, and the X server's depth-24 32-bit ZPixmap, so a frame in it
//   reaches the screen without a conversion.
enum class PixelLayout : std::uint8_t { kBgr24, kBgrx32 };

// The fourth byte of a kBgrx32 pixel.
inline constexpr std::uint8_t kOpaqueByte = 0xFF;

constexpr std::size_t BytesPerPixel(PixelLayout layout) { return layout == PixelLayout::kBgrx32 ? 4 : 3; }

}  // namespace zuv
