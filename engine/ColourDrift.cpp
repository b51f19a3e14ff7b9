/*
 * Rebuilds the shares from the remembered step or the panel's edits, then redraws the one that
 * drifts. Member pointers pick the share or edit for a colour, and null stands for no drift.
 */
#include "ColourDrift.h"

#include "LoadMultiplier.h"

namespace zuv {

namespace {
constexpr long double kZeroReplacement = 10;

// Zero or less counts as no memory and reloads the edit; a memory of 7 is returned as it is,
// without loading the edit.
std::int32_t Remembered(std::int32_t memory, long double edit) { return memory > 0 ? memory : LoadMultiplier(edit); }
}  // namespace

void DriftShares(DriftColour drift, const PanelMultipliers& panel, PatternState& state, Random& random) {
    ColourShares& shares = state.shares;
    shares.blue = Remembered(state.drifted.blue, panel.kr);
    shares.red = Remembered(state.drifted.red, panel.zel);
    shares.green = Remembered(state.drifted.green, panel.gol);

    if (std::int32_t ColourShares::*share = DriftingShare(drift)) shares.*share = random(shares.*share);

    state.drifted = shares;
}

std::int32_t ColourShares::*DriftingShare(DriftColour drift) {
    switch (drift) {
        case DriftColour::kKr:
            return &ColourShares::blue;
        case DriftColour::kZel:
            return &ColourShares::red;
        case DriftColour::kGol:
            return &ColourShares::green;
        case DriftColour::kNone:
            break;
    }
    return nullptr;
}

long double PanelMultipliers::*DriftingMultiplier(DriftColour drift) {
    switch (drift) {
        case DriftColour::kKr:
            return &PanelMultipliers::kr;
        case DriftColour::kZel:
            return &PanelMultipliers::zel;
        case DriftColour::kGol:
            return &PanelMultipliers::gol;
        case DriftColour::kNone:
            break;
    }
    return nullptr;
}

// Negative zero compares equal to 0 and becomes 10 too; NaN does not and is returned unchanged.
long double MultiplierForDrift(long double value) { return value == 0 ? kZeroReplacement : value; }

PanelMultipliers WithDriftChosen(DriftColour drift, PanelMultipliers panel) {
    // The panel is a by-value copy, so the caller's edits stay untouched; kNone gives a null
    // pointer and skips the change.
    if (long double PanelMultipliers::*edit = DriftingMultiplier(drift)) panel.*edit = MultiplierForDrift(panel.*edit);
    return panel;
}

}  // namespace zuv
