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
// A first pass in floats, twice the lanes of a double vector, that settles almost every pixel
// and leaves the rest to the doubles. It need not round as the reference does, only stay
// within a known distance E of the double s the reference takes the sine of (or of s less
// a multiple of 2 pi, which has the same sine). With A = Mult (A = 5 and no phase for the
// still picture) and q = RN(Phase Mult) - 2 pi n reduced in doubles to |q| < 4.5, it forms
//   s'' = RN(theta_f A_f + RN(0.25 r_f - q_f)),  all in floats, with fused multiply-adds.
// Against s - 2 pi n = (theta - Phase) Mult + 0.25 r + (the reference's roundings):
// - theta_f, A_f, q_f are the nearest floats: |theta - theta_f| <= 2^-24 pi, |A - A_f| <=
//   2^-24 |A|, |q - q_f| <= 2^-24 4.5; so theta_f A_f is off theta A by 2^-24 6.3 |A|;
// - r_f is the float root of dx^2 + dy^2, exact in floats below 2^24: off r by 2^-24 r;
// - two float roundings, of |w| <= R + 4.5 and |s''| <= 3.15 |A| + R + 4.5, with R the
//   row's bound of 0.25 r;
// - RN(Phase Mult) rounds by 2^-53 S, the reference's s by 2^-51 S (S the raster's bound of
//   |s|), q by 2^-49; a tiny A that underflows to A_f, and products that go subnormal, by
//   far less than kTinyError.
// Together E <= 2^-24 (10 |A| + 3 R + 16) + 2^-49 S + kTinyError.
// The reduction k = round(s'' / pi), t = s'' - k P1 (P1 the float nearest pi, |pi - P1| <
// 2^-23) rounds once, by less than 2^-24 2, and adds |k| 2^-23: T = 2^-22 + K 2^-23, K the
// bound of |k|. Where |t| > E + T the true s - 2 pi n - k pi has the sign of t and stays below
// 1.6 + 2 (E + T) < pi in magnitude, so sin(s) has the sign of (-1)^k t.
// Beyond kFloatLimit of E too many vectors would take both passes: Mult 2500 at 3840 x 2160
// has E = 0.0016, which leaves about 0.1% of pixels open, one vector pair in 60.
constexpr double kFloatRounding = 0x1p-24;
constexpr double kFloatPerMult = 10.0;
constexpr double kFloatPerRadial = 3.0;
constexpr double kFloatConstant = 16.0;
constexpr double kFloatPerS = 0x1p-49;
constexpr double kTinyError = 0x1p-40;
constexpr double kFloatReduction = 0x1p-22;
constexpr double kFloatPerK = 0x1p-23;
constexpr double kFloatSMax = 3.2;  // |s''| <= 3.2 |A| + R + 8
constexpr double kFloatSConstant = 8.0;
constexpr double kFloatLimit = 0x1p-6;
// Integer sums dx^2 + dy^2 up to this are exact in floats.
constexpr double kFloatExactIntegers = 0x1p24;
constexpr float kInvPiF = 0x1.45f306p-2f;
constexpr float kP1F = 0x1.921fb6p+1f;
constexpr float kRoundingMagicF = 0x1.8p23f;
constexpr double kTwoP1 = 2.0 * kP1;
constexpr double kTwoP2 = 2.0 * kP2;

struct FloatPass {
    bool usable = false;
    double bound = 0.0;   // E + T
    double factor = 0.0;  // A
    double offset = 0.0;  // q
};

