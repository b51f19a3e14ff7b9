// The rows are compiled once per instruction set and the best one is chosen at run time
// (Highway's foreach_target and dynamic dispatch). AVX-512 is left out: this code is checked
// byte for byte on every path it has, and the machines that check it have no AVX-512.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif

#include "RowKernel.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "PolarCache.h"
#include "SignByte.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "RowKernel.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The sign of sin(s) is decided without the sine: with k an integer near s / pi and
// t = s - k pi, sin(s) = (-1)^k sin(t), and sin(t) has the sign of t while 0 < |t| < pi.
// t is formed with a bound E on its error; where |t| <= E, or |s| is beyond the range the
// bound holds for, the pixel goes to the library sine like the reference (SineSign). The
// library sine is faithful (error below one ulp), and sin(s) of a double s != 0 is far from
// underflow, so its sign is that of the true sine wherever the test decides.
//
// k = (s / pi rounded) + 1.5 * 2^52 - 1.5 * 2^52 is an integer (the middle sum lies in
// [2^52, 2^53), where doubles are whole numbers), and the low bit of that sum is its parity.
// Where |s| < 2^48 the quotient is off s / pi by less than 0.02, so |k| < 2^47 and
// |s - k pi| < pi * 0.52 < 1.64.
#if HWY_TARGET == HWY_AVX2
// With a fused multiply-add: pi = P1 + P2 + P3, P1 = RN(pi), P2 = RN(pi - P1), |P3| < 2^-108.
// t1 = fma(-k, P1, s) is exact: k P1 is a multiple of 2^-51 and s of 2^-52 (|s| >= 1; below
// that k = 0 and t1 = s), and |t1| <= |s - k pi| + |k| |pi - P1| < 1.64 + 2^-6 < 2, so the
// exact value fits 53 bits. |t - t1| = |k| |pi - P1| < |k| 2^-52.
// t2 = fma(-k, P2, t1) is rounded once: |t - t2| <= 2^-53 |t2| + |k| 2^-108, which is below
// |t2| whenever |t2| > |k| 2^-104.
constexpr double kReductionLimit = 0x1p48;
constexpr double kBoundPerK = 0x1p-104;
#else
// Without one (Cody and Waite): pi = C1 + C2 + C3 + e, C1 a multiple of 2^-25 with 27 bits,
// C2 a multiple of 2^-52 with 24 bits, C3 = RN(pi - C1 - C2), |C3| < 2^-53, |e| < 2^-108.
// Where |s| < 2^27, |k| < 2^26: k C1 and k C2 are exact, and s - k C1 and then - k C2 are
// multiples of 2^-52 below 2 in magnitude, so exact too: |t - t2| = |k| |C3 + e| < |k| 2^-52.
// The last step rounds k C3 (error <= |k| 2^-106) and the difference (2^-53 |t3|):
// |t - t3| < 2^-53 |t3| + |k| 2^-105, below |t3| whenever |t3| > |k| 2^-103.
constexpr double kReductionLimit = 0x1p27;
constexpr double kBoundPerK = 0x1p-103;
constexpr double kC1 = 0x1.921fb54p+1;
constexpr double kC2 = 0x1.10b462p-29;
constexpr double kC3 = -0x1.cb3b399d747f2p-54;
#endif
// Where the whole raster's |s| has a known bound below the limit, one bound serves all its
// pixels, |k| <= bound / pi + 1 = K, and the cheaper t1 (t2 without FMA) is enough: |t| > K 2^-52.
constexpr double kRowBoundPerK = 0x1p-52;
constexpr double kP1 = 0x1.921fb54442d18p+1;
constexpr double kP2 = 0x1.1a62633145c07p-53;
constexpr double kInvPi = 0x1.45f306dc9c883p-2;
constexpr double kKMargin = 1.0 + 0x1p-20;  // covers the roundings in K
constexpr double kRoundingMagic = 0x1.8p52;
constexpr double kRadiusFactor = 0.25;
constexpr double kStillAngleFactor = 5.0;
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);
constexpr std::ptrdiff_t kGroup = RowJob::kGroup;

