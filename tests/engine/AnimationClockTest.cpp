#include "AnimationClock.h"

#include <gtest/gtest.h>

#include "AnimationTick.h"

#include <string>
#include <vector>

namespace {

// Runs n ticks without rendering, recording the phase and Mult each frame is drawn with.
struct Tick {
    double phase;
    double mult;
};

std::vector<Tick> Ticks(const std::string& variant, int n, zuv::PatternState st = {}) {
    zuv::Random random;
    std::vector<Tick> out;
    for (int i = 0; i < n; ++i) {
        zuv::RunTick(variant, st, random, [&](const zuv::PatternState& drawn) {
            out.push_back({drawn.phase, drawn.mult});
        });
    }
    return out;
}

std::vector<double> Phases(const std::vector<Tick>& ticks) {
    std::vector<double> out;
    for (const auto& t : ticks) out.push_back(t.phase);
    return out;
}

TEST(AnimationClock, PhaseThrowsBackPastFifty) {
    // Phases 0..50, then thrown back by Random(50). Under "1" and any unmatched text the draws
    // are the throw-backs' own: 0, 1, 43, giving 50, 49, 50, 7, 8, 9. "3" and "4" draw once a
    // tick as well (the latter even below a zero share sum), so the first throw-back is the 52nd
    // draw, 10: 40, and no other comes in the next five ticks.
    struct Case {
        const char* variant;
        std::vector<double> after50;
    };
    const std::vector<double> plain = {50, 49, 50, 7, 8, 9};
    const std::vector<double> drawing = {40, 41, 42, 43, 44, 45};
    const Case cases[] = {{"1", plain},  {"5", plain},   {"", plain},    {" 1", plain},
                          {"01", plain}, {"1.0", plain}, {"3", drawing}, {"4", drawing}};
    for (const Case& c : cases) {
        std::vector<double> expected;
        for (int p = 0; p <= 50; ++p) expected.push_back(p);
        expected.insert(expected.end(), c.after50.begin(), c.after50.end());
        EXPECT_EQ(Phases(Ticks(c.variant, 57)), expected) << "variant '" << c.variant << "'";
    }
}

TEST(AnimationClock, VariantOneSquaresThePhase) {
    const auto ticks = Ticks("1", 57);
    struct Case {
        int tick;
        double mult;
    };
    // Phase 0, 1, 2, 7, 50, then thrown back to 49 and to 7.
    const Case cases[] = {{0, 0}, {1, 1}, {2, 4}, {7, 49}, {50, 2500}, {52, 2401}, {54, 49}, {56, 81}};
    for (const Case& c : cases) EXPECT_EQ(ticks[c.tick].mult, c.mult) << c.tick;
}

TEST(AnimationClock, VariantTwoNeverThrowsBack) {
    const auto ticks = Ticks("2", 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(ticks[i].phase, i);
        EXPECT_EQ(ticks[i].mult, i);
    }
}

TEST(AnimationClock, VariantThreeFromAFreshStart) {
    const auto ticks = Ticks("3", 3);
    EXPECT_EQ(ticks[0].mult, 0.0);
    EXPECT_EQ(ticks[1].mult, 31.0);
    EXPECT_EQ(ticks[2].mult, 1217.637877203235);  // the root of 2 times 861
}

TEST(AnimationClock, VariantFourAddsADrawBelowTheShareSum) {
    zuv::PatternState st;
    st.shares = {.blue = 0, .green = 250, .red = 1};
    const auto ticks = Ticks("4", 4, st);
    const double expected[] = {0, 8, 220, 59};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ticks[i].mult, expected[i]) << i;
}

TEST(AnimationClock, VariantFourWithAZeroOrWrappedSum) {
    const zuv::ColourShares cases[] = {{0, 0, 0}, {5, -5, 0}, {INT32_MAX, 1, -INT32_MAX - 1}};  // last wraps to 0
    // A zero sum adds nothing: the squares of the phases 0 to 4.
    for (const auto& c : cases) {
        zuv::PatternState st;
        st.shares = c;
        std::vector<double> mults;
        for (const auto& t : Ticks("4", 5, st)) mults.push_back(t.mult);
        EXPECT_EQ(mults, (std::vector<double>{0, 1, 4, 9, 16}));
    }
    // A sum that wraps negative draws with the unsigned bound 2^31 + 2: the second draw gives
    // 67387907, not a number below a negative bound.
    zuv::PatternState st;
    st.shares.blue = INT32_MAX;
    st.shares.green = 3;
    zuv::Random random;
    zuv::ChooseMult("4", st, random);
    st.phase = 1;
    zuv::ChooseMult("4", st, random);
    EXPECT_EQ(st.mult, 67387908.0);
}

TEST(AnimationClock, UnmatchedTextKeepsMultAndDrawsNothing) {
    zuv::PatternState st;
    st.mult = 123.5;
    zuv::Random random;
    zuv::ChooseMult("5", st, random);
    zuv::ChooseMult("", st, random);
    EXPECT_EQ(st.mult, 123.5);
    EXPECT_EQ(random.Seed(), 0u);
}

}  // namespace
