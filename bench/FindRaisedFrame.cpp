#include "FindRaisedFrame.h"

#include <cstring>

namespace zuv::bench {
namespace {

class Image {
public:
    explicit Image(const WindowPixels& pixels) : p_(pixels) {}
    const std::uint8_t* At(int x, int y) const {
        return p_.bgr.data() +
               (static_cast<std::size_t>(y) * static_cast<std::size_t>(p_.width) + static_cast<std::size_t>(x)) * 3;
    }
    static bool Same(const std::uint8_t* a, const std::uint8_t* b) { return std::memcmp(a, b, 3) == 0; }
    // Every pixel of the run, `length` long from (x, y) in steps of (dx, dy), has `colour`.
    bool Run(int x, int y, int dx, int dy, int length, const std::uint8_t* colour) const {
        for (int i = 0; i < length; ++i)
            if (!Same(At(x + i * dx, y + i * dy), colour)) return false;
        return true;
    }

private:
    const WindowPixels& p_;
};

}  // namespace

std::optional<FramePosition> FindRaisedFrame(const WindowPixels& pixels, int width, int height) {
    constexpr int kSmallest = 3;
    if (width < kSmallest || height < kSmallest || pixels.width < width || pixels.height < height) return std::nullopt;
    const Image image(pixels);
    for (int y = 0; y + height <= pixels.height; ++y) {
        // Length of the run of one colour that ends at x, so that a top edge is found in one pass.
        int run = 0;
        for (int x = 0; x < pixels.width; ++x) {
            run = x > 0 && Image::Same(image.At(x, y), image.At(x - 1, y)) ? run + 1 : 1;
            const int left = x - (width - 2);  // the light top edge covers all but the last pixel
            if (run < width - 1 || left < 0 || left + width > pixels.width) continue;
            const std::uint8_t* light = image.At(left, y);
            const std::uint8_t* dark = image.At(left + width - 1, y + height - 1);
            if (Image::Same(light, dark) || Image::Same(image.At(left + 1, y + 1), light)) continue;
            if (image.Run(left, y, 0, 1, height - 1, light) && image.Run(left, y + height - 1, 1, 0, width, dark) &&
                image.Run(left + width - 1, y, 0, 1, height, dark))
                return FramePosition{left, y};
        }
    }
    return std::nullopt;
}

}  // namespace zuv::bench