#if HWY_TARGET == HWY_AVX2
// A first pass in floats that settles almost every pixel and leaves the rest to the doubles.
// It takes the four pixels (+-d, +-dy) about the centre at once: they share the radius, and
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
//   the reference's own roundings add 2^-51 S (S the raster's bound of |s|, at least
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
HWY_INLINE double ReducedOffset(double phase, double a) {
    const double q = phase * a;
    const double turns = std::nearbyint(q * (0.5 * kInvPi));
    return std::fma(-turns, kTwoP2, std::fma(-turns, kTwoP1, q));
}

// Whether the float pass may take this row, and its constants.
HWY_INLINE FloatPass FloatPassFor(const RowJob& job) {
    FloatPass pass;
    const double cx = job.cx;
    const double dy = job.dy;
    if (!job.thetaFloat || !(job.argumentBound < kReductionLimit) ||
        cx * cx + dy * dy >= kFloatExactIntegers) {
        return pass;
    }
    pass.factor = job.still ? kStillAngleFactor : job.mult;
    const double a = pass.factor < 0.0 ? -pass.factor : pass.factor;
    const double radial = kRadiusFactor * (cx + dy + 1.0);
    const double error =
        kFloatRounding * (kFloatPerMult * a + kFloatPerRadial * radial + kFloatConstant) * kKMargin +
        kFloatPerS * job.argumentBound + job.leftError * a * kKMargin + kTinyError;
    if (!(error <= kFloatLimit) || !(kFloatSMax * a + radial + kFloatSConstant < kFloatMaxS)) return pass;
    pass.bound = static_cast<std::int32_t>(std::ceil(error * kUnitsPerPi * kInvPi * kKMargin + kUnitRounding));
    const double phase = job.still ? 0.0 : job.phase;
    pass.offset[kRight] = ReducedOffset(phase, pass.factor);
    pass.offset[kRightMirror] = pass.offset[kRight];
    pass.offset[kLeft] = ReducedOffset(phase - kP1, pass.factor);
    pass.offset[kLeftMirror] = ReducedOffset(phase + kP1, pass.factor);
    pass.usable = true;
    return pass;
}
#endif


// The row's constants, held in registers rather than read again through the job (the byte
// stores may alias it as far as the compiler knows).
template <class D>
struct Constants {
    hn::Vec<D> phase, mult, radiusFactor, angleFactor, invPi, magic, limit, boundPerK, rowBound;
    hn::Vec<D> p1, p2;
    hn::Vec<D> iota, dy2;  // for the radius worked out in registers
#if HWY_TARGET == HWY_AVX2
    using F = hn::Repartition<float, D>;
    using I = hn::Repartition<std::int32_t, D>;
    hn::Vec<F> fFactor, fRadius, fIota, fDy2;  // A', c
    hn::Vec<F> fOffset[kQuadrants];           // -q' of each quadrant
    hn::Vec<I> iBound, iFraction, iSettled;   // B, 2^15 - 1, 2 B
#endif
#if HWY_TARGET != HWY_AVX2
    hn::Vec<D> c1, c2, c3;
#endif
};

template <class D>
HWY_INLINE Constants<D> MakeConstants(D d, const RowJob& job) {
    Constants<D> c;
    c.phase = hn::Set(d, job.phase);
    c.mult = hn::Set(d, job.mult);
    c.radiusFactor = hn::Set(d, kRadiusFactor);
    c.angleFactor = hn::Set(d, kStillAngleFactor);
    c.invPi = hn::Set(d, kInvPi);
    c.magic = hn::Set(d, kRoundingMagic);
    c.limit = hn::Set(d, kReductionLimit);
    c.boundPerK = hn::Set(d, kBoundPerK);
    const double maxK = (job.argumentBound * kInvPi + 1.0) * kKMargin;
    c.rowBound = hn::Set(d, maxK * kRowBoundPerK);
    c.iota = hn::Iota(d, 0.0);
    const auto dy = static_cast<double>(job.dy);
    c.dy2 = hn::Set(d, dy * dy);
    c.p1 = hn::Set(d, kP1);
    c.p2 = hn::Set(d, kP2);
#if HWY_TARGET != HWY_AVX2
    c.c1 = hn::Set(d, kC1);
    c.c2 = hn::Set(d, kC2);
    c.c3 = hn::Set(d, kC3);
#endif
    return c;
}

