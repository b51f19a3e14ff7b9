// The rows are compiled once per instruction set and the best one is chosen at run time
// (Highway's foreach_target and dynamic dispatch). AVX-512 is left out: this code is checked
// byte for byte on every path it has, and the machines that check it have no AVX-512.
#ifndef HWY_DISABLED_TARGETS
#define HWY_DISABLED_TARGETS (HWY_AVX3 | HWY_AVX3_DL)
#endif

#include "RowKernel.h"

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

// Codes written per pixel before the bytes are laid out.
constexpr std::uint8_t kPositive = 0;
constexpr std::uint8_t kNegative = 1;
constexpr std::uint8_t kZero = 2;

// The sign of sin(s) is decided without the sine: with k an integer near s / pi and
// t = s - k pi, sin(s) = (-1)^k sin(t), and sin(t) has the sign of t while |t| < pi. t is
// formed with a bound E on its error; where |t| <= E, or |s| is beyond the range the bound
// holds for, the pixel goes to the library sine like the reference (SineSign). The library
// sine is faithful (error below one ulp), and sin(s) of a double s != 0 is never near
// underflow, so its sign is that of the true sine wherever the test decides.
//
// k = (s / pi rounded) + 1.5 * 2^52 - 1.5 * 2^52: an integer, and the low bit of the middle
// sum is its parity. Where |s| < 2^48, |k| < 2^47 and |s - k pi| < 1.65 (the quotient is
// rounded twice, 2^-6 of error at most).
#if HWY_TARGET == HWY_AVX2
// With a fused multiply-add, pi = P1 + P2 + P3, P1 = RN(pi), P2 = RN(pi - P1), |P3| < 2^-108.
// t1 = fma(-k, P1, s) is exact: k P1 is a multiple of 2^-51 and s of 2^-52 (|s| >= 1; below
// that k = 0 and t1 = s), and |t1| <= |s - k pi| + |k| |pi - P1| < 1.65 + 2^-6 < 2, so the
// exact value has at most 53 bits. t2 = fma(-k, P2, t1) is rounded once: |t - t2| <=
// 2^-53 |t2| + |k| 2^-108, below |t2| whenever |t2| > |k| 2^-104.
constexpr double kReductionLimit = 0x1p48;
constexpr double kBoundPerK = 0x1p-104;
#else
// Without one (Cody and Waite): pi = C1 + C2 + C3 + e, C1 a multiple of 2^-25 with 27 bits,
// C2 a multiple of 2^-52 with 24 bits, C3 = RN(pi - C1 - C2), |C3| < 2^-53, |e| < 2^-108.
// Where |s| < 2^27, |k| < 2^26: k C1 and k C2 are exact, and s - k C1 and then - k C2 are
// multiples of 2^-52 below 2 in magnitude, so exact too. The last step rounds k C3
// (error <= |k| 2^-106) and the difference (2^-53 |t3|): |t - t3| < 2^-53 |t3| + |k| 2^-105,
// below |t3| whenever |t3| > |k| 2^-103.
constexpr double kReductionLimit = 0x1p27;
constexpr double kBoundPerK = 0x1p-103;
constexpr double kC1 = 0x1.921fb54p+1;
constexpr double kC2 = 0x1.10b462p-29;
constexpr double kC3 = -0x1.cb3b399d747f2p-54;
#endif
constexpr double kP1 = 0x1.921fb54442d18p+1;
constexpr double kP2 = 0x1.1a62633145c07p-53;
constexpr double kInvPi = 0x1.45f306dc9c883p-2;
constexpr double kRoundingMagic = 0x1.8p52;
constexpr double kRadiusFactor = 0.25;
constexpr double kStillAngleFactor = 5.0;
constexpr std::size_t kMaxLanes = HWY_MAX_BYTES / sizeof(double);

std::uint8_t CodeOfSign(int sign) {
    if (sign > 0) return kPositive;
    if (sign < 0) return kNegative;
    return kZero;
}

