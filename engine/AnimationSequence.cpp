/*
 * Fills the state's shares from the panel's edits before the first tick can run.
 */
#include "AnimationSequence.h"

#include <utility>

namespace zuv {

AnimationSequence::AnimationSequence(std::string variant, PanelMultipliers panel, DriftColour drift)
    : variant_(std::move(variant)), panel_(panel), drift_(drift) {
    state_.shares = LoadShares(panel_);
}

}  // namespace zuv
