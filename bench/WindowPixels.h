#pragma once

// What a window shows on the X server, read back with GetImage: its pixels as B,G,R bytes, row
// after row with no padding (the layout of zuv::Raster's default kBgr24), so a test can compare
// the screen with a picture rendered in memory. The window must be mapped and wholly on its
// screen (GetImage refuses any other). Only servers whose 24-bit visuals store 32 bits
// a pixel, least significant byte first (Xvfb, Xorg on x86), are read; any other gives an empty
// result. Header only: link xcb (pkg-config xcb).
//
//   WindowPixels shot = GrabWindowPixels(connection, window);
//   EXPECT_EQ(shot.bgr, expectedBgr);
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zuv::bench {

struct WindowPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;  // width * height * 3 bytes; empty when unreadable
};

inline WindowPixels GrabWindowPixels(xcb_connection_t* connection, xcb_window_t window) {
    WindowPixels result;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (geometry == nullptr) return result;
    const int width = geometry->width;
    const int height = geometry->height;
    const int depth = geometry->depth;
    std::free(geometry);

    const xcb_setup_t* setup = xcb_get_setup(connection);
    int bitsPerPixel = 0;
    int rowPadBits = 0;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == depth) bitsPerPixel = f.data->bits_per_pixel, rowPadBits = f.data->scanline_pad;
    constexpr int kBitsPerPixel = 32;
    if (depth != 24 || bitsPerPixel != kBitsPerPixel || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return result;

    xcb_get_image_reply_t* image =
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                          static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height), ~0U),
                            nullptr);
    if (image == nullptr) return result;
    const std::uint8_t* data = xcb_get_image_data(image);
    const std::size_t rowBits = static_cast<std::size_t>(width) * kBitsPerPixel;
    const std::size_t pad = static_cast<std::size_t>(rowPadBits);
    const std::size_t stride = (rowBits + pad - 1) / pad * pad / 8;
    if (static_cast<std::size_t>(xcb_get_image_data_length(image)) >= stride * static_cast<std::size_t>(height)) {
        result.width = width;
        result.height = height;
        result.bgr.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        std::uint8_t* out = result.bgr.data();
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* in = data + static_cast<std::size_t>(y) * stride;
            for (int x = 0; x < width; ++x, in += 4, out += 3) out[0] = in[0], out[1] = in[1], out[2] = in[2];
        }
    }
    std::free(image);
    return result;
}

}  // namespace zuv::bench
