#pragma once

#include <cstdint>

namespace zuv {

// The main form's working values; all zero when the form is created.
struct PatternState {
    double Mult = 0.0;   // factor on the angle term of the animated frame
    double Phase = 0.0;  // always a whole number
    std::int32_t ShareKr = 0;   // blue byte during the animation
    std::int32_t ShareGol = 0;  // green byte
    std::int32_t ShareZel = 0;  // red byte
    std::int32_t DriftKr = 0;   // last values the colour drift gave the shares
    std::int32_t DriftGol = 0;
    std::int32_t DriftZel = 0;
};

}  // namespace zuv
