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
    // The variant texts differ, so at most one test matches and draws from `random`.
    if (variant == "1") state.Mult = state.Phase * state.Phase;
    if (variant == "2") state.Mult = state.Phase;
    if (variant == "3") {
        const std::int32_t n = random(kVariant3Bound);
        state.Mult = std::sqrt(state.Phase) * n;
    }
    if (variant == "4") {
        // The shares are summed in 32 bits and wrap; Random reads a negative bound as unsigned.
        const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(state.shares.blue) +
                                                   static_cast<std::uint32_t>(state.shares.green) +
                                                   static_cast<std::uint32_t>(state.shares.red));
        const std::int32_t n = random(sum);
        state.Mult = state.Phase * state.Phase + n;
    }
}

void AdvancePhase(std::string_view variant, PatternState& state, Random& random) {
    state.Phase = state.Phase + kPhaseStep;
    if (state.Phase > kPhaseLimit && variant != "2") {
        state.Phase = kPhaseLimit - random(kThrowBackBound);
    }
}

}  // namespace zuv
