#include "PolarField.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

TEST(PolarField, CentreDropsTheRemainder) {
    struct Case {
        int w, h, cx, cy;
    } cases[] = {{600, 600, 300, 300}, {601, 601, 300, 300}, {1, 1, 0, 0}, {2, 3, 1, 1}, {1920, 1080, 960, 540}};
    for (const auto& c : cases) {
        const zuv::PolarField f(c.w, c.h);
        EXPECT_EQ(f.Cx(), c.cx) << c.w;
        EXPECT_EQ(f.Cy(), c.cy) << c.h;
    }
}

TEST(PolarField, AngleConvention) {
    const zuv::PolarField f(600, 600);
    const double pi = std::numbers::pi;
    struct Case {
        int x, y;
        double r, theta;
    } cases[] = {
        {300, 300, 0.0, 0.0},  // the centre
        {301, 300, 1.0, 0.0},  // right
        {299, 300, 1.0, pi},   // left: +pi, never -pi
        {0, 300, 300.0, pi},
        {300, 299, 1.0, -pi / 2},  // above
        {300, 301, 1.0, pi / 2},   // below
        {303, 304, 5.0, std::atan2(4.0, 3.0)},
    };
    for (const auto& c : cases) {
        const zuv::PolarPoint p = f.At(c.x, c.y);
        EXPECT_EQ(p.r, c.r) << c.x << "," << c.y;
        EXPECT_EQ(p.theta, c.theta) << c.x << "," << c.y;
        EXPECT_FALSE(std::signbit(p.theta) && p.theta == 0.0);
    }
    EXPECT_EQ(zuv::PolarField(1, 1).At(0, 0).r, 0.0);
}

TEST(PolarField, RadiusIsExactForHugeOffsets) {
    // 2^31 squared twice is 2^63: no overflow, and the root is exact.
    EXPECT_EQ(zuv::PolarField::Radius(-2147483648LL, -2147483648LL), std::sqrt(0x1p63));
    EXPECT_EQ(zuv::PolarField::Radius(3, -4), 5.0);
}

// The cache takes the rows above the centre as the negated angles of those below without
// looking, where the C library is known to allow it: this checks that knowledge on the
// processor the tests run on, over a raster's offsets and the far ends of the range.
TEST(PolarField, AngleIsOddWhereTheLibraryIsKnownToBe) {
    if (!zuv::PolarField::AngleIsOdd()) GTEST_SKIP() << "the cache checks every pixel here";
    const auto same = [](std::int64_t dx, std::int64_t dy) {
        return std::bit_cast<std::uint64_t>(zuv::PolarField::Angle(dx, -dy)) ==
               std::bit_cast<std::uint64_t>(-zuv::PolarField::Angle(dx, dy));
    };
    for (std::int64_t dy = 1; dy <= 400; ++dy) {
        for (std::int64_t dx = -700; dx <= 700; ++dx) ASSERT_TRUE(same(dx, dy)) << dx << "," << dy;
    }
    const std::int64_t far[][2] = {
        {2147483647, 1},           {-2147483648LL, 1},          {1, 2147483647}, {-1, 2147483647}, {0, 2147483648LL},
        {2147483647, 2147483647},  {-2147483648LL, 2147483647}, {1, 1},          {-1, 1},          {1, 3},
        {-1073741823, 1073741825}, {94906267, 94906265}};
    for (const auto& offset : far) EXPECT_TRUE(same(offset[0], offset[1])) << offset[0] << "," << offset[1];
}

// Likewise the cache takes a pixel whose offsets are both even from the pixel at half them.
TEST(PolarField, AngleIgnoresDoublingWhereTheLibraryIsKnownTo) {
    if (!zuv::PolarField::AngleIgnoresDoubling()) GTEST_SKIP() << "the cache works out every pixel here";
    const auto same = [](std::int64_t dx, std::int64_t dy) {
        return std::bit_cast<std::uint64_t>(zuv::PolarField::Angle(2 * dx, 2 * dy)) ==
               std::bit_cast<std::uint64_t>(zuv::PolarField::Angle(dx, dy));
    };
    for (std::int64_t dy = -300; dy <= 300; ++dy) {
        for (std::int64_t dx = -500; dx <= 500; ++dx) ASSERT_TRUE(same(dx, dy)) << dx << "," << dy;
    }
    const std::int64_t far[][2] = {{1073741823, 1},
                                   {-1073741824, 1},
                                   {1, 1073741823},
                                   {-1, 1073741823},
                                   {0, 1073741824},
                                   {1, 1},
                                   {-1, 1},
                                   {1, -3},
                                   {-536870911, 536870913},
                                   {94906267, 94906265},
                                   {1073741823, 1073741823}};
    for (const auto& offset : far) EXPECT_TRUE(same(offset[0], offset[1])) << offset[0] << "," << offset[1];
}

}  // namespace
