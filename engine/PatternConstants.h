#pragma once

namespace zuv {

// The numbers of the pattern's formulas, for every path that computes them (the reference
// renderer, the fast renderer and its row kernel, the polar cache):
//   still picture  s = kRadiusFactor r + kStillAngleFactor theta
//   frame          s = (theta - Phase) Mult + kRadiusFactor r

inline constexpr double kRadiusFactor = 0.25;
inline constexpr double kStillAngleFactor = 5.0;

// The double nearest pi (below it by about 1.2e-16).
inline constexpr double kPi = 0x1.921fb54442d18p+1;

// A computed bound times this lies above the exact one by more than the few roundings that
// went into computing it can take away.
inline constexpr double kRoundingMargin = 1.0 + 0x1p-20;

}  // namespace zuv
