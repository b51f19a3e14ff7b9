#pragma once

namespace zuv {

// The sine arguments of the two pictures, for a pixel at radius r and angle theta:
//   still picture:  s = 0.25 r + 5 theta
//   animated frame: s = (theta - Phase) * Mult + 0.25 r
// Every renderer forms them with these constants, in this order of operations.
inline constexpr double kRadiusFactor = 0.25;
inline constexpr double kStillAngleFactor = 5.0;

// The double nearest pi.
inline constexpr double kPi = 0x1.921fb54442d18p+1;

// A bound worked out in doubles from a few roundings is raised by this factor, which covers
// them many times over.
inline constexpr double kRoundingMargin = 1.0 + 0x1p-20;

}  // namespace zuv
