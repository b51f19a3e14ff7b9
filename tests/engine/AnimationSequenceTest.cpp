#include "AnimationSequence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "InvalidFloatOperation.h"

namespace {

constexpr zuv::PanelMultipliers kPanel{.kr = 0, .zel = 1, .gol = 250};

struct Drawn {
    double phase;
    double mult;
    std::int32_t green;
    bool operator==(const Drawn&) const = default;
};

// The frames of the ticks in `wanted`, as the sequence hands them out.
std::map<int, Drawn> Frames(zuv::AnimationSequence& sequence, int ticks, const std::vector<int>& wanted) {
    std::map<int, Drawn> out;
    for (int tick = 0; tick < ticks; ++tick) {
        sequence.Next([&](const zuv::PatternState& state) {
            for (const int w : wanted) {
                if (w == tick) out[tick] = {state.phase, state.mult, state.shares.green};
            }
        });
    }
    return out;
}

TEST(AnimationSequence, StartsWithTheSharesStartLoads) {
    const zuv::AnimationSequence sequence("1", {.kr = 300, .zel = -2.5L, .gol = 7.9L}, zuv::DriftColour::kNone);
    EXPECT_EQ(sequence.State().shares, (zuv::ColourShares{.blue = 300, .green = 7, .red = -2}));
    EXPECT_EQ(sequence.State().phase, 0);
    EXPECT_EQ(sequence.Ticks(), 0);
}

TEST(AnimationSequence, RefusedMultiplierFailsAtTheStart) {
    EXPECT_THROW(zuv::AnimationSequence("1", {.kr = 0, .zel = 1e30L, .gol = 1}, zuv::DriftColour::kGol),
                 zuv::InvalidFloatOperation);
}

// gol drifting from 250 under "1": the first 100 frames have 250; the drift steps come before
// the ticks 100 and 200 (counted from 0) and take their draws between those of the throw-backs.
TEST(AnimationSequence, DriftStepBeforeEveryHundredthTick) {
    zuv::AnimationSequence sequence("1", kPanel, zuv::DriftColour::kGol);
    const auto frames = Frames(sequence, 301, {0, 99, 100, 101, 199, 200, 201, 300});
    const std::map<int, Drawn> expected = {
        {0, {0, 0, 250}},      {99, {41, 1681, 250}}, {100, {42, 1764, 68}}, {101, {43, 1849, 68}},
        {199, {41, 1681, 68}}, {200, {42, 1764, 5}},  {201, {43, 1849, 5}},  {300, {7, 49, 1}},
    };
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(sequence.Ticks(), 301);
    EXPECT_EQ(sequence.State().drifted.green, 1);
}

TEST(AnimationSequence, WithoutADriftingShareNoDriftStepRuns) {
    zuv::AnimationSequence sequence("1", kPanel, zuv::DriftColour::kNone);
    const auto frames = Frames(sequence, 201, {99, 100, 200});
    const std::map<int, Drawn> expected = {{99, {41, 1681, 250}}, {100, {42, 1764, 250}}, {200, {50, 2500, 250}}};
    EXPECT_EQ(frames, expected);
    EXPECT_EQ(sequence.State().drifted, zuv::ColourShares{});  // the drift timer never ran
    EXPECT_EQ(sequence.Generator().Seed(), 1828254910u);       // only the throw-backs drew
}

}  // namespace
