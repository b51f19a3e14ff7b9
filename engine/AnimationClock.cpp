#include "AnimationClock.h"

#include <cmath>
#include <cstdint>

namespace zuv {

namespace {
constexpr std::int32_t kVariant3Bound = 1000;
constexpr double kPhaseStep = 1.0;
constexpr double kPhaseLimit = 50.0;
constexpr std::int32_t kThrowBackBound = 50;
}  // namespace

void ChooseMult(std::string_view variant, PatternState& state, Random& random) {
    // Four separate tests; at most one matches, and only "3" and "4" draw.
    if (variant == "1") state.mult = state.phase * state.phase;
    if (variant == "2") state.mult = state.phase;
    if (variant == "3") {
        const std::int32_t n = random(kVariant3Bound);
        state.mult = std::sqrt(state.phase) * n;
    }
    if (variant == "4") {
        // The sum wraps in 32 bits: shares near the 32-bit limits still give a bound.
        const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.shares.blue) +
                                                   static_cast<std::uint32_t>(state.shares.green) +
                                                   static_cast<std::uint32_t>(state.shares.red));
        const std::int32_t n = random(sum);
        state.mult = state.phase * state.phase + n;
    }
}

void AdvancePhase(std::string_view variant, PatternState& state, Random& random) {
    state.phase = state.phase + kPhaseStep;
    if (state.phase > kPhaseLimit && variant != "2") {
        state.phase = kPhaseLimit - random(kThrowBackBound);
    }
}

}  // namespace zuv
