#pragma once

#include <cstddef>
#include <cstdint>

namespace zuv {

// How a pixel's bytes lie in a row.
// - kBgr24: three bytes a pixel, blue, green, red: the layout of zuv-render's files.
// - kBgrx32: four bytes a pixel, blue, green, red, the fourth always 0xFF:
//   QImage::Format_RGB32 on a little-endian machine, and the X server's depth-24 32-bit
//   ZPixmap, so a frame in it reaches the screen without a conversion.
// - kRgbx32: four bytes a pixel, red, green, blue, the fourth always 0xFF: a canvas's
//   ImageData (RGBA, opaque), so the web page puts a frame without a conversion.
// The order is the pattern table's alone (PatternTable::Build): the passes copy its bytes, so a
// layout costs nothing per pixel.
enum class PixelLayout : std::uint8_t { kBgr24, kBgrx32, kRgbx32 };

// The fourth byte of a four-byte pixel.
inline constexpr std::uint8_t kOpaqueByte = 0xFF;

constexpr std::size_t BytesPerPixel(PixelLayout layout) { return layout == PixelLayout::kBgr24 ? 3 : 4; }

// Where blue and red lie in a pixel of that layout (green is always byte 1).
constexpr std::size_t BlueByte(PixelLayout layout) { return layout == PixelLayout::kRgbx32 ? 2 : 0; }
constexpr std::size_t RedByte(PixelLayout layout) { return 2 - BlueByte(layout); }

}  // namespace zuv
