#include "ColourDrift.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "InvalidFloatOperation.h"

namespace {

// The panel's start-up values: kr 0, zel 1, gol 250.
constexpr zuv::PanelMultipliers kPanel{.kr = 0, .zel = 1, .gol = 250};

// The shares after each of n drift steps from a fresh start.
std::vector<zuv::ColourShares> Steps(zuv::DriftColour drift, const zuv::PanelMultipliers& panel, int n) {
    zuv::PatternState state;
    zuv::Random random;
    std::vector<zuv::ColourShares> out;
    for (int i = 0; i < n; ++i) {
        zuv::DriftShares(drift, panel, state, random);
        EXPECT_EQ(state.drifted, state.shares) << "step " << i;
        out.push_back(state.shares);
    }
    return out;
}

std::vector<std::int32_t> Green(const std::vector<zuv::ColourShares>& steps) {
    std::vector<std::int32_t> out;
    for (const auto& s : steps) out.push_back(s.green);
    return out;
}

TEST(ColourDrift, FallsToZeroThenStartsAgainFromTheEdit) {
    // gol drifts from 250: each draw below the one before, a 0 held for one step, then 250 again.
    const auto steps = Steps(zuv::DriftColour::kGol, kPanel, 12);
    EXPECT_EQ(Green(steps), (std::vector<std::int32_t>{0, 7, 6, 1, 0, 167, 53, 8, 2, 0, 20, 9}));
    for (const auto& s : steps) {
        EXPECT_EQ(s.blue, 0);  // kr 0 loads 0 at every step
        EXPECT_EQ(s.red, 1);   // zel loaded once, then held by the memory
    }
}

TEST(ColourDrift, EachRadioDrivesItsOwnByte) {
    struct Case {
        zuv::DriftColour drift;
        std::int32_t zuv::ColourShares::*share;
    } const cases[] = {{zuv::DriftColour::kKr, &zuv::ColourShares::blue},
                       {zuv::DriftColour::kZel, &zuv::ColourShares::red},
                       {zuv::DriftColour::kGol, &zuv::ColourShares::green}};
    const zuv::PanelMultipliers panel{.kr = 250, .zel = 250, .gol = 250};
    for (const auto& c : cases) {
        const auto steps = Steps(c.drift, panel, 2);
        EXPECT_EQ(steps[1].*c.share, 7);  // the second draw of a run below 250
        zuv::ColourShares others = steps[1];
        others.*c.share = 250;
        EXPECT_EQ(others, (zuv::ColourShares{250, 250, 250}));
    }
}

TEST(ColourDrift, MemoryWinsOverTheEditUntilItIsZero) {
    zuv::PatternState state;
    zuv::Random random;
    zuv::DriftShares(zuv::DriftColour::kNone, kPanel, state, random);
    EXPECT_EQ(state.shares, (zuv::ColourShares{.blue = 0, .green = 250, .red = 1}));

    // Start loads new edit values; the next step puts back every share whose memory is above 0.
    const zuv::PanelMultipliers changed{.kr = 30, .zel = 40, .gol = 50};
    state.shares = zuv::LoadShares(changed);
    zuv::DriftShares(zuv::DriftColour::kNone, changed, state, random);
    EXPECT_EQ(state.shares, (zuv::ColourShares{.blue = 30, .green = 250, .red = 1}));
    EXPECT_EQ(random.Seed(), 0u);  // no radio: nothing drawn
}

TEST(ColourDrift, NegativeShareDrawsWithTheUnsignedBound) {
    const auto steps = Steps(zuv::DriftColour::kZel, {.kr = 0, .zel = -5, .gol = 250}, 4);
    const std::int32_t red[] = {0, 134775813, 116048507, 23509218};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(steps[i].red, red[i]) << i;
}

TEST(ColourDrift, HalfLoadsAsZeroAndNeverDrifts) {
    for (const auto& s : Steps(zuv::DriftColour::kKr, {.kr = 0.5L, .zel = 1, .gol = 250}, 4)) EXPECT_EQ(s.blue, 0);
}

TEST(ColourDrift, LoadFailureKeepsEarlierSharesAndTheMemory) {
    zuv::PatternState state;
    zuv::Random random;
    zuv::DriftShares(zuv::DriftColour::kGol, kPanel, state, random);
    const zuv::PatternState before = state;
    state.drifted.red = 0;  // so that zel loads its edit
    const zuv::ColourShares memory = state.drifted;
    EXPECT_THROW(zuv::DriftShares(zuv::DriftColour::kGol, {.kr = 9, .zel = 1e30L, .gol = 250}, state, random),
                 zuv::InvalidFloatOperation);
    EXPECT_EQ(state.shares.blue, 9);  // set before the failure
    EXPECT_EQ(state.shares.green, before.shares.green);
    EXPECT_EQ(state.drifted, memory);
    EXPECT_EQ(random.Seed(), 1u);  // the failing step drew nothing
}

TEST(ColourDrift, ZeroBecomesTenWhenChosenToDrift) {
    const long double inf = std::numeric_limits<long double>::infinity();
    const struct {
        long double value, expected;
    } cases[] = {{0, 10}, {-0.0L, 10}, {0.5L, 0.5L}, {10, 10}, {-3, -3}, {250, 250}, {inf, inf}};
    for (const auto& c : cases) EXPECT_EQ(zuv::MultiplierForDrift(c.value), c.expected) << static_cast<double>(c.value);
}

// The radio's rule for the front ends that take a drift as a value: only the chosen edit moves.
TEST(ColourDrift, ChoosingADriftRaisesOnlyThatZero) {
    const zuv::PanelMultipliers zeros{.kr = 0, .zel = 0, .gol = 0};
    const struct {
        zuv::DriftColour drift;
        zuv::PanelMultipliers expected;
    } cases[] = {
        {zuv::DriftColour::kNone, {.kr = 0, .zel = 0, .gol = 0}},
        {zuv::DriftColour::kKr, {.kr = 10, .zel = 0, .gol = 0}},
        {zuv::DriftColour::kZel, {.kr = 0, .zel = 10, .gol = 0}},
        {zuv::DriftColour::kGol, {.kr = 0, .zel = 0, .gol = 10}},
    };
    for (const auto& c : cases) {
        const zuv::PanelMultipliers got = zuv::WithDriftChosen(c.drift, zeros);
        EXPECT_EQ(got.kr, c.expected.kr);
        EXPECT_EQ(got.zel, c.expected.zel);
        EXPECT_EQ(got.gol, c.expected.gol);
    }
    EXPECT_EQ(zuv::WithDriftChosen(zuv::DriftColour::kKr, kPanel).kr, 10);
    EXPECT_EQ(zuv::WithDriftChosen(zuv::DriftColour::kGol, kPanel).gol, 250);
}

// kr drives blue, zel red, gol green; a load that fails keeps what was loaded before it.
TEST(ColourDrift, TheLoadGoesShareByShareInThePanelsOrder) {
    zuv::ColourShares shares{.blue = -1, .green = -2, .red = -3};
    zuv::LoadSharesInto({.kr = 5.9L, .zel = 7, .gol = 300}, shares);
    EXPECT_EQ(shares, (zuv::ColourShares{.blue = 5, .green = 300, .red = 7}));
    shares = {.blue = -1, .green = -2, .red = -3};
    EXPECT_THROW(zuv::LoadSharesInto({.kr = 4, .zel = 1e30L, .gol = 8}, shares), zuv::InvalidFloatOperation);
    EXPECT_EQ(shares, (zuv::ColourShares{.blue = 4, .green = -2, .red = -3}));
}

}  // namespace