#if HWY_TARGET == HWY_AVX2
// The float pass's constants, for a row it may take.
template <class D>
HWY_INLINE void SetFloatConstants(Constants<D>& c, const RowJob& job, const FloatPass& pass) {
    const hn::Repartition<float, D> df;
    const hn::Repartition<std::int32_t, D> di;
    const auto dy = static_cast<double>(job.dy);
    c.fFactor = hn::Set(df, static_cast<float>(pass.factor * (kUnitsPerPi * kInvPi)));
    c.fRadius = hn::Set(df, static_cast<float>(kRadiusFactor * kUnitsPerPi * kInvPi));
    for (int q = 0; q < kQuadrants; ++q) {
        c.fOffset[q] = hn::Set(df, static_cast<float>(-pass.offset[q] * (kUnitsPerPi * kInvPi)));
    }
    c.fIota = hn::Iota(df, 0.0f);
    c.fDy2 = hn::Set(df, static_cast<float>(dy * dy));
    c.iBound = hn::Set(di, pass.bound);
    c.iFraction = hn::Set(di, (std::int32_t{1} << kUnitBits) - 1);
    c.iSettled = hn::Set(di, 2 * pass.bound);
}
#endif

// One vector of arguments: bit i of *negative for a negative sine in lane i, of *zero for a
// zero one. kBounded: the raster's bound of |s| is below the reduction limit. kCareful: lanes
// the test leaves open go to the library sine here; otherwise they only clear *decidedAll.
template <bool kBounded, bool kCareful, class D>
HWY_INLINE void Signs(D d, const Constants<D>& c, hn::Vec<D> s, hn::Vec<D> rowBound, std::uint64_t* negative,
                      std::uint64_t* zero, hn::Mask<D>* decidedAll) {
    using V = hn::Vec<D>;
    const hn::RebindToSigned<D> di;
#if HWY_TARGET == HWY_AVX2
    const V kb = hn::MulAdd(s, c.invPi, c.magic);  // one rounding: a still closer quotient
#else
    const V kb = hn::Add(hn::Mul(s, c.invPi), c.magic);
#endif
    const V k = hn::Sub(kb, c.magic);
#if HWY_TARGET == HWY_AVX2
    V t = hn::NegMulAdd(k, c.p1, s);
    if (!kBounded) t = hn::NegMulAdd(k, c.p2, t);
#else
    V t = hn::Sub(s, hn::Mul(k, c.c1));
    t = hn::Sub(t, hn::Mul(k, c.c2));
    if (!kBounded) t = hn::Sub(t, hn::Mul(k, c.c3));
#endif
    // u: t with its sign flipped for odd k, so the sign of u is that of the sine.
    const V u = hn::BitCast(d, hn::Xor(hn::BitCast(di, t), hn::ShiftLeft<63>(hn::BitCast(di, kb))));
    const V bound = kBounded ? rowBound : hn::Mul(hn::Abs(k), c.boundPerK);
    auto isNegative = hn::Lt(u, hn::Neg(bound));
    auto decided = hn::Or(isNegative, hn::Gt(u, bound));
    if (!kBounded) {
        const auto inRange = hn::Lt(hn::Abs(s), c.limit);
        isNegative = hn::And(isNegative, inRange);
        decided = hn::And(decided, inRange);
    }
    std::uint8_t bits[8] = {};
    hn::StoreMaskBits(d, isNegative, bits);
    *negative = bits[0];
    *zero = 0;
    if (!kCareful) {
        *decidedAll = hn::And(*decidedAll, decided);
        return;
    }
    if (HWY_UNLIKELY(!hn::AllTrue(d, decided))) {
        double lanes[kMaxLanes];
        std::uint8_t known[8] = {};
        hn::StoreU(s, d, lanes);
        hn::StoreMaskBits(d, decided, known);
        for (std::size_t i = 0; i < hn::Lanes(d); ++i) {
            if ((known[0] >> i) & 1) continue;
            const int sineSign = SineSign(lanes[i]);
            const std::uint64_t bit = std::uint64_t{1} << i;
            if (sineSign < 0) *negative |= bit;
            if (sineSign == 0) *zero |= bit;
        }
    }
}

#if HWY_TARGET == HWY_AVX2
// Signs in the float pass from y in units: bit i of *negative for a negative sine in lane i
// (kReverse: bit 7 - i). Returns the low bits of the integer moved up by B, which are above
// 2 B where the lane is settled. Zero sines never are.
template <bool kReverse, class D>
HWY_INLINE hn::Vec<hn::Repartition<std::int32_t, D>> UnitSigns(const Constants<D>& c,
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
    return hn::And(hn::Add(units, c.iBound), c.iFraction);
}
#endif

