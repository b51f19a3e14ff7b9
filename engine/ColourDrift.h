#pragma once

#include <cstdint>

#include "ColourShares.h"
#include "PatternState.h"
#include "Random.h"

namespace zuv {

// Which share drifts, by the panel's change radios: kKr the blue share, kZel the red one,
// kGol the green one; kNone while "Не изменять цвета" is checked.
enum class DriftColour : std::uint8_t { kNone, kKr, kZel, kGol };

// One drift step, run once a second while the animation may be shown:
// 1. each share takes what the last step left it (when above 0), else its edit's value
//    (loaded kr, then zel, then gol);
// 2. the drifting share, if any, becomes random(share): it falls step by step to 0 and then
//    starts again from its edit;
// 3. the shares are remembered for the next step.
// A load that throws ends the step there: shares set before it keep their new values and the
// memory stays as it was.
void DriftShares(DriftColour drift, const PanelMultipliers& panel, PatternState& state, Random& random);

// The share a drift moves: kKr blue, kZel red, kGol green; nullptr for kNone.
std::int32_t ColourShares::*DriftingShare(DriftColour drift);
// The edit whose share a drift moves: kKr kr, kZel zel, kGol gol; nullptr for kNone.
long double PanelMultipliers::*DriftingMultiplier(DriftColour drift);

// The value an edit takes when its share is chosen to drift: 0 would never drift, so it
// becomes 10; any other value stays.
long double MultiplierForDrift(long double value);
// The edits once `drift` is chosen: the drifting one through MultiplierForDrift, the others
// as they are. What the panel's radio does, for the front ends that take a drift as a value.
PanelMultipliers WithDriftChosen(DriftColour drift, PanelMultipliers panel);

}  // namespace zuv
