/*
 * Rejects non-empty views whose pointer or stride cannot serve their pixels.
 */
#include "PixelView.h"

#include <stdexcept>

namespace zuv {

void CheckView(const PixelView& view) {
    if (view.Empty()) return;
    if (view.data == nullptr) throw std::invalid_argument("Picture without pixels");
    // Dividing avoids an overflowing product: stride 10 at 3 bytes holds 3 pixels.
    if (view.stride / BytesPerPixel(view.layout) < static_cast<std::size_t>(view.width)) {
        throw std::invalid_argument("Picture rows shorter than its width");
    }
}

}  // namespace zuv
