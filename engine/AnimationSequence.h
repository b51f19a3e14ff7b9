#pragma once

#include <cstdint>
#include <string>

#include "AnimationTick.h"
#include "ColourDrift.h"
#include "ColourShares.h"
#include "PatternState.h"
#include "Random.h"

namespace zuv {

// The running window's animation from a fresh start, as a sequence without clocks, for
// exports and the screensaver. Start loads the shares from the panel and starts both timers
// together: the frame tick every 10 ms and, when a share drifts, the drift step every second.
// So after every kTicksPerDrift ticks (before the ticks numbered 100, 200, ..., counted from
// 0) one drift step runs. Without a drifting share no drift step runs at all.
class AnimationSequence {
public:
    // The window's two timers, which every front end keeps to.
    static constexpr int kFrameIntervalMs = 10;
    static constexpr int kDriftIntervalMs = 1000;
    static constexpr int kTicksPerDrift = kDriftIntervalMs / kFrameIntervalMs;

    // Phase 0, Mult 0, a fresh generator, the shares as Start loads them (may throw
    // InvalidFloatOperation, as Start would).
    AnimationSequence(std::string variant, PanelMultipliers panel, DriftColour drift);

    // The next tick, with the drift step first when one is due; `frame` as in RunTick.
    // A drift step that throws leaves the sequence before that tick.
    template <class Frame>
    void Next(Frame&& frame) {
        if (DriftDue()) DriftShares(drift_, panel_, state_, random_);
        RunTick(variant_, state_, random_, std::forward<Frame>(frame));
        ++ticks_;
    }

    const PatternState& State() const { return state_; }
    const Random& Generator() const { return random_; }
    std::int64_t Ticks() const { return ticks_; }  // ticks run so far

private:
    bool DriftDue() const { return drift_ != DriftColour::kNone && ticks_ > 0 && ticks_ % kTicksPerDrift == 0; }

    std::string variant_;
    PanelMultipliers panel_;
    DriftColour drift_;
    PatternState state_;
    Random random_;
    std::int64_t ticks_ = 0;
};

}  // namespace zuv
