#pragma once

#include <string_view>

#include "PatternState.h"
#include "Random.h"

namespace zuv {

// The variant rule: sets Mult from Phase for the texts "1" to "4", compared byte for byte.
// Any other text leaves Mult alone and draws nothing.
void ChooseMult(std::string_view variant, PatternState& state, Random& random);

// Raises Phase by 1 and, past 50, throws it back to 50 - Random(50), except under "2".
void AdvancePhase(std::string_view variant, PatternState& state, Random& random);

}  // namespace zuv
