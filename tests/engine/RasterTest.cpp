/*
 * Checks the memory layout and the size limit of the picture buffer. Rows follow one another from
 * row 0, each padded to a multiple of 4 bytes, and the size in bytes is the stride times the
 * height. A refused size throws and leaves the old picture as it was.
 */
#include "Raster.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(Raster, RowsArePaddedToFourBytes) {
    // 3 bytes a pixel, rounded up to a multiple of 4: 5 pixels are 15 bytes and take 16, 601 are
    // 1803 and take 1804.
    struct Case {
        int w;
        std::size_t stride;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {600, 1800}, {601, 1804}};
    for (const auto& c : cases) {
        const zuv::Raster r(c.w, 3);
        EXPECT_EQ(r.Stride(), c.stride) << c.w;
        EXPECT_EQ(r.SizeBytes(), c.stride * 3);
        EXPECT_EQ(r.Row(2) - r.Row(0), static_cast<std::ptrdiff_t>(2 * c.stride));
    }
}

TEST(Raster, ThirtyTwoBitRowsNeedNoPadding) {
    struct Case {
        int w;
        std::size_t stride;
    } cases[] = {{1, 4}, {3, 12}, {601, 2404}};
    for (const auto& c : cases) {
        zuv::Raster r(c.w, 3, zuv::PixelLayout::kBgrx32);
        r.Resize(c.w, 5);  // keeps its layout
        EXPECT_EQ(r.Layout(), zuv::PixelLayout::kBgrx32);
        EXPECT_EQ(r.Stride(), c.stride) << c.w;
        const zuv::PixelView view = r.View();
        EXPECT_EQ(view.data, r.Row(0));
        EXPECT_EQ(view.width, c.w);
        EXPECT_EQ(view.height, 5);
        EXPECT_EQ(view.stride, c.stride);
        EXPECT_EQ(view.layout, zuv::PixelLayout::kBgrx32);
    }
}

TEST(Raster, NonPositiveCountsMakeItEmpty) {
    // One count of zero or below is enough. A negative one must be caught before it becomes an
    // unsigned size, where it would turn huge.
    const int cases[][2] = {{0, 10}, {10, 0}, {-5, 10}, {10, -1}, {0, 0}};
    for (const auto& c : cases) {
        const zuv::Raster r(c[0], c[1]);
        EXPECT_TRUE(r.Empty());
        EXPECT_EQ(r.SizeBytes(), 0u);
    }
}

TEST(Raster, TooLargeIsRefusedAndKeepsThePicture) {
    zuv::Raster r(4, 4);
    r.Row(0)[0] = 42;
    EXPECT_THROW(r.Resize(1000000, 1000000), std::length_error);
    EXPECT_EQ(r.Width(), 4);
    EXPECT_EQ(r.Height(), 4);
    EXPECT_EQ(r.Row(0)[0], 42);
}

// A 5-pixel row pads to 16 bytes in 24-bit and takes 20 in 32-bit; two rows against a limit.
TEST(Raster, RequireFitsAgainstALimitCountsThePaddedRows) {
    struct Case {
        std::int32_t width, height;
        zuv::PixelLayout layout;
        std::size_t max;
        bool fits;
    };
    // The limit is inclusive: two 16-byte rows fit 32 bytes but not 31. A count of zero or below
    // needs no bytes, so it fits even a limit of 0.
    const Case cases[] = {
        {5, 2, zuv::PixelLayout::kBgr24, 32, true},      {5, 2, zuv::PixelLayout::kBgr24, 31, false},
        {5, 2, zuv::PixelLayout::kBgrx32, 40, true},     {5, 2, zuv::PixelLayout::kBgrx32, 39, false},
        {0, 1000000, zuv::PixelLayout::kBgr24, 0, true}, {-1, -1, zuv::PixelLayout::kBgr24, 0, true},
    };
    for (const Case& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW(zuv::Raster::RequireFits(c.width, c.height, c.layout, c.max)) << c.max;
        } else {
            EXPECT_THROW(zuv::Raster::RequireFits(c.width, c.height, c.layout, c.max), std::length_error) << c.max;
        }
    }
}

TEST(Raster, RequireFitsNamesTheRefusedSize) {
    try {
        // 70000 * 70000 is 4.9 * 10^9, more than 32 bits hold, so the check has to count in a
        // wider type.
        zuv::Raster::RequireFits(70000, 70000, zuv::PixelLayout::kBgr24);
        FAIL() << "not refused";
    } catch (const std::length_error& error) {
        EXPECT_STREQ(error.what(), "Picture too large: 70000 x 70000 pixels");
    }
}

}  // namespace
