// The sign of sin(s) for a vector of double arguments, decided without the sine: the core of
// the double pass, and how the float pass settles the lanes it leaves open. Compiled once per
// instruction set: every file that includes it has included hwy/foreach_target.h first.
//
// Contract: Signs gives, for every lane, the sign SineSign(s) gives, or (without kCareful)
// reports that a lane was left open.
//
// With k an integer near s / pi and t = s - k pi, sin(s) = (-1)^k sin(t), and sin(t) has the
// sign of t while 0 < |t| < pi. t is formed with a bound E on its error; where |t| <= E, or
// |s| is beyond the range the bound holds for, the lane goes to the library sine like the
// reference (SineSign). The library sine is faithful (error below one ulp), and sin(s) of a
// double s != 0 is far from underflow, so its sign is that of the true sine wherever the test
// decides.
//
// k = (s / pi rounded) + 1.5 * 2^52 - 1.5 * 2^52 is an integer (the middle sum lies in
// [2^52, 2^53), where doubles are whole numbers), and the low bit of that sum is its parity.
// Where |s| < 2^48 the quotient is off s / pi by less than 0.02, so |k| < 2^47 and
// |s - k pi| < pi * 0.52 < 1.64.

// Once per target, not once per file: Highway's toggle in place of an include guard.
#if defined(ZUV_ENGINE_DOUBLE_SIGNS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZUV_ENGINE_DOUBLE_SIGNS_INL_H_
#undef ZUV_ENGINE_DOUBLE_SIGNS_INL_H_
#else
#define ZUV_ENGINE_DOUBLE_SIGNS_INL_H_
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <hwy/highway.h>

#include "PatternFormula.h"
#include "RowJob.h"
#include "SignByte.h"

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// pi = kP1 + kP2 + e, kP1 = RN(pi), kP2 = RN(pi - kP1), |e| < 2^-108.
constexpr double kP1 = kPi;
constexpr double kP2 = 0x1.1a62633145c07p-53;
constexpr double kInvPi = 0x1.45f306dc9c883p-2;
constexpr double kRoundingMagic = 0x1.8p52;
// Where the whole picture's |s| has a known bound below the limit, one bound serves all its
// pixels, |k| <= bound / pi + 1 = K, and the cheaper remainder (one part of pi fewer) is
// enough: |t| > K 2^-52.
constexpr double kRowBoundPerK = 0x1p-52;
// The passes take at most this many doubles a vector (the rows' slack, PolarCache::kPad), so
// SVE's wider vectors are capped.
constexpr std::size_t kMaxLanes = 8;
template <typename T>
using PassTag = hn::CappedTag<T, kMaxLanes * sizeof(double) / sizeof(T)>;

// With a fused multiply-add: t1 = fma(-k, P1, s) is exact: k P1 is a multiple of 2^-51 and s
// of 2^-52 (|s| >= 1; below that k = 0 and t1 = s), and |t1| <= |s - k pi| + |k| |pi - P1| <
// 1.64 + 2^-6 < 2, so the exact value fits 53 bits. |t - t1| = |k| |pi - P1| < |k| 2^-52.
// t2 = fma(-k, P2, t1) is rounded once: |t - t2| <= 2^-53 |t2| + |k| 2^-108, which is below
// |t2| whenever |t2| > |k| 2^-104.
struct FusedPi {
    static constexpr double kLimit = 0x1p48;
    static constexpr double kBoundPerK = 0x1p-104;
    static constexpr double kParts[3] = {kP1, kP2, 0.0};
};

