#pragma once

#include <string_view>
#include <utility>

#include "AnimationClock.h"
#include "PatternState.h"
#include "Random.h"

namespace zuv {

// One tick of the animation, every 10 ms while it runs: the variant's rule sets Mult, `frame`
// is called with the state to draw (it may draw it or skip it, the sequence is the same
// either way), then the phase steps on. The window, zuv-render and the benchmarks all run
// their ticks through here.
template <class Frame>
void RunTick(std::string_view variant, PatternState& state, Random& random, Frame&& frame) {
    ChooseMult(variant, state, random);
    std::forward<Frame>(frame)(std::as_const(state));
    AdvancePhase(variant, state, random);
}

}  // namespace zuv
