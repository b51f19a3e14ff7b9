#pragma once

#include <cstdint>
#include <string>

#include "PatternState.h"
#include "Random.h"
#include "SaverOptions.h"

namespace zuv {

// The running window's animation as the saver plays it: one tick a frame, the drift step once
// before every 100th tick, from the panel's values as "Старт !" loads them.
class SaverAnimation {
public:
    static constexpr int kTicksPerDrift = 100;

    SaverAnimation(std::string variant, long double kr, long double zel, long double gol,
                   SaverOptions::Drift drift);

    // The next tick; `frame(state)` gets the state to draw.
    template <class Frame>
    void Next(Frame&& frame) {
        Advance();
        frame(static_cast<const PatternState&>(state_));
        Finish();
    }

    const PatternState& State() const { return state_; }
    std::int64_t Ticks() const { return ticks_; }

private:
    void Advance();
    void Finish();

    std::string variant_;
    long double kr_;
    long double zel_;
    long double gol_;
    SaverOptions::Drift drift_;
    PatternState state_;
    Random random_;
    std::int64_t ticks_ = 0;
};

}  // namespace zuv