// The sine argument, with the same operations in the same order as the reference formulas.
template <bool kStill, class D>
HWY_INLINE hn::Vec<D> Argument(const Constants<D>& c, hn::Vec<D> theta, hn::Vec<D> radial) {
    if (kStill) return hn::Add(radial, hn::Mul(c.angleFactor, theta));
    return hn::Add(hn::Mul(hn::Sub(theta, c.phase), c.mult), radial);
}

// The same for the angle -theta. Rounding to nearest is symmetric, so RN(-theta - P) =
// -RN(theta + P), RN(-a M) = -RN(a M) and RN(-p + q) = RN(q - p): the very same doubles.
template <bool kStill, class D>
HWY_INLINE hn::Vec<D> MirrorArgument(const Constants<D>& c, hn::Vec<D> theta, hn::Vec<D> radial) {
    if (kStill) return hn::Sub(radial, hn::Mul(c.angleFactor, theta));
    return hn::Sub(radial, hn::Mul(hn::Add(theta, c.phase), c.mult));
}

// Lays out count <= 64 pixels from first on, bit i of negative for pixel first + i. Each 8 are
// one 24-byte entry of the pattern table, copied as 32 bytes where the spare 8 land on pixels
// that are written later; with kExactEnd none land past the run, otherwise none past the row.
template <std::size_t kBytes, bool kExactEnd>
HWY_INLINE void LayOutRun(const std::uint8_t* HWY_RESTRICT patterns, std::uint64_t negative,
                          std::uint8_t* HWY_RESTRICT out, std::ptrdiff_t first, std::ptrdiff_t count,
                          std::ptrdiff_t width) {
    constexpr std::ptrdiff_t kPixels = RowKernel::kPatternPixels;
    constexpr std::ptrdiff_t kRoom = (RowKernel::kPatternStride + kBytes - 1) / kBytes;  // pixels a copy covers
    constexpr std::size_t kEntryBytes = kBytes * RowKernel::kPatternPixels;
    // Whole vectors: a library copy of 32 bytes goes out as two 16-byte stores on AVX2.
    const hn::CappedTag<std::uint8_t, RowKernel::kPatternStride> d8;
    const std::size_t step = hn::Lanes(d8);
    const auto entry = [&](std::ptrdiff_t i) {
        return patterns + RowKernel::kPatternStride * ((negative >> (kPixels * i)) & (RowKernel::kPatterns - 1));
    };
    if (HWY_LIKELY(count == kGroup && (kExactEnd || first + kGroup - kPixels + kRoom <= width))) {
        // A whole run with room for its copies, the common case: no checks, no loop.
#pragma GCC unroll 8
        for (std::ptrdiff_t i = 0; i < kGroup / kPixels - 1; ++i) {
            const std::uint8_t* from = entry(i);
            std::uint8_t* to = out + kBytes * (first + kPixels * i);
            for (std::size_t b = 0; b < RowKernel::kPatternStride; b += step) {
                hn::StoreU(hn::LoadU(d8, from + b), d8, to + b);
            }
        }
        std::uint8_t* to = out + kBytes * (first + kGroup - kPixels);
        const std::uint8_t* last = entry(kGroup / kPixels - 1);
        if (kExactEnd) {
            std::memcpy(to, last, kEntryBytes);
        } else {
            for (std::size_t b = 0; b < RowKernel::kPatternStride; b += step) {
                hn::StoreU(hn::LoadU(d8, last + b), d8, to + b);
            }
        }
        return;
    }
    const std::ptrdiff_t end = first + count;
    const std::ptrdiff_t limit = kExactEnd ? end : width;
    for (std::ptrdiff_t x = first; x < end; x += kPixels) {
        const std::uint8_t* from = entry((x - first) / kPixels);
        if (x + kRoom <= limit) {
            std::memcpy(out + kBytes * x, from, RowKernel::kPatternStride);
        } else {
            const std::ptrdiff_t n = end - x < kPixels ? end - x : kPixels;
            std::memcpy(out + kBytes * x, from, kBytes * static_cast<std::size_t>(n));
        }
    }
}

