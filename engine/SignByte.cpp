#include "SignByte.h"

#include <cmath>

namespace zuv {

int SineSign(double s) {
    if (!(std::fabs(s) < kSineArgumentLimit)) return 0;  // NaN fails the test too
    const double v = std::sin(s);
    return (v > 0.0) - (v < 0.0);
}

std::uint8_t SignByte(double s, std::int32_t m) { return SignedByte(SineSign(s), m); }

}  // namespace zuv