// Without one (Cody and Waite): pi = C1 + C2 + C3 + e, C1 a multiple of 2^-25 with 27 bits, C2
// a multiple of 2^-52 with 24 bits, C3 = RN(pi - C1 - C2), |C3| < 2^-53, |e| < 2^-108. Where
// |s| < 2^27, |k| < 2^26: k C1 and k C2 are exact, and s - k C1 and then - k C2 are multiples
// of 2^-52 below 2 in magnitude, so exact too: |t - t2| = |k| |C3 + e| < |k| 2^-52. The last
// step rounds k C3 (error <= |k| 2^-106) and the difference (2^-53 |t3|): |t - t3| < 2^-53
// |t3| + |k| 2^-105, below |t3| whenever |t3| > |k| 2^-103.
struct SplitPi {
    static constexpr double kLimit = 0x1p27;
    static constexpr double kBoundPerK = 0x1p-103;
    static constexpr double kParts[3] = {0x1.921fb54p+1, 0x1.10b462p-29, -0x1.cb3b399d747f2p-54};
};

// The fused reduction wherever multiply-adds round once (AVX2, AVX-512, Arm's NEON and SVE).
template <bool kFused>
struct PiPartsFor {
    using Type = FusedPi;
};
template <>
struct PiPartsFor<false> {
    using Type = SplitPi;  // a multiply-add here would round twice
};
using PiParts = PiPartsFor<HWY_NATIVE_FMA != 0>::Type;

// The row's constants, as numbers: SVE's vectors have no size known to the compiler and so
// cannot live in a struct; each is broadcast where it is used (Set), which the compiler keeps
// out of the loops.
struct Constants {
    double phase, mult, limit, boundPerK, rowBound;
    double dy2;  // for the radius worked out in registers
};

HWY_INLINE Constants MakeConstants(const FrameJob& frame, std::int32_t dy) {
    Constants c;
    c.phase = frame.phase;
    c.mult = frame.mult;
    c.limit = PiParts::kLimit;
    c.boundPerK = PiParts::kBoundPerK;
    const double maxK = (frame.argumentBound * kInvPi + 1.0) * kRoundingMargin;
    c.rowBound = maxK * kRowBoundPerK;
    const auto y = static_cast<double>(dy);
    c.dy2 = y * y;
    return c;
}

// s / pi + 1.5 * 2^52: with a multiply-add rounded once, a still closer quotient.
template <class V>
HWY_INLINE V ShiftedQuotient(FusedPi, V s) {
    const hn::DFromV<V> d;
    return hn::MulAdd(s, hn::Set(d, kInvPi), hn::Set(d, kRoundingMagic));
}
template <class V>
HWY_INLINE V ShiftedQuotient(SplitPi, V s) {
    const hn::DFromV<V> d;
    return hn::Add(hn::Mul(s, hn::Set(d, kInvPi)), hn::Set(d, kRoundingMagic));
}

// s - k pi; kBounded: the picture's bound holds, and the last part of pi is left out.
template <bool kBounded, class V>
HWY_INLINE V Remainder(FusedPi, V s, V k) {
    const hn::DFromV<V> d;
    V t = hn::NegMulAdd(k, hn::Set(d, FusedPi::kParts[0]), s);
    if (!kBounded) t = hn::NegMulAdd(k, hn::Set(d, FusedPi::kParts[1]), t);
    return t;
}
template <bool kBounded, class V>
HWY_INLINE V Remainder(SplitPi, V s, V k) {
    const hn::DFromV<V> d;
    V t = hn::Sub(s, hn::Mul(k, hn::Set(d, SplitPi::kParts[0])));
    t = hn::Sub(t, hn::Mul(k, hn::Set(d, SplitPi::kParts[1])));
    if (!kBounded) t = hn::Sub(t, hn::Mul(k, hn::Set(d, SplitPi::kParts[2])));
    return t;
}

