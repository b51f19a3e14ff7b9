/*
 * Fixes the exact numbers the generator gives from seed 0. Each draw first steps the seed to seed
 * * 134775813 + 1 modulo 2^32, then returns the high 32 bits of seed times bound, with the bound
 * read as unsigned. The seed takes the same step whatever the bound is.
 */
#include "Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::int32_t> Draw(std::int32_t bound, int count) {
    zuv::Random random;
    std::vector<std::int32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(random(bound));
    return out;
}

TEST(Random, SeedSequence) {
    zuv::Random random;
    EXPECT_EQ(random.Seed(), 0u);
    random(7);
    EXPECT_EQ(random.Seed(), 1u);
    random(7);
    EXPECT_EQ(random.Seed(), 134775814u);
    random(7);
    EXPECT_EQ(random.Seed(), static_cast<std::uint32_t>(134775813ull * 134775814ull + 1));
}

struct SequenceCase {
    std::int32_t bound;
    std::vector<std::int32_t> expected;
};

TEST(Random, KnownSequencesFromAFreshGenerator) {
    // The second seed is 134775814: times 1000 and divided by 2^32 it is 31.38, giving 31. Bound
    // -1 counts as 2^32 - 1, giving 134775813.
    const SequenceCase cases[] = {
        {1000, {0, 31, 861, 202, 272, 671, 318, 161}},
        {50, {0, 1, 43, 10, 13, 33, 15, 8, 18, 21}},
        {251, {0, 7, 216, 50}},
        {1, {0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0}},
        {-1, {0, 134775813}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Draw(c.bound, static_cast<int>(c.expected.size())), c.expected) << "bound " << c.bound;
    }
}

TEST(Random, ZeroBoundStillAdvances) {
    zuv::Random random;
    random(0);
    EXPECT_EQ(random(1000), 31);
}

TEST(Random, NegativeBoundIsReadUnsigned) {
    zuv::Random random;
    random(0);
    random(0);
    // Third seed is large; with n = -2^31 (2^31 unsigned) the result is seed / 2 read signed.
    const std::int32_t r = random(INT32_MIN);
    EXPECT_EQ(static_cast<std::uint32_t>(r), random.Seed() >> 1);
}

}  // namespace
