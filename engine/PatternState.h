#pragma once

#include "ColourShares.h"

namespace zuv {

// The animation's working values; all zero at the start of a run.
struct PatternState {
    double mult = 0.0;     // factor on the angle term of the animated frame
    double phase = 0.0;    // always a whole number
    ColourShares shares;   // what the frames are drawn with
    ColourShares drifted;  // what the last drift step left the shares at
};

}  // namespace zuv
