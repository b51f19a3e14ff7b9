#include <cmath>

#include "PatternFormula.h"
#include "RowJob.h"

namespace zuv {

double ArgumentBound(const FrameJob& frame, std::int32_t cy) {
    constexpr double kAngleBound = 4.0;  // |theta| <= pi
    // r <= |dx| + |dy| <= cx + cy; the 1 is slack.
    const double radial = kRadiusFactor * (static_cast<double>(frame.cx) + static_cast<double>(cy) + 1.0);
    if (frame.still) return (radial + kStillAngleFactor * kAngleBound) * kRoundingMargin;
    return ((kAngleBound + std::fabs(frame.phase)) * std::fabs(frame.mult) + radial) * kRoundingMargin;
}

}  // namespace zuv
