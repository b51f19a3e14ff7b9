/*
 * Pins down how a long double becomes a 32-bit share. The fraction is cut off, the whole part must
 * fit a signed 64-bit integer, and its low 32 bits are kept as a signed value. One table holds
 * values that load, the other values that must throw.
 */
#include "LoadMultiplier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "InvalidFloatOperation.h"

namespace {

struct LoadCase {
    long double value;
    std::int32_t expected;
};

TEST(LoadMultiplier, TruncatesTowardZeroAndWraps) {
    // 1e10 is 2 * 2^32 + 1410065408, so the low 32 bits leave 1410065408.
    const LoadCase cases[] = {
        {250.0L, 250},
        {2.99L, 2},
        {-2.99L, -2},
        {0.5L, 0},
        {-0.5L, 0},
        {-0.0L, 0},
        {2147483647.0L, INT32_MAX},
        {2147483648.0L, INT32_MIN},  // 2^31 wraps
        {4294967296.0L + 5, 5},      // 2^32 + 5 keeps the low 32 bits
        {-4294967297.0L, -1},
        {9223372036854775807.0L, -1},  // 2^63 - 1, the largest that fits
        {-0x1p63L, 0},                 // -2^63 fits
        {1e10L, 1410065408},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zuv::LoadMultiplier(c.value), c.expected) << static_cast<double>(c.value);
    }
}

TEST(LoadMultiplier, RefusesWhatDoesNotFit64Bits) {
    // Needs a long double with 64 bits of precision: with 53, -2^63 - 1 would round to -2^63,
    // which loads.
    const long double cases[] = {
        0x1p63L,
        -0x1p63L - 1.0L,
        1e19L,
        1e4000L,
        std::numeric_limits<long double>::infinity(),
        -std::numeric_limits<long double>::infinity(),
        std::numeric_limits<long double>::quiet_NaN(),
    };
    for (long double v : cases) {
        try {
            zuv::LoadMultiplier(v);
            ADD_FAILURE() << "accepted " << static_cast<double>(v);
        } catch (const zuv::InvalidFloatOperation& e) {
            EXPECT_STREQ(e.what(), "Invalid floating point operation");
        }
    }
    // Just below 2^63 still truncates.
    EXPECT_NO_THROW(zuv::LoadMultiplier(0x1p63L - 0.5L));
}

}  // namespace
