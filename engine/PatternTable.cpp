#include "PatternTable.h"

#include <cstring>

namespace zuv {

void PatternTable::Build(const std::uint8_t (&colour)[2][3], PixelLayout layout, std::uint8_t* table) {
    const std::size_t bytes = BytesPerPixel(layout);
    for (std::size_t bits = 0; bits < kPatterns; ++bits) {
        std::uint8_t* entry = table + bits * kStride;
        // The fourth bytes of the 32-bit layouts; the 24-bit layout's spare bytes are zero.
        std::memset(entry, bytes == 4 ? kOpaqueByte : 0, kStride);
        for (std::size_t i = 0; i < kPixels; ++i) {
            const std::uint8_t* bgr = colour[(bits >> i) & 1];
            std::uint8_t* pixel = entry + bytes * i;
            pixel[BlueByte(layout)] = bgr[0];
            pixel[1] = bgr[1];
            pixel[RedByte(layout)] = bgr[2];
        }
    }
}

}  // namespace zuv