// Whether the float pass may take this row, and its constants.
HWY_INLINE FloatPass FloatPassFor(const RowJob& job) {
    FloatPass pass;
    const double cx = job.cx;
    const double dy = job.dy;
    if (!job.thetaFloat || !(job.argumentBound < kReductionLimit) || cx * cx + dy * dy >= kFloatExactIntegers) {
        return pass;
    }
    pass.factor = job.still ? kStillAngleFactor : job.mult;
    const double a = pass.factor < 0.0 ? -pass.factor : pass.factor;
    const double radial = kRadiusFactor * (cx + dy + 1.0);
    const double error =
        kFloatRounding * (kFloatPerMult * a + kFloatPerRadial * radial + kFloatConstant) * kKMargin +
        kFloatPerS * job.argumentBound + kTinyError;
    const double maxK = ((kFloatSMax * a + radial + kFloatSConstant) * kInvPi + 1.0) * kKMargin;
    pass.bound = (error + kFloatReduction + maxK * kFloatPerK) * kKMargin;
    if (!(error <= kFloatLimit)) return pass;
    if (!job.still) {
        const double q = job.phase * job.mult;
        const double turns = std::nearbyint(q * (0.5 * kInvPi));
        pass.offset = std::fma(-turns, kTwoP2, std::fma(-turns, kTwoP1, q));
    }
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
    hn::Vec<F> fInvPi, fMagic, fP1, fFactor, fOffset, fQuarter, fIota, fDy2, fBound;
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
#else
    const hn::Repartition<float, D> df;
    const FloatPass pass = FloatPassFor(job);
    c.fInvPi = hn::Set(df, kInvPiF);
    c.fMagic = hn::Set(df, kRoundingMagicF);
    c.fP1 = hn::Set(df, kP1F);
    c.fFactor = hn::Set(df, static_cast<float>(pass.factor));
    c.fOffset = hn::Set(df, static_cast<float>(-pass.offset));
    c.fQuarter = hn::Set(df, static_cast<float>(kRadiusFactor));
    c.fIota = hn::Iota(df, 0.0f);
    c.fDy2 = hn::Set(df, static_cast<float>(dy * dy));
    c.fBound = hn::Set(df, static_cast<float>(pass.bound));
#endif
    return c;
}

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
// Signs in the float pass: bit i of the result for a negative sine in lane i, where the
// mask says the lane is settled. Zero sines never are.
template <class D>
HWY_INLINE hn::Mask<hn::Repartition<float, D>> FloatSigns(const Constants<D>& c, hn::Vec<hn::Repartition<float, D>> s,
                                                         std::uint64_t* negative) {
    const hn::Repartition<float, D> df;
    const hn::RebindToSigned<decltype(df)> di;
    using VF = hn::Vec<decltype(df)>;
    const VF kb = hn::MulAdd(s, c.fInvPi, c.fMagic);
    const VF k = hn::Sub(kb, c.fMagic);
    const VF t = hn::NegMulAdd(k, c.fP1, s);
    const VF u = hn::BitCast(df, hn::Xor(hn::BitCast(di, t), hn::ShiftLeft<31>(hn::BitCast(di, kb))));
    std::uint8_t bits[8] = {};
    // An AVX2 mask is the vector itself and its bits are read from the sign bits: u < 0
    // without the comparison (-0 cannot be settled, |t| being above the bound).
    hn::StoreMaskBits(df, hn::MaskFromVec(u), bits);
    *negative = bits[0];
    return hn::Gt(hn::Abs(t), c.fBound);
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

// The pixels of a group that ends the row: each 8 are one 24-byte entry of the pattern
// table, copied as 32 bytes where the row has room and exactly at its end.
HWY_NOINLINE void LayOutPart(const std::uint8_t* HWY_RESTRICT patterns, std::uint64_t negative,
                             std::uint8_t* HWY_RESTRICT out, std::ptrdiff_t group, std::ptrdiff_t width) {
    constexpr std::ptrdiff_t kPixels = RowKernel::kPatternPixels;
    constexpr std::ptrdiff_t kRoom = (RowKernel::kPatternStride + 2) / 3;  // pixels a copy covers
    const std::ptrdiff_t end = group + kGroup < width ? group + kGroup : width;
    for (std::ptrdiff_t x = group; x < end; x += kPixels) {
        const std::uint8_t* entry =
            patterns + RowKernel::kPatternStride * ((negative >> (x - group)) & (RowKernel::kPatterns - 1));
        if (x + kRoom <= width) {
            std::memcpy(out + 3 * x, entry, RowKernel::kPatternStride);
        } else {
            const std::ptrdiff_t count = end - x < kPixels ? end - x : kPixels;
            std::memcpy(out + 3 * x, entry, static_cast<std::size_t>(3 * count));
        }
    }
}

// Lays out up to 64 pixels from their sign bits: each 8 pixels are one 24-byte entry of the
// pattern table, copied as 32 bytes (the spare 8 land on pixels that the next copy writes).
// Zero sines are black.
HWY_INLINE void LayOutGroup(const std::uint8_t* HWY_RESTRICT patterns, std::uint64_t negative,
                            std::uint64_t zero, std::uint8_t* HWY_RESTRICT out, std::ptrdiff_t group,
                            std::ptrdiff_t width) {
    constexpr std::ptrdiff_t kPixels = RowKernel::kPatternPixels;
    constexpr std::ptrdiff_t kRoom = (RowKernel::kPatternStride + 2) / 3;  // pixels a copy covers
    if (HWY_LIKELY(group + kGroup - kPixels + kRoom <= width)) {
        // A whole group with room for every copy, the common case: no checks, no loop.
        // Whole vectors: a library copy of 32 bytes goes out as two 16-byte stores on AVX2.
        const hn::CappedTag<std::uint8_t, RowKernel::kPatternStride> d8;
        const std::size_t step = hn::Lanes(d8);
#pragma GCC unroll 8
        for (std::ptrdiff_t i = 0; i < kGroup / kPixels; ++i) {
            const std::uint8_t* entry =
                patterns + RowKernel::kPatternStride * ((negative >> (kPixels * i)) & (RowKernel::kPatterns - 1));
            std::uint8_t* to = out + 3 * (group + kPixels * i);
            for (std::size_t b = 0; b < RowKernel::kPatternStride; b += step) {
                hn::StoreU(hn::LoadU(d8, entry + b), d8, to + b);
            }
        }
    } else {
        LayOutPart(patterns, negative, out, group, width);
    }
    for (; zero != 0; zero &= zero - 1) {
        const std::ptrdiff_t x = group + std::countr_zero(zero);
        if (x < width) std::memset(out + 3 * x, 0, 3);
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
// kFloat: each run of float lanes is tried first in floats, and done again in doubles only
// where that leaves a lane open. kTable: the radii are read, else worked out.
template <bool kStill, bool kBounded, bool kMirror, bool kCareful, bool kFloat, bool kTable, class D>
HWY_INLINE bool GroupSigns(D d, const Constants<D>& c, const RowJob& job, std::ptrdiff_t group,
                           std::uint64_t (&words)[4]) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(hn::Lanes(d));
    const std::ptrdiff_t width = job.width;
    words[0] = words[1] = words[2] = words[3] = 0;
    auto decidedAll = hn::FirstN(d, hn::Lanes(d));
    const std::ptrdiff_t groupEnd = group + kGroup < width ? group + kGroup : width;
#if HWY_TARGET == HWY_AVX2
    if constexpr (kFloat && !kCareful) {
        const hn::Repartition<float, D> df;
        using VF = hn::Vec<decltype(df)>;
        const std::ptrdiff_t nf = static_cast<std::ptrdiff_t>(hn::Lanes(df));
        const float* HWY_RESTRICT thetaFloat = job.thetaFloat;
        for (std::ptrdiff_t x = group; x < groupEnd; x += nf) {
            const auto shift = static_cast<unsigned>(x - group);
            const VF dx = hn::Add(c.fIota, hn::Set(df, static_cast<float>(x - job.cx)));
            const VF radius = hn::Sqrt(hn::MulAdd(dx, dx, c.fDy2));
            const VF shared = hn::MulAdd(c.fQuarter, radius, c.fOffset);
            const VF angle = hn::LoadU(df, thetaFloat + x);
            std::uint64_t negative;
            std::uint64_t mirrorNegative = 0;
            auto settled = FloatSigns(c, hn::MulAdd(angle, c.fFactor, shared), &negative);
            if (kMirror) {
                settled = hn::And(settled, FloatSigns(c, hn::NegMulAdd(angle, c.fFactor, shared), &mirrorNegative));
            }
            if (HWY_LIKELY(hn::AllTrue(df, settled))) {
                words[0] |= negative << shift;
                words[2] |= mirrorNegative << shift;
                continue;
            }
            for (std::ptrdiff_t part = x; part < x + nf && part < groupEnd; part += n) {
                DoubleVector<kStill, kBounded, kMirror, false, kTable>(d, c, job, part,
                                                                      static_cast<unsigned>(part - group), words,
                                                                      &decidedAll);
            }
        }
        return hn::AllTrue(d, decidedAll);
    }
#endif
    for (std::ptrdiff_t x = group; x < groupEnd; x += n) {
        DoubleVector<kStill, kBounded, kMirror, kCareful, kTable>(d, c, job, x, static_cast<unsigned>(x - group),
                                                                  words, &decidedAll);
    }
    return kCareful || hn::AllTrue(d, decidedAll);
}

// The row and, with kMirror, its mirror image, in groups of 64 pixels.
template <bool kStill, bool kBounded, bool kMirror, bool kFloat, bool kTable>
void RenderRows(const RowJob& job) {
    using D = hn::ScalableTag<double>;
    const D d;
    constexpr std::ptrdiff_t kMaxN = static_cast<std::ptrdiff_t>(kMaxLanes);
    static_assert(kMaxLanes <= PolarCache::kPad, "rows have slack for one vector");
    static_assert(2 * kMaxLanes <= PolarCache::kPad, "rows have slack for one float vector");
    static_assert(kGroup % (2 * kMaxN) == 0 && kMaxN <= 8, "whole vectors fill a group");
    static_assert(kGroup % RowKernel::kPatternPixels == 0, "whole patterns fill a group");
    const Constants<D> c = MakeConstants(d, job);
    const std::uint8_t* HWY_RESTRICT patterns = job.patterns;
    std::uint8_t* out = job.out;
    std::uint8_t* mirror = job.mirror;
    const std::ptrdiff_t width = job.width;

    for (std::ptrdiff_t group = 0; group < width; group += kGroup) {
        std::uint64_t words[4];
        const bool decided = GroupSigns<kStill, kBounded, kMirror, false, kFloat, kTable>(d, c, job, group, words);
        if (HWY_UNLIKELY(!decided)) {
            GroupSigns<kStill, kBounded, kMirror, true, false, kTable>(d, c, job, group, words);
        }
        if (out) LayOutGroup(patterns, words[0], words[1], out, group, width);
        if (kMirror) LayOutGroup(patterns, words[2], words[3], mirror, group, width);
    }
}

template <bool kStill, bool kBounded, bool kMirror, bool kFloat>
void RenderRowsWithRadii(const RowJob& job) {
    job.radius ? RenderRows<kStill, kBounded, kMirror, kFloat, true>(job)
               : RenderRows<kStill, kBounded, kMirror, kFloat, false>(job);
}

template <bool kStill, bool kMirror>
void RenderRowsOf(const RowJob& job) {
    // NaN and infinite bounds fail the test and take the lane-by-lane checks.
    if (!(job.argumentBound < kReductionLimit)) return RenderRowsWithRadii<kStill, false, kMirror, false>(job);
#if HWY_TARGET == HWY_AVX2
    if (FloatPassFor(job).usable) return RenderRowsWithRadii<kStill, true, kMirror, true>(job);
#endif
    RenderRowsWithRadii<kStill, true, kMirror, false>(job);
}

void RenderRow(const RowJob& job) {
    const bool pair = job.mirror != nullptr;
    if (job.still) {
        pair ? RenderRowsOf<true, true>(job) : RenderRowsOf<true, false>(job);
    } else {
        pair ? RenderRowsOf<false, true>(job) : RenderRowsOf<false, false>(job);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zuv {

HWY_EXPORT(RenderRow);

void RowKernel::Render(const RowJob& job) { HWY_DYNAMIC_DISPATCH(RenderRow)(job); }

std::vector<std::int64_t> RowKernel::Paths() { return hwy::SupportedAndGeneratedTargets(); }

void RowKernel::BuildPatterns(const std::uint8_t (&colour)[2][3], std::uint8_t* patterns) {
    for (std::size_t bits = 0; bits < kPatterns; ++bits) {
        std::uint8_t* entry = patterns + bits * kPatternStride;
        for (std::size_t i = 0; i < kPatternPixels; ++i) {
            const std::uint8_t* pixel = colour[(bits >> i) & 1];
            std::memcpy(entry + 3 * i, pixel, 3);
        }
        std::memset(entry + 3 * kPatternPixels, 0, kPatternStride - 3 * kPatternPixels);
    }
}

std::string RowKernel::PathName(std::int64_t path) { return hwy::TargetName(path); }

void RowKernel::ForcePath(std::int64_t path) { hwy::SetSupportedTargetsForTest(path); }

}  // namespace zuv
#endif  // HWY_ONCE