// Lays out the group of up to 64 pixels from x = group on from their sign bits; zero sines
// are black (the fourth byte of a 32-bit pixel stays as laid out).
template <std::size_t kBytes>
HWY_INLINE void LayOutGroup(const std::uint8_t* HWY_RESTRICT patterns, std::uint64_t negative,
                            std::uint64_t zero, std::uint8_t* HWY_RESTRICT out, std::ptrdiff_t group,
                            std::ptrdiff_t width) {
    LayOutRun<kBytes, false>(patterns, negative, out, group, group + kGroup < width ? kGroup : width - group, width);
    for (; zero != 0; zero &= zero - 1) {
        const std::ptrdiff_t x = group + std::countr_zero(zero);
        if (x < width) std::memset(out + kBytes * x, 0, 3);
    }
}

// One vector of the row (and of its mirror) from the double angles, its bits added to the
// group's words at their place.
template <bool kStill, bool kBounded, bool kMirror, bool kCareful, bool kTable, class D>
HWY_INLINE void DoubleVector(D d, const Constants<D>& c, const RowJob& job, std::ptrdiff_t x, unsigned shift,
                             std::uint64_t (&words)[4], hn::Mask<D>* decidedAll) {
    using V = hn::Vec<D>;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(hn::Lanes(d));
    const double* HWY_RESTRICT radius = job.radius;
    const std::ptrdiff_t cx = job.cx;
    V r;
    if (!kTable) {
        // Whole numbers: the squares and their sum are exact, the root rounded once.
        const V dx = hn::Add(c.iota, hn::Set(d, static_cast<double>(x - cx)));
        r = hn::Sqrt(hn::Add(hn::Mul(dx, dx), c.dy2));
    } else if (x >= cx) {
        r = hn::LoadU(d, radius + (x - cx));
    } else if (x + n <= cx) {
        // Left of the centre |dx| falls as x grows: the radii are read backwards.
        r = hn::Reverse(d, hn::LoadU(d, radius + (cx - x - n + 1)));
    } else {
        double lanes[kMaxLanes];
        for (std::ptrdiff_t i = 0; i < n; ++i) lanes[i] = radius[x + i < cx ? cx - x - i : x + i - cx];
        r = hn::LoadU(d, lanes);
    }
    const V radial = hn::Mul(c.radiusFactor, r);
    const V angle = hn::LoadU(d, job.theta + x);
    std::uint64_t vectorNegative;
    std::uint64_t vectorZero;
    Signs<kBounded, kCareful>(d, c, Argument<kStill>(c, angle, radial), c.rowBound, &vectorNegative, &vectorZero,
                              decidedAll);
    words[0] |= vectorNegative << shift;
    words[1] |= vectorZero << shift;
    if (kMirror) {
        Signs<kBounded, kCareful>(d, c, MirrorArgument<kStill>(c, angle, radial), c.rowBound, &vectorNegative,
                                  &vectorZero, decidedAll);
        words[2] |= vectorNegative << shift;
        words[3] |= vectorZero << shift;
    }
}

// The sign bits of one group of up to 64 pixels of the row and, with kMirror, of its mirror.
// Without kCareful, returns false where some lane was left open, and the words are then
// incomplete: the group is done again with kCareful. That keeps the check out of the loop.
// kTable: the radii are read, else worked out.
template <bool kStill, bool kBounded, bool kMirror, bool kCareful, bool kTable, class D>
HWY_INLINE bool GroupSigns(D d, const Constants<D>& c, const RowJob& job, std::ptrdiff_t group,
                           std::uint64_t (&words)[4]) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(hn::Lanes(d));
    const std::ptrdiff_t width = job.width;
    words[0] = words[1] = words[2] = words[3] = 0;
    auto decidedAll = hn::FirstN(d, hn::Lanes(d));
    const std::ptrdiff_t groupEnd = group + kGroup < width ? group + kGroup : width;
    for (std::ptrdiff_t x = group; x < groupEnd; x += n) {
        DoubleVector<kStill, kBounded, kMirror, kCareful, kTable>(d, c, job, x, static_cast<unsigned>(x - group),
                                                                  words, &decidedAll);
    }
    return kCareful || hn::AllTrue(d, decidedAll);
}

