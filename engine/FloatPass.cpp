// The float pass: a first pass in floats, 8 lanes at once, that settles almost every pixel of
// a row and its mirror image and leaves the rest to the doubles. Built for AVX2 only (it
// needs 8 float lanes and fused multiply-adds); elsewhere FloatPassRow takes no row.
//
// Contract: for a row it takes, it finds a bound B such that each lane's integer y (the
// argument in units of pi / 2^15) is off the exact quotient s 2^15 / pi by less than B. Where
// y mod 2^15 lies in (B, 2^15 - B) no multiple of pi is that near s, and bit 15 of y is the
// sign of the sine; every other lane is worked out again in doubles as the reference does.

#include <cmath>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "FloatPass.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "DoubleSigns-inl.h"
#include "RowPasses-inl.h"
#include "SignLayout-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_AVX2
namespace {

constexpr std::ptrdiff_t kGroup = kGroupPixels;

// The four pixels (+-d, +-dy) about the centre are taken at once: they share the radius, and
// their angles all follow from theta = atan2(dy, d) in [0, pi/2], which the cache keeps as a
// float for d >= 0 only. The mirrored rows have -theta exactly (PolarCache::MirrorExact); the
// left half has pi - theta + delta, |delta| <= the cache's LeftError, measured while building.
// The pass need not round as the reference does, only stay within a known distance E of the
// double s the reference takes the sine of (or of s less a multiple of 2 pi, which has the
// same sine). With A = Mult (A = 5 and no phase for the still picture), the four pixels are
//   (theta - P) A, (-theta - P) A, (-theta - (P - pi)) A + delta A, (theta - (P + pi)) A - delta A
// plus 0.25 r each. Each offset q = RN(RN(P') A) - 2 pi n, P' = P, P - pi or P + pi, is reduced
// in doubles to |q| < 3.2. The pass works in units of pi / 2^15, so that the integer nearest
//   y = RN(+-theta_f A'_f + RN(r_f c_f - q'_f)),  A' = A 2^15 / pi, c = 2^15 / (4 pi), q' = q 2^15 / pi
// (floats, fused multiply-adds) holds floor(s / pi) in its bits from 15 up: the sine is
// negative where that is odd, bit 15. Against the reference's s less 2 pi n, in units of s:
// - theta_f, A'_f, c_f, q'_f are the nearest floats: |theta - theta_f| <= 2^-24 pi/2, A'_f and
//   c_f are off by 2^-24 of themselves, q'_f by 2^-24 3.2; so theta_f A'_f is off by 2^-24
//   3.15 |A| and r_f c_f by 2^-24 2 R, r_f being the float root of dx^2 + dy^2 (exact in
//   floats below 2^24, off r by 2^-24 r), with R the row's bound of 0.25 r;
// - two float roundings, of |w| <= R + 3.2 and |y| <= 1.6 |A| + R + 3.2;
// - the doubles: P' rounds by 2^-53 (|P| + pi) and RN(pi) is off pi by 2^-53, so RN(P') A by
//   2^-52 (|P| + 4) |A|; with the product's rounding and the reduction that is below 2^-50 S;
//   the reference's own roundings add 2^-51 S (S the picture's bound of |s|, at least
//   (|P| + 4) |A|); a tiny A that underflows to A_f, and products that go subnormal, add far
//   less than kTinyError; delta adds |delta| |A|.
// Together E <= 2^-24 (5 |A| + 4 R + 16) + 2^-49 S + LeftError |A| + kTinyError. In units,
// with the rounding to an integer, the integer is off the exact quotient by less than B =
// E 2^15 / pi + 1.5. Where its low 15 bits lie in (B, 2^15 - B), so does the exact quotient:
// no multiple of pi is nearer s than E, and bit 15 is the sign.
// |y| must stay below 2^31: kFloatMaxS bounds |s|. Beyond kFloatLimit of E too many lanes would
// be left open. Mult 2500 at 3840 x 2160 has E = 0.00093 in the outer rows, B = 12: about one
// lane in 1400 is left to the doubles.
constexpr double kFloatRounding = 0x1p-24;
constexpr double kFloatPerMult = 5.0;
constexpr double kFloatPerRadial = 4.0;
constexpr double kFloatConstant = 16.0;
constexpr double kFloatPerS = 0x1p-49;
constexpr double kTinyError = 0x1p-40;
constexpr double kFloatSMax = 1.6;  // |s| <= 1.6 |A| + R + 8 before the reduction to units
constexpr double kFloatSConstant = 8.0;
constexpr double kFloatMaxS = 0x1p17;  // below 2^16 pi
constexpr double kFloatLimit = 0x1p-6;
constexpr int kUnitBits = 15;
constexpr double kUnitsPerPi = 0x1p15;
constexpr double kUnitRounding = 1.5;  // the integer's own rounding and the ceiling
// Integer sums dx^2 + dy^2 up to this are exact in floats.
constexpr double kFloatExactIntegers = 0x1p24;
constexpr double kTwoP1 = 2.0 * kP1;
constexpr double kTwoP2 = 2.0 * kP2;

// The quadrants, in the order of FloatPass::offset.
enum Quadrant { kRight, kRightMirror, kLeft, kLeftMirror, kQuadrants };

struct FloatPass {
    bool usable = false;
    std::int32_t bound = 0;  // B, in units
    double factor = 0.0;     // A
    double offset[kQuadrants] = {};  // q of each quadrant; the right half and its mirror share one
};

// RN(phase A) less the nearest multiple of 2 pi.
double ReducedOffset(double phase, double a) {
    const double q = phase * a;
    const double turns = std::nearbyint(q * (0.5 * kInvPi));
    return std::fma(-turns, kTwoP2, std::fma(-turns, kTwoP1, q));
}

// Whether the pass may take this row, and its constants.
FloatPass FloatPassFor(const FrameJob& frame, const RowView& row) {
    FloatPass pass;
    const double cx = frame.cx;
    const double dy = row.dy;
    if (!row.thetaFloat || !(frame.argumentBound < PiParts::kLimit) || cx * cx + dy * dy >= kFloatExactIntegers) {
        return pass;
    }
    pass.factor = frame.still ? kStillAngleFactor : frame.mult;
    const double a = pass.factor < 0.0 ? -pass.factor : pass.factor;
    const double radial = kRadiusFactor * (cx + dy + 1.0);
    const double error =
        kFloatRounding * (kFloatPerMult * a + kFloatPerRadial * radial + kFloatConstant) * kRoundingMargin +
        kFloatPerS * frame.argumentBound + frame.leftError * a * kRoundingMargin + kTinyError;
    if (!(error <= kFloatLimit) || !(kFloatSMax * a + radial + kFloatSConstant < kFloatMaxS)) return pass;
    pass.bound = static_cast<std::int32_t>(std::ceil(error * kUnitsPerPi * kInvPi * kRoundingMargin + kUnitRounding));
    const double phase = frame.still ? 0.0 : frame.phase;
    pass.offset[kRight] = ReducedOffset(phase, pass.factor);
    pass.offset[kRightMirror] = pass.offset[kRight];
    pass.offset[kLeft] = ReducedOffset(phase - kP1, pass.factor);
    pass.offset[kLeftMirror] = ReducedOffset(phase + kP1, pass.factor);
    pass.usable = true;
    return pass;
}

// The row's constants in registers: the doubles' for the open lanes, and the floats'.
template <class D>
struct FloatConstants {
    using F = hn::Repartition<float, D>;
    using I = hn::Repartition<std::int32_t, D>;
    Constants<D> doubles;
    hn::Vec<F> factor, radius, iota, dy2;     // A', c
    hn::Vec<F> offset[kQuadrants];            // -q' of each quadrant
    hn::Vec<I> bound, fraction, settled;      // B, 2^15 - 1, 2 B
};

template <class D>
FloatConstants<D> MakeFloatConstants(D d, const FrameJob& frame, const RowView& row, const FloatPass& pass) {
    const hn::Repartition<float, D> df;
    const hn::Repartition<std::int32_t, D> di;
    FloatConstants<D> c;
    c.doubles = MakeConstants(d, frame, row.dy);
    const auto dy = static_cast<double>(row.dy);
    c.factor = hn::Set(df, static_cast<float>(pass.factor * (kUnitsPerPi * kInvPi)));
    c.radius = hn::Set(df, static_cast<float>(kRadiusFactor * kUnitsPerPi * kInvPi));
    for (int q = 0; q < kQuadrants; ++q) {
        c.offset[q] = hn::Set(df, static_cast<float>(-pass.offset[q] * (kUnitsPerPi * kInvPi)));
    }
    c.iota = hn::Iota(df, 0.0f);
    c.dy2 = hn::Set(df, static_cast<float>(dy * dy));
    c.bound = hn::Set(di, pass.bound);
    c.fraction = hn::Set(di, (std::int32_t{1} << kUnitBits) - 1);
    c.settled = hn::Set(di, 2 * pass.bound);
    return c;
}

// Signs from y in units: bit i of *negative for a negative sine in lane i (kReverse: bit
// 7 - i). Returns the low bits of the integer moved up by B, which are above 2 B where the
// lane is settled. Zero sines never are.
template <bool kReverse, class D>
HWY_INLINE hn::Vec<hn::Repartition<std::int32_t, D>> UnitSigns(const FloatConstants<D>& c,
                                                              hn::Vec<hn::Repartition<float, D>> y,
                                                              std::uint64_t* negative) {
    const hn::Repartition<float, D> df;
    const hn::Repartition<std::int32_t, D> di;
    // The plain conversion: |y| < 2^31 here, so NearestInt's fix-up for overflow would only
    // cost four more operations a vector.
    const hn::Vec<decltype(di)> units{_mm256_cvtps_epi32(y.raw)};
    // Bit 15 goes to the sign bit, where a float mask keeps it.
    const auto odd = hn::BitCast(df, hn::ShiftLeft<31 - kUnitBits>(units));
    std::uint8_t bits[8] = {};
    hn::StoreMaskBits(df, hn::MaskFromVec(kReverse ? hn::Reverse(df, odd) : odd), bits);
    *negative = bits[0];
    return hn::And(hn::Add(units, c.bound), c.fraction);
}

// A pixel the float pass left open, for the doubles.
struct OpenPixel {
    std::int32_t x;
    bool mirror;
};

// Works the open pixels out from the double angles, as the reference does, four at a time,
// and writes their colours over what the float pass laid out.
template <std::size_t kBytes, bool kStill, class D>
HWY_NOINLINE void SettleOpen(D d, const Constants<D>& c, const FrameJob& frame, const RowView& row,
                             const OpenPixel* open, std::size_t count) {
    const std::size_t n = hn::Lanes(d);
    const double dy = row.dy;
    for (std::size_t first = 0; first < count; first += n) {
        double theta[kMaxLanes];
        double radius[kMaxLanes];
        for (std::size_t i = 0; i < n; ++i) {
            const OpenPixel& p = open[first + i < count ? first + i : first];
            const double angle = row.theta[p.x];
            theta[i] = p.mirror ? -angle : angle;
            const double dx = static_cast<double>(p.x - frame.cx);
            radius[i] = std::sqrt(dx * dx + dy * dy);  // whole numbers below 2^24: exact
        }
        const hn::Vec<D> radial = hn::Mul(c.radiusFactor, hn::LoadU(d, radius));
        std::uint64_t negative;
        std::uint64_t zero;
        auto decided = hn::FirstN(d, n);
        Signs<true, true>(d, c, Argument<kStill>(c, hn::LoadU(d, theta), radial), &negative, &zero, &decided);
        for (std::size_t i = 0; i < n && first + i < count; ++i) {
            const OpenPixel& p = open[first + i];
            std::uint8_t* pixels = p.mirror ? row.mirror : row.out;
            if (!pixels) continue;  // the row below the picture, worked out for its mirror
            SetPixel<kBytes>(frame.patterns, (negative >> i) & 1, (zero >> i) & 1, pixels, p.x);
        }
    }
}

// The sign bits of 8 values of d from d0 on, for each quadrant, and the fractions that tell
// which lanes are settled (UnitSigns).
template <bool kMirror, class D>
HWY_INLINE void QuadrantSigns(const FloatConstants<D>& c, const float* HWY_RESTRICT thetaFloat, std::ptrdiff_t d0,
                              std::uint64_t (&negative)[kQuadrants],
                              hn::Vec<hn::Repartition<std::int32_t, D>> (&fraction)[kQuadrants]) {
    const hn::Repartition<float, D> df;
    using VF = hn::Vec<decltype(df)>;
    const VF dx = hn::Add(c.iota, hn::Set(df, static_cast<float>(d0)));
    const VF radius = hn::Sqrt(hn::MulAdd(dx, dx, c.dy2));
    const VF angle = hn::LoadU(df, thetaFloat + d0);
    const VF right = hn::MulAdd(c.radius, radius, c.offset[kRight]);
    fraction[kRight] = UnitSigns<false>(c, hn::MulAdd(angle, c.factor, right), &negative[kRight]);
    fraction[kLeft] = UnitSigns<true>(
        c, hn::NegMulAdd(angle, c.factor, hn::MulAdd(c.radius, radius, c.offset[kLeft])), &negative[kLeft]);
    if (kMirror) {
        fraction[kRightMirror] = UnitSigns<false>(c, hn::NegMulAdd(angle, c.factor, right), &negative[kRightMirror]);
        fraction[kLeftMirror] = UnitSigns<true>(
            c, hn::MulAdd(angle, c.factor, hn::MulAdd(c.radius, radius, c.offset[kLeftMirror])),
            &negative[kLeftMirror]);
    }
}

// The pixels of the row among 8 values of d from d0 on that the pass leaves open, with their
// double angles fetched ahead; returns how many.
template <bool kMirror, class D>
HWY_NOINLINE std::size_t CollectOpen(const FloatConstants<D>& c, const FrameJob& frame, const RowView& row,
                                     std::ptrdiff_t d0, OpenPixel* open) {
    const hn::Repartition<float, D> df;
    const std::ptrdiff_t cx = frame.cx;
    const std::ptrdiff_t rightEnd = frame.width - cx;
    std::uint64_t negative[kQuadrants] = {};
    hn::Vec<hn::Repartition<std::int32_t, D>> fraction[kQuadrants];
    QuadrantSigns<kMirror>(c, row.thetaFloat, d0, negative, fraction);
    std::size_t count = 0;
    for (int q = 0; q < kQuadrants; ++q) {
        if (!kMirror && (q == kRightMirror || q == kLeftMirror)) continue;
        const bool isLeft = q == kLeft || q == kLeftMirror;
        std::uint8_t known[8] = {};
        hn::StoreMaskBits(df, hn::RebindMask(df, hn::Gt(fraction[q], c.settled)), known);
        for (std::size_t i = 0; i < hn::Lanes(df); ++i) {
            const std::ptrdiff_t d = d0 + static_cast<std::ptrdiff_t>(i);
            if ((known[0] >> i) & 1 || (isLeft ? d == 0 || d > cx : d >= rightEnd)) continue;
            const auto x = static_cast<std::int32_t>(isLeft ? cx - d : cx + d);
            __builtin_prefetch(row.theta + x);
            open[count++] = {x, q == kRightMirror || q == kLeftMirror};
        }
    }
    return count;
}

// Asks for the lines that the runs of the group from d0 on go to, for writing: fetched while
// the group before is worked out, they are there when its bytes are laid out. Left alone, the
// stores would wait for each line in turn.
template <std::size_t kBytes, bool kMirror>
HWY_INLINE void PrefetchRuns(const RowView& row, std::ptrdiff_t cx, std::ptrdiff_t width, std::ptrdiff_t d0) {
    constexpr std::ptrdiff_t kLine = 64;
    constexpr std::ptrdiff_t kRunBytes = kBytes * kGroup;
    const std::ptrdiff_t rowBytes = kBytes * width;
    const std::ptrdiff_t right = kBytes * (cx + d0);
    const std::ptrdiff_t left = kBytes * (cx - (d0 + kGroup - 1 < cx ? d0 + kGroup - 1 : cx));
    for (std::ptrdiff_t b = 0; b < kRunBytes; b += kLine) {
        if (right + b < rowBytes) {
            if (row.out) __builtin_prefetch(row.out + right + b, 1);
            if (kMirror) __builtin_prefetch(row.mirror + right + b, 1);
        }
        if (row.out) __builtin_prefetch(row.out + left + b, 1);
        if (kMirror) __builtin_prefetch(row.mirror + left + b, 1);
    }
}

// The row (pixels cx + d) and its mirror image, both halves, 64 values of d at a time. Each
// run is laid out as soon as it is worked out, while the stores of the last one drain; the
// lanes left open are settled in doubles and written over afterwards.
template <std::size_t kBytes, bool kStill, bool kMirror, class D>
void RenderFloatRows(D d, const FloatConstants<D>& c, const FrameJob& frame, const RowView& row) {
    const hn::Repartition<std::int32_t, D> di;
    constexpr std::ptrdiff_t kLanes = HWY_MAX_BYTES / sizeof(float);  // whole AVX2 vectors
    constexpr std::size_t kOpenCapacity = 512;
    constexpr std::size_t kOpenPerGroup = kQuadrants * kGroup;
    static_assert(kGroup % kLanes == 0 && kOpenCapacity >= 2 * kOpenPerGroup, "groups fill whole vectors");
    const std::ptrdiff_t width = frame.width;
    const std::ptrdiff_t cx = frame.cx;
    const std::ptrdiff_t rightEnd = width - cx;  // the right half has d < rightEnd, the left d <= cx
    const float* HWY_RESTRICT thetaFloat = row.thetaFloat;
    const std::uint8_t* HWY_RESTRICT patterns = frame.patterns;
    OpenPixel open[kOpenCapacity];
    std::size_t openCount = 0;

    for (std::ptrdiff_t d0 = 0; d0 <= cx; d0 += kGroup) {
        if (d0 + kGroup <= cx) PrefetchRuns<kBytes, kMirror>(row, cx, width, d0 + kGroup);
        // Bit i of the right words is pixel cx + d0 + i; bit i of the left ones cx - d0 - 63 + i.
        std::uint64_t bits[kQuadrants] = {};
        for (std::ptrdiff_t v = 0; v < kGroup; v += kLanes) {
            std::uint64_t negative[kQuadrants] = {};
            hn::Vec<hn::Repartition<std::int32_t, D>> fraction[kQuadrants];
            QuadrantSigns<kMirror>(c, thetaFloat, d0 + v, negative, fraction);
            const auto right = static_cast<unsigned>(v);
            const auto left = static_cast<unsigned>(kGroup - kLanes - v);
            bits[kRight] |= negative[kRight] << right;
            bits[kLeft] |= negative[kLeft] << left;
            auto nearest = hn::Min(fraction[kRight], fraction[kLeft]);
            if (kMirror) {
                bits[kRightMirror] |= negative[kRightMirror] << right;
                bits[kLeftMirror] |= negative[kLeftMirror] << left;
                nearest = hn::Min(nearest, hn::Min(fraction[kRightMirror], fraction[kLeftMirror]));
            }
            if (HWY_UNLIKELY(!hn::AllTrue(di, hn::Gt(nearest, c.settled)))) {
                openCount += CollectOpen<kMirror>(c, frame, row, d0 + v, open + openCount);
            }
        }
        // The right run goes out in order of x, each run's spare bytes landing on the next;
        // the left one grows towards x = 0, so it ends exactly, before the run laid out last.
        // Its d = 0 is the right's pixel.
        const std::ptrdiff_t rightCount = rightEnd - d0 < kGroup ? rightEnd - d0 : kGroup;
        const std::ptrdiff_t leftHigh = d0 + kGroup - 1 < cx ? d0 + kGroup - 1 : cx;
        const std::ptrdiff_t leftLow = d0 > 0 ? d0 : 1;
        const std::ptrdiff_t leftFirst = cx - leftHigh;
        const auto leftShift = static_cast<unsigned>(d0 + kGroup - 1 - leftHigh);
        const std::ptrdiff_t leftCount = leftHigh - leftLow + 1;
        if (row.out) {
            if (rightCount > 0) LayOutRun<kBytes, false>(patterns, bits[kRight], row.out, cx + d0, rightCount, width);
            if (leftCount > 0) {
                LayOutRun<kBytes, true>(patterns, bits[kLeft] >> leftShift, row.out, leftFirst, leftCount, width);
            }
        }
        if (kMirror) {
            if (rightCount > 0) {
                LayOutRun<kBytes, false>(patterns, bits[kRightMirror], row.mirror, cx + d0, rightCount, width);
            }
            if (leftCount > 0) {
                LayOutRun<kBytes, true>(patterns, bits[kLeftMirror] >> leftShift, row.mirror, leftFirst, leftCount,
                                        width);
            }
        }
        // A guard: within kFloatLimit at most one lane in a hundred is open, and a pair of rows
        // inside the pass's radius (cx < 4096) has at most 16384 lanes, so about 170 of them.
        if (openCount > kOpenCapacity - kOpenPerGroup) {
            SettleOpen<kBytes, kStill>(d, c.doubles, frame, row, open, openCount);
            openCount = 0;
        }
    }
    SettleOpen<kBytes, kStill>(d, c.doubles, frame, row, open, openCount);
}

template <std::size_t kBytes>
void FloatRowsOfPicture(const FrameJob& frame, const RowView& row, const FloatPass& pass) {
    using D = hn::ScalableTag<double>;
    const D d;
    const FloatConstants<D> c = MakeFloatConstants(d, frame, row, pass);
    if (frame.still) {
        row.mirror ? RenderFloatRows<kBytes, true, true>(d, c, frame, row)
                   : RenderFloatRows<kBytes, true, false>(d, c, frame, row);
    } else {
        row.mirror ? RenderFloatRows<kBytes, false, true>(d, c, frame, row)
                   : RenderFloatRows<kBytes, false, false>(d, c, frame, row);
    }
}

}  // namespace

bool FloatPassRow(const FrameJob& frame, const RowView& row) {
    const FloatPass pass = FloatPassFor(frame, row);
    if (!pass.usable) return false;
    frame.layout == PixelLayout::kBgrx32 ? FloatRowsOfPicture<4>(frame, row, pass)
                                         : FloatRowsOfPicture<3>(frame, row, pass);
    return true;
}

#else   // no float pass on this instruction set

bool FloatPassRow(const FrameJob&, const RowView&) { return false; }

#endif  // HWY_TARGET == HWY_AVX2

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();
