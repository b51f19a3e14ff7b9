/*
 * Renders the program's still picture from the multipliers in a default StoredPanel and cuts a
 * centred disc out of it, as RGBA pixels, a PNG or an SVG. The pixel and PNG forms put the disc's
 * edge into the alpha channel. The SVG embeds the whole square picture and leaves the cutting to a
 * clip path. Both take their radius from IconRadius, so the disc has the same size in each.
 * Nothing is kept between calls: every icon is rendered afresh.
 */
#include "RoundIcon.h"

#include <png.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "LoadMultiplier.h"
#include "Raster.h"
#include "Renderer.h"
#include "StoredPanel.h"

namespace zuv {

namespace {

constexpr int kSamples = 8;  // a side of the grid a pixel's cover is counted on
constexpr std::size_t kRgba = 4;

Raster StillPicture(std::int32_t side) {
    const StoredPanel startUp;
    Raster raster(side, side);
    // The still picture's multipliers, loaded in its order: kr, then zel, then gol.
    const std::int32_t kr = LoadMultiplier(startUp.kr);
    const std::int32_t zel = LoadMultiplier(startUp.zel);
    const std::int32_t gol = LoadMultiplier(startUp.gol);
    Renderer renderer(1);
    // The loads stay in named locals because calls written inside these braces would run in member
    // order, kr, gol, zel, and not in the order required above.
    renderer.RenderStill(raster, {.blue = kr, .green = gol, .red = zel});
    return raster;
}

// The part of pixel (x, y) inside the disc, 0 to 1.
double Cover(std::int32_t x, std::int32_t y, double centre, double radius) {
    int inside = 0;
    for (int i = 0; i < kSamples; ++i) {
        for (int j = 0; j < kSamples; ++j) {
            // Samples sit at the middle of each grid cell, from 0.0625 to 0.9375 of the pixel, so
            // opposite edges of the disc get the same cover.
            const double dx = x + (i + 0.5) / kSamples - centre;
            const double dy = y + (j + 0.5) / kSamples - centre;
            if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
    }
    return static_cast<double>(inside) / (kSamples * kSamples);
}

// The format fixes the channel order and bytes per pixel, so it must match both the buffer and the
// stride. Throws std::runtime_error with libpng's own message on failure.
std::string PngBytes(const void* pixels, std::int32_t side, png_uint_32 format, std::ptrdiff_t stride) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(side);
    image.height = static_cast<png_uint_32>(side);
    image.format = format;
    // In components, which at 8 bits a channel are bytes.
    const auto rowStride = static_cast<png_int_32>(stride);
    png_alloc_size_t size = 0;
    // With no buffer given, this call only reports the size needed; the second call does the
    // writing. Both read the pixels.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels, rowStride, nullptr)) {
        throw std::runtime_error(std::string("cannot make the icon's PNG: ") + image.message);
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, rowStride, nullptr)) {
        throw std::runtime_error(std::string("cannot make the icon's PNG: ") + image.message);
    }
    bytes.resize(size);
    return bytes;
}

// Three bytes become four digits, and a short last group is padded with "=". A lone byte 65 gives
// the group 0x410000, whose top two digits are both 16, hence "QQ==".
std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t group = static_cast<std::uint8_t>(bytes[i]) << 16;
        // The cast to uint8_t comes before widening because a char may be signed: a byte of 0x80
        // or more would otherwise spread ones over the bits of the bytes before it.
        if (left > 1) group |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
        if (left > 2) group |= static_cast<std::uint8_t>(bytes[i + 2]);
        out += kDigits[(group >> 18) & 63];
        out += kDigits[(group >> 12) & 63];
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
}

}  // namespace

// The disc spans 15/16 of the side. At 64 pixels the radius is 30, which leaves a margin of 2 at
// each edge.
double IconRadius(std::int32_t side) { return side * 15.0 / 32.0; }

std::vector<std::uint8_t> RoundIconPixels(std::int32_t side) {
    const Raster still = StillPicture(side);
    const double centre = side / 2.0;
    const double radius = IconRadius(side);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * kRgba);
    for (std::int32_t y = 0; y < side; ++y) {
        // Each row's start is asked of the raster, so any padding between its rows does not
        // matter; the output rows are packed.
        const std::uint8_t* bgr = still.Row(y);
        std::uint8_t* rgba = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(side) * kRgba;
        for (std::int32_t x = 0; x < side; ++x, bgr += 3, rgba += kRgba) {
            rgba[0] = bgr[2];
            rgba[1] = bgr[1];
            rgba[2] = bgr[0];
            // Only alpha carries the cover; the colours are not multiplied by it, which is what
            // PNG_FORMAT_RGBA expects. A pixel with 32 of its 64 samples inside gives 127.5,
            // rounded to 128.
            rgba[3] = static_cast<std::uint8_t>(std::lround(255 * Cover(x, y, centre, radius)));
        }
    }
    return pixels;
}

std::string RoundIconPng(std::int32_t side) {
    const std::vector<std::uint8_t> pixels = RoundIconPixels(side);
    return PngBytes(pixels.data(), side, PNG_FORMAT_RGBA, static_cast<std::ptrdiff_t>(side) * 4);
}

std::string RoundIconSvg(std::int32_t side) {
    const Raster still = StillPicture(side);
    // The square goes in uncut and without alpha, straight from the raster, so the raster's own
    // stride is passed.
    const std::string png = PngBytes(still.Data(), side, PNG_FORMAT_BGR, static_cast<std::ptrdiff_t>(still.Stride()));
    const std::string s = std::to_string(side);
    char circle[128];
    std::snprintf(circle, sizeof circle, "<circle cx=\"%g\" cy=\"%g\" r=\"%g\"/>", side / 2.0, side / 2.0,
                  IconRadius(side));
    // The viewBox equals the size in pixels, so the circle's centre and radius are in picture
    // pixels.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"" +
           s + "\" height=\"" + s + "\" viewBox=\"0 0 " + s + " " + s +
           "\">\n"
           "  <title>Zuv</title>\n"
           "  <clipPath id=\"disc\">" +
           circle +
           "</clipPath>\n"
           "  <image width=\"" +
           s + "\" height=\"" + s + "\" clip-path=\"url(#disc)\" xlink:href=\"data:image/png;base64," + Base64(png) +
           "\"/>\n"
           "</svg>\n";
}

}  // namespace zuv