// The row and, with kMirror, its mirror image, in groups of 64 pixels.
template <std::size_t kBytes, bool kStill, bool kBounded, bool kMirror, bool kTable>
void RenderRows(const RowJob& job) {
    using D = hn::ScalableTag<double>;
    const D d;
    constexpr std::ptrdiff_t kMaxN = static_cast<std::ptrdiff_t>(kMaxLanes);
    static_assert(kMaxLanes <= PolarCache::kPad, "rows have slack for one vector");
    static_assert(kGroup % (2 * kMaxN) == 0 && kMaxN <= 8, "whole vectors fill a group");
    static_assert(kGroup % RowKernel::kPatternPixels == 0, "whole patterns fill a group");
    const Constants<D> c = MakeConstants(d, job);
    const std::uint8_t* HWY_RESTRICT patterns = job.patterns;
    std::uint8_t* out = job.out;
    std::uint8_t* mirror = job.mirror;
    const std::ptrdiff_t width = job.width;

    for (std::ptrdiff_t group = 0; group < width; group += kGroup) {
        std::uint64_t words[4];
        const bool decided = GroupSigns<kStill, kBounded, kMirror, false, kTable>(d, c, job, group, words);
        if (HWY_UNLIKELY(!decided)) {
            GroupSigns<kStill, kBounded, kMirror, true, kTable>(d, c, job, group, words);
        }
        if (out) LayOutGroup<kBytes>(patterns, words[0], words[1], out, group, width);
        if (kMirror) LayOutGroup<kBytes>(patterns, words[2], words[3], mirror, group, width);
    }
}

#if HWY_TARGET == HWY_AVX2
// A pixel the float pass left open, for the doubles.
struct OpenPixel {
    std::int32_t x;
    bool mirror;
};

// Works the open pixels out from the double angles, as the reference does, four at a time,
// and writes their colours over what the float pass laid out.
template <std::size_t kBytes, bool kStill, class D>
HWY_NOINLINE void SettleOpen(D d, const Constants<D>& c, const RowJob& job, const OpenPixel* open,
                             std::size_t count) {
    constexpr std::size_t kAllNegative = RowKernel::kPatterns - 1;
    const std::size_t n = hn::Lanes(d);
    const double dy = job.dy;
    for (std::size_t first = 0; first < count; first += n) {
        double theta[kMaxLanes];
        double radius[kMaxLanes];
        for (std::size_t i = 0; i < n; ++i) {
            const OpenPixel& p = open[first + i < count ? first + i : first];
            const double angle = job.theta[p.x];
            theta[i] = p.mirror ? -angle : angle;
            const double dx = static_cast<double>(p.x - job.cx);
            radius[i] = std::sqrt(dx * dx + dy * dy);  // whole numbers below 2^24: exact
        }
        const hn::Vec<D> radial = hn::Mul(c.radiusFactor, hn::LoadU(d, radius));
        std::uint64_t negative;
        std::uint64_t zero;
        auto decided = hn::FirstN(d, n);
        Signs<true, true>(d, c, Argument<kStill>(c, hn::LoadU(d, theta), radial), c.rowBound, &negative, &zero,
                          &decided);
        for (std::size_t i = 0; i < n && first + i < count; ++i) {
            const OpenPixel& p = open[first + i];
            std::uint8_t* row = p.mirror ? job.mirror : job.out;
            if (!row) continue;  // the row below the raster, worked out for its mirror
            std::uint8_t* pixel = row + kBytes * static_cast<std::size_t>(p.x);
            if ((zero >> i) & 1) {
                std::memset(pixel, 0, 3);
            } else {
                const std::size_t entry = (negative >> i) & 1 ? kAllNegative : 0;
                std::memcpy(pixel, job.patterns + RowKernel::kPatternStride * entry, 3);
            }
        }
    }
}

