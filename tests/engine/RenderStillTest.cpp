/*
 * Checks the pixels of drawn pictures, both against known values and against the reference
 * renderer. A pixel is the three shares times a sign of +1, -1 or 0, each cut to its low byte, so
 * a picture has at most two colours besides black. The first tests read single pixels of a 24-bit
 * raster; the later ones compare whole pictures across byte layouts and between the two renderers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "PatternState.h"
#include "Raster.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"

namespace {

using Pixel = std::array<int, 3>;  // blue, green, red

// For 24-bit rasters only, since it steps 3 bytes a pixel; x and y must lie inside the raster.
Pixel At(const zuv::Raster& r, int x, int y) {
    const std::uint8_t* p = r.Row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

// kr 0, zel 1, gol 250: the panel's start-up values.
const Pixel kPositive{0, 250, 1};
// The same shares negated, modulo 256: -250 becomes 6, -1 becomes 255 and 0 stays 0.
const Pixel kNegative{0, 6, 255};
const Pixel kBlack{0, 0, 0};

zuv::Raster StartupStill() {
    zuv::Raster r(600, 600);
    zuv::Renderer renderer(1);
    renderer.RenderStill(r, {.blue = 0, .green = 250, .red = 1});
    return r;
}

struct RayRun {
    int dx, dy;  // unit step along the ray
    int from, to;
    Pixel colour;
};

TEST(RenderStill, RunsAlongTheFourRays) {
    const zuv::Raster r = StartupStill();
    // The runs follow the sign of sin(theta + d / 4), with theta 0 to the right and pi / 2
    // downwards. To the right it changes at 4 pi = 12.57, so between 12 and 13; upwards theta is
    // -pi / 2 and the first change comes at 2 pi = 6.28, between 6 and 7.
    const RayRun runs[] = {
        {1, 0, 1, 12, kPositive},   {1, 0, 13, 25, kNegative}, {1, 0, 26, 37, kPositive}, {-1, 0, 1, 12, kNegative},
        {-1, 0, 13, 25, kPositive}, {0, -1, 1, 6, kNegative},  {0, -1, 7, 18, kPositive}, {0, -1, 19, 31, kNegative},
        {0, 1, 1, 6, kPositive},    {0, 1, 7, 18, kNegative},  {0, 1, 19, 31, kPositive},
    };
    for (const auto& run : runs) {
        for (int d = run.from; d <= run.to; ++d) {
            EXPECT_EQ(At(r, 300 + run.dx * d, 300 + run.dy * d), run.colour)
                << "ray (" << run.dx << "," << run.dy << ") at distance " << d;
        }
    }
}

TEST(RenderStill, ThreeColoursAndOnlyTheCentreBlack) {
    const zuv::Raster r = StartupStill();
    std::set<Pixel> seen;
    int black = 0;
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            const Pixel p = At(r, x, y);
            seen.insert(p);
            black += p == kBlack;
        }
    }
    EXPECT_EQ(seen, (std::set<Pixel>{kPositive, kNegative, kBlack}));
    EXPECT_EQ(black, 1);
    EXPECT_EQ(At(r, 300, 300), kBlack);
}

TEST(RenderStill, LeavesRowPaddingAlone) {
    zuv::Raster r(5, 3);  // 15 bytes of pixels in a 16-byte row
    // Byte 15 is the one past the fifth pixel. The marker shows up a renderer that writes in wider
    // units and runs over the row's end.
    for (int y = 0; y < 3; ++y) r.Row(y)[15] = 0xAB;
    zuv::Renderer(1).RenderStill(r, {.blue = 0, .green = 250, .red = 1});
    for (int y = 0; y < 3; ++y) EXPECT_EQ(r.Row(y)[15], 0xAB);
}

TEST(RenderFrame, ZeroMultShowsRingsWithABlackCentre) {
    zuv::Raster r(601, 601);
    zuv::PatternState st;
    // Mult and phase keep their defaults. With mult 0 the angle drops out and only the distance
    // decides the colour, unlike the still, where left and right have opposite signs.
    st.shares = {.blue = 0, .green = 250, .red = 1};
    zuv::Renderer(1).RenderFrame(r, st);
    EXPECT_EQ(At(r, 300, 300), kBlack);
    // Rings: the same colour at the same distance on all four rays.
    for (int d = 1; d < 300; ++d) {
        EXPECT_EQ(At(r, 300 + d, 300), At(r, 300 - d, 300)) << d;
        EXPECT_EQ(At(r, 300, 300 + d), At(r, 300, 300 - d)) << d;
    }
}

TEST(RenderFrame, ColoursFollowTheShares) {
    zuv::Raster r(40, 30);
    zuv::PatternState st;
    // Shares outside a byte wrap: 256 gives 0 for both signs, 128 and -128 both give 128, and -10
    // gives 246 or, negated, 10.
    st.shares = {.blue = 256, .green = 128, .red = -10};
    st.mult = 7;
    st.phase = 3;
    zuv::Renderer(1).RenderFrame(r, st);
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            const Pixel p = At(r, x, y);
            EXPECT_EQ(p[0], 0);
            EXPECT_TRUE(p[1] == 128 || p == kBlack);
            EXPECT_TRUE(p[2] == 246 || p[2] == 10 || p == kBlack);
        }
    }
}

// The 32-bit layouts carry the 24-bit layout's colours, each in its own byte order, each pixel
// with an opaque fourth byte.
TEST(ReferenceRenderer, EveryLayoutCarriesTheSameColours) {
    const struct {
        zuv::PixelLayout layout;
        int blue, green, red;  // byte offsets in a pixel
    } layouts[] = {{zuv::PixelLayout::kBgrx32, 0, 1, 2}, {zuv::PixelLayout::kRgbx32, 2, 1, 0}};
    zuv::Raster narrow(33, 20);
    zuv::PatternState st;
    // Both signs give three different bytes, 17, 253, 250 and 239, 3, 6, so a swapped byte order
    // cannot pass unnoticed.
    st.shares = {.blue = 17, .green = -3, .red = 250};
    st.mult = 7;
    st.phase = 3;
    zuv::ReferenceRenderer::RenderFrame(narrow, st);
    for (const auto& l : layouts) {
        zuv::Raster wide(33, 20, l.layout);
        zuv::ReferenceRenderer::RenderFrame(wide, st);
        for (int y = 0; y < narrow.Height(); ++y) {
            for (int x = 0; x < narrow.Width(); ++x) {
                const std::uint8_t* p = wide.Row(y) + 4 * x;
                EXPECT_EQ(At(narrow, x, y), (Pixel{p[l.blue], p[l.green], p[l.red]})) << x << "," << y;
                EXPECT_EQ(p[3], 0xFF) << x << "," << y;
            }
        }
    }
}

TEST(Renderer, MatchesTheReferenceOnSmallRasters) {
    // Rasters of one row or column and odd sizes leave little or uneven work for the two threads
    // and for any code that handles several pixels at once.
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {2, 2}, {17, 9}, {64, 65}};
    for (const auto& size : sizes) {
        zuv::Raster fast(size[0], size[1]);
        zuv::Raster reference(size[0], size[1]);
        zuv::PatternState st;
        st.shares = {.blue = 17, .green = -3, .red = 250};
        st.mult = 2500;
        st.phase = 50;
        zuv::Renderer(2).RenderFrame(fast, st);
        zuv::ReferenceRenderer::RenderFrame(reference, st);
        ASSERT_EQ(fast.SizeBytes(), reference.SizeBytes());
        // Compares the pixel bytes only, 3 * width of each row; the padding is not part of the
        // picture, and the renderer leaves it alone.
        for (int y = 0; y < size[1]; ++y) {
            EXPECT_EQ(0, std::memcmp(fast.Row(y), reference.Row(y), 3 * size[0])) << size[0] << "x" << size[1];
        }
    }
}

}  // namespace