// One vector of arguments: bit i of *negative for a negative sine in lane i, of *zero for a
// zero one. kBounded: the picture's bound of |s| is below the reduction limit. kCareful: lanes
// the test leaves open go to the library sine here; otherwise they only clear *decidedAll.
template <bool kBounded, bool kCareful, class D>
HWY_INLINE void Signs(D d, const Constants& c, hn::Vec<D> s, std::uint64_t* negative, std::uint64_t* zero,
                      hn::Mask<D>* decidedAll) {
    using V = hn::Vec<D>;
    const hn::RebindToSigned<D> di;
    const V kb = ShiftedQuotient(PiParts{}, s);
    const V k = hn::Sub(kb, hn::Set(d, kRoundingMagic));
    const V t = Remainder<kBounded>(PiParts{}, s, k);
    // u: t with its sign flipped for odd k, so the sign of u is that of the sine.
    const V u = hn::BitCast(d, hn::Xor(hn::BitCast(di, t), hn::ShiftLeft<63>(hn::BitCast(di, kb))));
    const V bound = kBounded ? hn::Set(d, c.rowBound) : hn::Mul(hn::Abs(k), hn::Set(d, c.boundPerK));
    auto isNegative = hn::Lt(u, hn::Neg(bound));
    auto decided = hn::Or(isNegative, hn::Gt(u, bound));
    if (!kBounded) {
        const auto inRange = hn::Lt(hn::Abs(s), hn::Set(d, c.limit));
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

// The sine argument, with the same operations in the same order as the reference formulas.
template <bool kStill, class V>
HWY_INLINE V Argument(const Constants& c, V theta, V radial) {
    const hn::DFromV<V> d;
    if (kStill) return hn::Add(radial, hn::Mul(hn::Set(d, kStillAngleFactor), theta));
    return hn::Add(hn::Mul(hn::Sub(theta, hn::Set(d, c.phase)), hn::Set(d, c.mult)), radial);
}

// The same for the angle -theta. Rounding to nearest is symmetric, so RN(-theta - P) =
// -RN(theta + P), RN(-a M) = -RN(a M) and RN(-p + q) = RN(q - p): the very same doubles.
template <bool kStill, class V>
HWY_INLINE V MirrorArgument(const Constants& c, V theta, V radial) {
    const hn::DFromV<V> d;
    if (kStill) return hn::Sub(radial, hn::Mul(hn::Set(d, kStillAngleFactor), theta));
    return hn::Sub(radial, hn::Mul(hn::Add(theta, hn::Set(d, c.phase)), hn::Set(d, c.mult)));
}

// The argument of one pixel in doubles without vectors, for instruction sets where Highway
// has no double lanes (WebAssembly in Highway 1.0): the reference's own operations.
HWY_INLINE double ScalarArgument(const FrameJob& frame, double theta, double radius, bool mirror) {
    const double radial = kRadiusFactor * radius;
    const double t = mirror ? -theta : theta;
    if (frame.still) return radial + kStillAngleFactor * t;
    return (t - frame.phase) * frame.mult + radial;
}

// SineSign(s) for one double without vectors, where Highway has no double lanes: Signs's test
// for one lane, with Cody and Waite's reduction (SplitPi, its proof above; each operation
// rounded on its own, as -ffp-contract=off compiles it), and the library sine only where the
// test leaves the sign open. In WebAssembly the sine of every pixel took 248 ms a 1080p frame
// in Node at Mult 1e7, where the float pass cannot take the rows.
HWY_INLINE int ScalarSineSign(double s) {
    if (!(s < SplitPi::kLimit && s > -SplitPi::kLimit)) return SineSign(s);  // NaN too
    const double kb = s * kInvPi + kRoundingMagic;
    const double k = kb - kRoundingMagic;
    double t = s - k * SplitPi::kParts[0];
    t = t - k * SplitPi::kParts[1];
    t = t - k * SplitPi::kParts[2];
    const double bound = (k < 0.0 ? -k : k) * SplitPi::kBoundPerK;
    if (!(t > bound || t < -bound)) return SineSign(s);
    // kb lies in [2^52, 2^53), where a double's last mantissa bit is the parity of k.
    std::uint64_t kbBits;
    std::memcpy(&kbBits, &kb, sizeof kbBits);
    const bool odd = (kbBits & 1) != 0;
    return (t < 0.0) != odd ? -1 : 1;
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();

#endif  // the toggle
