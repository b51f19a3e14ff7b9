/*
 * Checks the round icon as raw RGBA bytes, as a PNG and as SVG text. The raw pixels are held
 * against a picture drawn by ReferenceRenderer, while the expected alpha comes from the geometry
 * of the disc. The PNG is decoded and compared with those same raw pixels, so its test relies on
 * the first one for their correctness. The SVG is only searched for the pieces of text that do the
 * clipping.
 */
#include "RoundIcon.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Raster.h"
#include "ReferenceRenderer.h"

namespace zuv {
namespace {

// The still picture at the start-up colours (kr 0, zel 1, gol 250), from the oracle.
Raster Still(std::int32_t side) {
    Raster raster(side, side);
    ReferenceRenderer::RenderStill(raster, {.blue = 0, .green = 250, .red = 1});
    return raster;
}

TEST(RoundIcon, IsTheStillPictureInADiscOnATransparentGround) {
    // With the odd side 33 the centre, 16.5, is the middle of a pixel; with 16 and 256 it is a
    // corner between pixels.
    for (const std::int32_t side : {16, 33, 256}) {
        SCOPED_TRACE(side);
        const std::vector<std::uint8_t> icon = RoundIconPixels(side);
        ASSERT_EQ(icon.size(), static_cast<std::size_t>(side * side * 4));
        const Raster still = Still(side);
        const double centre = side / 2.0;
        const double radius = IconRadius(side);
        int partial = 0;
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                const std::uint8_t* p = &icon[static_cast<std::size_t>((y * side + x) * 4)];
                const std::uint8_t* bgr = still.Row(y) + 3 * x;
                // The pixel's nearest and farthest points from the centre decide it.
                const double dx = std::abs(x + 0.5 - centre), dy = std::abs(y + 0.5 - centre);
                // A pixel reaches 0.5 to either side of its middle. At side 33 and x 16, dx is 0
                // and dx - 0.5 is negative; unclamped, hypot would turn that into a positive
                // distance.
                const double nearest = std::hypot(std::max(dx - 0.5, 0.0), std::max(dy - 0.5, 0.0));
                const double farthest = std::hypot(dx + 0.5, dy + 0.5);
                if (farthest <= radius) {
                    ASSERT_EQ(p[3], 255) << x << "," << y;
                } else if (nearest >= radius) {
                    ASSERT_EQ(p[3], 0) << x << "," << y;
                } else if (p[3] != 0 && p[3] != 255) {
                    ++partial;
                }
                // Edge pixels must keep the picture's full colour, not one multiplied by alpha.
                if (p[3] != 0) {
                    ASSERT_EQ(p[0], bgr[2]) << x << "," << y;  // red first in the icon
                    ASSERT_EQ(p[1], bgr[1]) << x << "," << y;
                    ASSERT_EQ(p[2], bgr[0]) << x << "," << y;
                }
            }
        }
        EXPECT_GT(partial, side);  // the edge is smoothed all round
    }
}

TEST(RoundIcon, ThePngHoldsThePixelsWithTheirAlpha) {
    const std::string png = RoundIconPng(48);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    EXPECT_EQ(image.width, 48u);
    EXPECT_EQ(image.height, 48u);
    EXPECT_NE(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    // Set before the buffer is sized, because PNG_IMAGE_SIZE depends on the format: here 48 * 48 *
    // 4 = 9216 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_TRUE(pixels == RoundIconPixels(48));
}

TEST(RoundIcon, TheSvgCutsItsPictureWithACircle) {
    const std::string svg = RoundIconSvg(64);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("viewBox=\"0 0 64 64\""), std::string::npos);
    EXPECT_NE(svg.find("<circle cx=\"32\" cy=\"32\" r=\"30\"/>"), std::string::npos);
    EXPECT_NE(svg.find("clip-path=\"url(#disc)\" xlink:href=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
}

}  // namespace
}  // namespace zuv
