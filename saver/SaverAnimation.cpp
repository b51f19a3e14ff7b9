/*
 * Steps the pattern state one tick at a time: Advance readies the state before a frame is drawn
 * and Finish moves the phase on afterwards. Both draw on the same random generator, so the order
 * of the calls decides the sequence.
 */
#include "SaverAnimation.h"

#include <utility>

#include "AnimationClock.h"
#include "LoadMultiplier.h"

namespace zuv {

SaverAnimation::SaverAnimation(std::string variant, long double kr, long double zel, long double gol,
                               SaverOptions::Drift drift)
    : variant_(std::move(variant)), kr_(kr), zel_(zel), gol_(gol), drift_(drift) {
    state_.ShareKr = LoadMultiplier(kr_);
    state_.ShareZel = LoadMultiplier(zel_);
    state_.ShareGol = LoadMultiplier(gol_);
}

void SaverAnimation::Advance() {
    // Tick 0 is left out, so the first 100 frames keep the loaded shares; the first drift comes
    // before tick 100.
    if (drift_ != SaverOptions::Drift::kNone && ticks_ > 0 && ticks_ % kTicksPerDrift == 0) {
        state_.ShareKr = state_.DriftKr > 0 ? state_.DriftKr : LoadMultiplier(kr_);
        state_.ShareZel = state_.DriftZel > 0 ? state_.DriftZel : LoadMultiplier(zel_);
        state_.ShareGol = state_.DriftGol > 0 ? state_.DriftGol : LoadMultiplier(gol_);
        if (drift_ == SaverOptions::Drift::kKr) state_.ShareKr = random_(state_.ShareKr);
        if (drift_ == SaverOptions::Drift::kZel) state_.ShareZel = random_(state_.ShareZel);
        if (drift_ == SaverOptions::Drift::kGol) state_.ShareGol = random_(state_.ShareGol);
        // All three are stored, so the next drift starts from here instead of reloading the
        // multipliers.
        state_.DriftKr = state_.ShareKr;
        state_.DriftGol = state_.ShareGol;
        state_.DriftZel = state_.ShareZel;
    }
    ChooseMult(variant_, state_, random_);
}

void SaverAnimation::Finish() {
    AdvancePhase(variant_, state_, random_);
    ++ticks_;
}

}  // namespace zuv