// The sign bits of 8 values of d from d0 on, for each quadrant, and the fractions that tell
// which lanes are settled (UnitSigns).
template <bool kMirror, class D>
HWY_INLINE void QuadrantSigns(const Constants<D>& c, const float* HWY_RESTRICT thetaFloat, std::ptrdiff_t d0,
                              std::uint64_t (&negative)[kQuadrants],
                              hn::Vec<hn::Repartition<std::int32_t, D>> (&fraction)[kQuadrants]) {
    const hn::Repartition<float, D> df;
    using VF = hn::Vec<decltype(df)>;
    const VF dx = hn::Add(c.fIota, hn::Set(df, static_cast<float>(d0)));
    const VF radius = hn::Sqrt(hn::MulAdd(dx, dx, c.fDy2));
    const VF angle = hn::LoadU(df, thetaFloat + d0);
    const VF right = hn::MulAdd(c.fRadius, radius, c.fOffset[kRight]);
    fraction[kRight] = UnitSigns<false>(c, hn::MulAdd(angle, c.fFactor, right), &negative[kRight]);
    fraction[kLeft] = UnitSigns<true>(
        c, hn::NegMulAdd(angle, c.fFactor, hn::MulAdd(c.fRadius, radius, c.fOffset[kLeft])), &negative[kLeft]);
    if (kMirror) {
        fraction[kRightMirror] = UnitSigns<false>(c, hn::NegMulAdd(angle, c.fFactor, right), &negative[kRightMirror]);
        fraction[kLeftMirror] = UnitSigns<true>(
            c, hn::MulAdd(angle, c.fFactor, hn::MulAdd(c.fRadius, radius, c.fOffset[kLeftMirror])),
            &negative[kLeftMirror]);
    }
}

// The pixels of the row among 8 values of d from d0 on that the float pass leaves open, with
// their double angles fetched ahead; returns how many.
template <bool kMirror, class D>
HWY_NOINLINE std::size_t CollectOpen(const Constants<D>& c, const RowJob& job, std::ptrdiff_t d0, OpenPixel* open) {
    const hn::Repartition<float, D> df;
    const std::ptrdiff_t cx = job.cx;
    const std::ptrdiff_t rightEnd = job.width - cx;
    std::uint64_t negative[kQuadrants] = {};
    hn::Vec<hn::Repartition<std::int32_t, D>> fraction[kQuadrants];
    QuadrantSigns<kMirror>(c, job.thetaFloat, d0, negative, fraction);
    std::size_t count = 0;
    for (int q = 0; q < kQuadrants; ++q) {
        if (!kMirror && (q == kRightMirror || q == kLeftMirror)) continue;
        const bool isLeft = q == kLeft || q == kLeftMirror;
        std::uint8_t known[8] = {};
        hn::StoreMaskBits(df, hn::RebindMask(df, hn::Gt(fraction[q], c.iSettled)), known);
        for (std::size_t i = 0; i < hn::Lanes(df); ++i) {
            const std::ptrdiff_t d = d0 + static_cast<std::ptrdiff_t>(i);
            if ((known[0] >> i) & 1 || (isLeft ? d == 0 || d > cx : d >= rightEnd)) continue;
            const auto x = static_cast<std::int32_t>(isLeft ? cx - d : cx + d);
            __builtin_prefetch(job.theta + x);
            open[count++] = {x, q == kRightMirror || q == kLeftMirror};
        }
    }
    return count;
}