// Writes the sign codes of the lanes of s to codes[0 ... lanes - 1].
template <class D>
HWY_INLINE void SignCodes(D d, hn::Vec<D> s, std::uint8_t* HWY_RESTRICT codes) {
    using V = hn::Vec<D>;
    const hn::RebindToUnsigned<D> du;
    const hn::Rebind<std::int32_t, D> di32;
    const hn::Rebind<std::uint8_t, D> du8;
    const V magic = hn::Set(d, kRoundingMagic);
    const V kb = hn::Add(hn::Mul(s, hn::Set(d, kInvPi)), magic);
    const V k = hn::Sub(kb, magic);
#if HWY_TARGET == HWY_AVX2
    V t = hn::NegMulAdd(k, hn::Set(d, kP1), s);
    t = hn::NegMulAdd(k, hn::Set(d, kP2), t);
#else
    V t = hn::Sub(s, hn::Mul(k, hn::Set(d, kC1)));
    t = hn::Sub(t, hn::Mul(k, hn::Set(d, kC2)));
    t = hn::Sub(t, hn::Mul(k, hn::Set(d, kC3)));
#endif
    const auto decided = hn::And(hn::Lt(hn::Abs(s), hn::Set(d, kReductionLimit)),
                                 hn::Gt(hn::Abs(t), hn::Mul(hn::Abs(k), hn::Set(d, kBoundPerK))));
    // The sign bit of t, flipped for odd k, is the sign of the sine.
    const auto sign = hn::Xor(hn::BitCast(du, t), hn::ShiftLeft<63>(hn::BitCast(du, kb)));
    // 1.0 where that bit is set, else 0.0, by integer masks alone (a float select on SSSE3
    // wants whole-lane masks).
    const auto whole = hn::Sub(hn::Zero(du), hn::ShiftRight<63>(sign));
    const V code = hn::BitCast(d, hn::And(whole, hn::BitCast(du, hn::Set(d, 1.0))));
    hn::StoreU(hn::DemoteTo(du8, hn::DemoteTo(di32, code)), du8, codes);
    if (HWY_UNLIKELY(!hn::AllTrue(d, decided))) {
        double lanes[kMaxLanes];
        double known[kMaxLanes];
        hn::StoreU(s, d, lanes);
        hn::StoreU(hn::VecFromMask(d, decided), d, known);
        for (std::size_t i = 0; i < hn::Lanes(d); ++i) {
            std::uint64_t bits;
            std::memcpy(&bits, &known[i], sizeof bits);
            if (bits == 0) codes[i] = CodeOfSign(SineSign(lanes[i]));
        }
    }
}

// The same operations, in the same order, as the reference formulas.
template <class D>
HWY_INLINE hn::Vec<D> Argument(D d, const RowJob& job, hn::Vec<D> theta, hn::Vec<D> r) {
    if (job.negateTheta) theta = hn::Neg(theta);
    const auto radial = hn::Mul(hn::Set(d, kRadiusFactor), r);
    if (job.still) return hn::Add(radial, hn::Mul(hn::Set(d, kStillAngleFactor), theta));
    return hn::Add(hn::Mul(hn::Sub(theta, hn::Set(d, job.phase)), hn::Set(d, job.mult)), radial);
}

void RenderRow(const RowJob& job) {
    using D = hn::ScalableTag<double>;
    const D d;
    using V = hn::Vec<D>;
    static_assert(kMaxLanes <= PolarCache::kPad, "rows have slack for one vector");
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(hn::Lanes(d));
    const std::ptrdiff_t width = job.width;
    const std::ptrdiff_t cx = job.cx;

    // Right of the centre |dx| grows with x; left of it the radii are read backwards.
    for (std::ptrdiff_t x = cx; x < width; x += n) {
        const V s = Argument(d, job, hn::LoadU(d, job.theta + x), hn::LoadU(d, job.radius + (x - cx)));
        SignCodes(d, s, job.codes + x);
    }
    for (std::ptrdiff_t x = cx - n; x > -n; x -= n) {
        const V r = hn::Reverse(d, hn::LoadU(d, job.radius + (cx - x - n + 1)));
        const V s = Argument(d, job, hn::LoadU(d, job.theta + x), r);
        SignCodes(d, s, job.codes + x);
    }

    // Codes to bytes, three planes interleaved into blue, green, red.
    const hn::ScalableTag<std::uint8_t> d8;
    const std::ptrdiff_t n8 = static_cast<std::ptrdiff_t>(hn::Lanes(d8));
    const auto positiveCode = hn::Set(d8, kPositive);
    const auto negativeCode = hn::Set(d8, kNegative);
    const auto pos0 = hn::Set(d8, job.colour[kPositive][0]);
    const auto pos1 = hn::Set(d8, job.colour[kPositive][1]);
    const auto pos2 = hn::Set(d8, job.colour[kPositive][2]);
    const auto neg0 = hn::Set(d8, job.colour[kNegative][0]);
    const auto neg1 = hn::Set(d8, job.colour[kNegative][1]);
    const auto neg2 = hn::Set(d8, job.colour[kNegative][2]);
    std::ptrdiff_t x = 0;
    for (; x + n8 <= width; x += n8) {
        const auto c = hn::LoadU(d8, job.codes + x);
        const auto isPositive = hn::Eq(c, positiveCode);
        const auto isNegative = hn::Eq(c, negativeCode);
        const auto b0 = hn::Or(hn::IfThenElseZero(isPositive, pos0), hn::IfThenElseZero(isNegative, neg0));
        const auto b1 = hn::Or(hn::IfThenElseZero(isPositive, pos1), hn::IfThenElseZero(isNegative, neg1));
        const auto b2 = hn::Or(hn::IfThenElseZero(isPositive, pos2), hn::IfThenElseZero(isNegative, neg2));
        hn::StoreInterleaved3(b0, b1, b2, d8, job.out + 3 * x);
    }
    for (; x < width; ++x) {
        const std::uint8_t* colour = job.colour[job.codes[x]];
        std::uint8_t* pixel = job.out + 3 * x;
        pixel[0] = colour[0];
        pixel[1] = colour[1];
        pixel[2] = colour[2];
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

std::string RowKernel::PathName(std::int64_t path) { return hwy::TargetName(path); }

void RowKernel::ForcePath(std::int64_t path) { hwy::SetSupportedTargetsForTest(path); }

}  // namespace zuv
#endif  // HWY_ONCE
