/*
 * Checks that SignByte(s, m) yields the low byte of m, of -m or of 0 as the sine of s is positive,
 * negative or zero, and 0 for the huge, infinite and NaN s tried.
 */
#include "SignByte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct SignCase {
    std::int32_t m;
    int positive, negative, zero;
};

TEST(SignByte, ByteForEachSign) {
    // Bytes wrap modulo 256: m = 300 gives 300 - 256 = 44, and -300 + 512 = 212 for a negative
    // sine.
    const SignCase cases[] = {
        {250, 250, 6, 0}, {1, 1, 255, 0},     {300, 44, 212, 0},    {-10, 246, 10, 0},      {0, 0, 0, 0},
        {256, 0, 0, 0},   {128, 128, 128, 0}, {INT32_MIN, 0, 0, 0}, {INT32_MAX, 255, 1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zuv::SignByte(1.0, c.m), c.positive) << "m " << c.m;
        EXPECT_EQ(zuv::SignByte(-1.0, c.m), c.negative) << "m " << c.m;
        EXPECT_EQ(zuv::SignByte(0.0, c.m), c.zero) << "m " << c.m;
        EXPECT_EQ(zuv::SignByte(-0.0, c.m), c.zero) << "m " << c.m;
    }
}

TEST(SignByte, HugeAndNonFiniteArgumentsCountAsZeroSine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {0x1p63, -0x1p63, 0x1p64, 1e300, inf, -inf, nan};
    for (double s : cases) EXPECT_EQ(zuv::SignByte(s, 250), 0) << s;
    // Just below the limit the sine is taken as usual.
    const double below = std::nextafter(0x1p63, 0.0);
    EXPECT_EQ(zuv::SignByte(below, 1), std::sin(below) > 0 ? 1 : 255);
}

TEST(SignByte, FollowsTheSineAcrossPeriods) {
    EXPECT_EQ(zuv::SignByte(3.0, 1), 1);    // sin(3) > 0
    EXPECT_EQ(zuv::SignByte(3.2, 1), 255);  // sin(3.2) < 0
    // Between -2 pi and -pi the sine is positive again, so the argument's own sign does not
    // decide.
    EXPECT_EQ(zuv::SignByte(-3.2, 1), 1);
}

}  // namespace