// The row (pixels cx + d) and its mirror image, both halves, 64 values of d at a time, all in
// the float pass. Each run is laid out as soon as it is worked out, while the stores of the
// last one drain; the lanes left open are settled in doubles and written over afterwards.
template <std::size_t kBytes, bool kStill, bool kMirror, class D>
void RenderFloatRows(D d, const Constants<D>& c, const RowJob& job) {
    const hn::Repartition<std::int32_t, D> di;
    constexpr std::ptrdiff_t kLanes = HWY_MAX_BYTES / sizeof(float);  // whole AVX2 vectors
    constexpr std::size_t kOpenCapacity = 512;
    constexpr std::size_t kOpenPerGroup = kQuadrants * kGroup;
    static_assert(kGroup % kLanes == 0 && kOpenCapacity >= 2 * kOpenPerGroup, "groups fill whole vectors");
    const std::ptrdiff_t width = job.width;
    const std::ptrdiff_t cx = job.cx;
    const std::ptrdiff_t rightEnd = width - cx;  // the right half has d < rightEnd, the left d <= cx
    const float* HWY_RESTRICT thetaFloat = job.thetaFloat;
    OpenPixel open[kOpenCapacity];
    std::size_t openCount = 0;

    for (std::ptrdiff_t d0 = 0; d0 <= cx; d0 += kGroup) {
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
            if (HWY_UNLIKELY(!hn::AllTrue(di, hn::Gt(nearest, c.iSettled)))) {
                openCount += CollectOpen<kMirror>(c, job, d0 + v, open + openCount);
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
        if (job.out) {
            if (rightCount > 0) LayOutRun<kBytes, false>(job.patterns, bits[kRight], job.out, cx + d0, rightCount, width);
            if (leftCount > 0) LayOutRun<kBytes, true>(job.patterns, bits[kLeft] >> leftShift, job.out, leftFirst, leftCount, width);
        }
        if (kMirror) {
            if (rightCount > 0) LayOutRun<kBytes, false>(job.patterns, bits[kRightMirror], job.mirror, cx + d0, rightCount, width);
            if (leftCount > 0) {
                LayOutRun<kBytes, true>(job.patterns, bits[kLeftMirror] >> leftShift, job.mirror, leftFirst, leftCount, width);
            }
        }
        // A guard: within kFloatLimit at most one lane in a hundred is open, and a pair of rows
        // inside the pass's radius (cx < 4096) has at most 16384 lanes, so about 170 of them.
        if (openCount > kOpenCapacity - kOpenPerGroup) {
            SettleOpen<kBytes, kStill>(d, c, job, open, openCount);
            openCount = 0;
        }
    }
    SettleOpen<kBytes, kStill>(d, c, job, open, openCount);
}
#endif

template <std::size_t kBytes, bool kStill, bool kBounded, bool kMirror>
void RenderRowsWithRadii(const RowJob& job) {
    job.radius ? RenderRows<kBytes, kStill, kBounded, kMirror, true>(job)
               : RenderRows<kBytes, kStill, kBounded, kMirror, false>(job);
}

template <std::size_t kBytes, bool kStill, bool kMirror>
void RenderRowsOf(const RowJob& job) {
    // NaN and infinite bounds fail the test and take the lane-by-lane checks.
    if (!(job.argumentBound < kReductionLimit)) return RenderRowsWithRadii<kBytes, kStill, false, kMirror>(job);
#if HWY_TARGET == HWY_AVX2
    const FloatPass pass = FloatPassFor(job);
    if (pass.usable) {
        const hn::ScalableTag<double> d;
        auto c = MakeConstants(d, job);
        SetFloatConstants(c, job, pass);
        return RenderFloatRows<kBytes, kStill, kMirror>(d, c, job);
    }
#endif
    RenderRowsWithRadii<kBytes, kStill, true, kMirror>(job);
}

template <std::size_t kBytes>
void RenderRowIn(const RowJob& job) {
    const bool pair = job.mirror != nullptr;
    if (job.still) {
        pair ? RenderRowsOf<kBytes, true, true>(job) : RenderRowsOf<kBytes, true, false>(job);
    } else {
        pair ? RenderRowsOf<kBytes, false, true>(job) : RenderRowsOf<kBytes, false, false>(job);
    }
}

void RenderRow(const RowJob& job) {
    job.layout == PixelLayout::kBgrx32 ? RenderRowIn<4>(job) : RenderRowIn<3>(job);
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zuv {

HWY_EXPORT(RenderRow);

void RowKernel::Render(const RowJob& job) { HWY_DYNAMIC_DISPATCH(RenderRow)(job); }

std::vector<std::int64_t> RowKernel::Paths() { return hwy::SupportedAndGeneratedTargets(); }

void RowKernel::BuildPatterns(const std::uint8_t (&colour)[2][3], PixelLayout layout, std::uint8_t* patterns) {
    const std::size_t bytes = BytesPerPixel(layout);
    for (std::size_t bits = 0; bits < kPatterns; ++bits) {
        std::uint8_t* entry = patterns + bits * kPatternStride;
        // The fourth bytes of the 32-bit layout; the 24-bit layout's spare bytes are zero.
        std::memset(entry, layout == PixelLayout::kBgrx32 ? kOpaqueByte : 0, kPatternStride);
        for (std::size_t i = 0; i < kPatternPixels; ++i) {
            const std::uint8_t* pixel = colour[(bits >> i) & 1];
            std::memcpy(entry + bytes * i, pixel, 3);
        }
    }
}

std::string RowKernel::PathName(std::int64_t path) { return hwy::TargetName(path); }

void RowKernel::ForcePath(std::int64_t path) { hwy::SetSupportedTargetsForTest(path); }

}  // namespace zuv
#endif  // HWY_ONCE
