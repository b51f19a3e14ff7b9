// The float pass: a first pass in floats, a vector of any length at once, that settles almost
// every pixel of a row and its mirror image and leaves the rest to the doubles. Built for every
// instruction set Highway compiles (x86 from SSSE3 to AVX-512, Arm's NEON, SVE and SVE2,
// WebAssembly); the proof below holds for any lane count, with or without fused multiply-adds.
// It takes no row where a group of 64 pixels is not whole vectors (an SVE length that is not a
// power of two) or where the square root is only estimated (32-bit Arm): the doubles do those.
//
// Contract: for a row it takes, it finds a bound B such that each lane's integer y (the
// argument in units of pi / 2^15) is off the exact quotient s 2^15 / pi by less than B. Where
// y mod 2^15 lies in (B, 2^15 - B) no multiple of pi is that near s, and bit 15 of y is the
// sign of the sine; every other lane is worked out again in doubles as the reference does.
// The bound is a lane's own: nothing in it depends on how many lanes a vector has, only on the
// operations each lane takes (IEEE single precision, a correctly rounded root, multiply-adds
// rounded once or twice), which are the same on every target.

#include <bit>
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
// (floats; a multiply-add rounded once or, without fused ones, twice) holds floor(s / pi) in
// its bits from 15 up: the sine is
// negative where that is odd, bit 15. Against the reference's s less 2 pi n, in units of s:
// - theta_f, A'_f, c_f, q'_f are the nearest floats: |theta - theta_f| <= 2^-24 pi/2, A'_f and
//   c_f are off by 2^-24 of themselves, q'_f by 2^-24 3.2; so theta_f A'_f is off by 2^-24
//   3.15 |A| and r_f c_f by 2^-24 2 R, r_f being the float root of dx^2 + dy^2 (exact in
//   floats below 2^24, off r by 2^-24 r), with R the row's bound of 0.25 r;
// - two float roundings, of |w| <= R + 3.2 and |y| <= 1.6 |A| + R + 3.2, and where the
//   multiply-adds are not fused two more, of the products: |r_f c_f| <= R, |theta_f A'_f| <=
//   1.6 |A|;
// - the doubles: P' rounds by 2^-53 (|P| + pi) and RN(pi) is off pi by 2^-53, so RN(P') A by
//   2^-52 (|P| + 4) |A|; with the product's rounding and the reduction that is below 2^-50 S;
//   the reference's own roundings add 2^-51 S (S the picture's bound of |s|, at least
//   (|P| + 4) |A|); a tiny A that underflows to A_f, and products that go subnormal, add far
//   less than kTinyError; delta adds |delta| |A|.
// Together E <= 2^-24 (7 |A| + 5 R + 16) + 2^-49 S + LeftError |A| + kTinyError. In units,
// with the rounding to an integer, the integer is off the exact quotient by less than B =
// E 2^15 / pi + 1.5. Where its low 15 bits lie in (B, 2^15 - B), so does the exact quotient:
// no multiple of pi is nearer s than E, and bit 15 is the sign.
// |y| must stay below 2^31: kFloatMaxS bounds |s|. Beyond kFloatLimit of E too many lanes would
// be left open. Mult 2500 at 3840 x 2160 has E = 0.0013 in the outer rows, B = 15: about one
// lane in 1100 is left to the doubles.
constexpr double kFloatRounding = 0x1p-24;
constexpr double kFloatPerMult = 7.0;
constexpr double kFloatPerRadial = 5.0;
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
    std::int32_t bound = 0;          // B, in units
    double factor = 0.0;             // A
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

// The row's constants as numbers (SVE's vectors cannot live in a struct; each is broadcast
// where it is used): the doubles' for the open lanes, and the floats'.
struct FloatConstants {
    Constants doubles;
    float factor = 0.0f, radius = 0.0f, dy2 = 0.0f;  // A', c
    float offset[kQuadrants] = {};                   // -q' of each quadrant
    std::int32_t bound = 0, settled = 0;             // B, 2 B
};

FloatConstants MakeFloatConstants(const FrameJob& frame, const RowView& row, const FloatPass& pass) {
    FloatConstants c;
    c.doubles = MakeConstants(frame, row.dy);
    const auto dy = static_cast<double>(row.dy);
    c.factor = static_cast<float>(pass.factor * (kUnitsPerPi * kInvPi));
    c.radius = static_cast<float>(kRadiusFactor * kUnitsPerPi * kInvPi);
    for (int q = 0; q < kQuadrants; ++q) c.offset[q] = static_cast<float>(-pass.offset[q] * (kUnitsPerPi * kInvPi));
    c.dy2 = static_cast<float>(dy * dy);
    c.bound = pass.bound;
    c.settled = 2 * pass.bound;
    return c;
}

// Bit i for lane i of the mask, for any lane count up to 64: Highway's StoreMaskBits, except
// where a target has the bits in one register or one instruction that Highway 1.0.3 leaves
// unused. On WebAssembly its StoreMaskBits goes through memory (the lanes ANDed with 1, 2, 4,
// 8, stored, loaded back and ORed, then the byte stored and read again): i32x4.bitmask took
// the engine's 1080p frame in Node (bench/WasmFrameBench.cpp) from 3.7-4.6 to 2.4-3.0 ms.
// AVX-512 keeps the bits in a mask register, which StoreMaskBits stored and the generic
// version below put together again byte by byte.
#if HWY_TARGET == HWY_WASM
template <class D>
HWY_INLINE std::uint64_t MaskBits(D, hn::Mask<D> mask) {
    static_assert(sizeof(hn::TFromD<D>) == 4 && hn::MaxLanes(D()) == 4, "whole vectors of 32-bit lanes");
    return static_cast<std::uint32_t>(wasm_i32x4_bitmask(mask.raw));
}
#elif HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
template <class D>
HWY_INLINE std::uint64_t MaskBits(D, hn::Mask<D> mask) {
    static_assert(sizeof(hn::TFromD<D>) == 4 && hn::MaxLanes(D()) == 16, "whole vectors of 32-bit lanes");
    return static_cast<std::uint64_t>(mask.raw);
}
#else
template <class D>
HWY_INLINE std::uint64_t MaskBits(D d, hn::Mask<D> mask) {
    std::uint8_t bytes[8] = {};
    hn::StoreMaskBits(d, mask, bytes);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < (hn::Lanes(d) + 7) / 8; ++i) bits |= std::uint64_t{bytes[i]} << (8 * i);
    return bits;
}
#endif

// The integer nearest y, |y| < 2^31. On x86 the plain conversion: NearestInt's fix-up for
// overflow would cost four more operations a vector, for values that never overflow here.
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
HWY_INLINE __m128i RawNearest(__m128 v) { return _mm_cvtps_epi32(v); }
#if HWY_TARGET <= HWY_AVX2
HWY_INLINE __m256i RawNearest(__m256 v) { return _mm256_cvtps_epi32(v); }
#endif
#if HWY_TARGET <= HWY_AVX3
HWY_INLINE __m512i RawNearest(__m512 v) { return _mm512_cvtps_epi32(v); }
#endif
template <class DI, class VF>
HWY_INLINE hn::Vec<DI> NearestUnits(DI, VF y) {
    return hn::Vec<DI>{RawNearest(y.raw)};
}
#else
template <class DI, class VF>
HWY_INLINE hn::Vec<DI> NearestUnits(DI, VF y) {
    return hn::NearestInt(y);
}
#endif

// Signs from y in units: bit i of *negative for a negative sine in lane i (kReverse: lane
// N - 1 - i). Returns the low bits of the integer moved up by B, which are above 2 B where the
// lane is settled. Zero sines never are.
template <bool kReverse, class DF>
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> UnitSigns(DF, const FloatConstants& c, hn::Vec<DF> y,
                                                     std::uint64_t* negative) {
    const hn::RebindToSigned<DF> di;
    const auto units = NearestUnits(di, y);
    // Bit 15 goes to the sign bit, which a signed comparison tests.
    const auto odd = hn::ShiftLeft<31 - kUnitBits>(units);
    *negative = MaskBits(di, hn::Lt(kReverse ? hn::Reverse(di, odd) : odd, hn::Zero(di)));
    return hn::And(hn::Add(units, hn::Set(di, c.bound)), hn::Set(di, (std::int32_t{1} << kUnitBits) - 1));
}

// A pixel the float pass left open, for the doubles.
struct OpenPixel {
    std::int32_t x;
    bool mirror;
};

// SettleOpen works the open pixels out from the double angles, as the reference does, a vector
// of doubles at a time, and writes their colours over what the float pass laid out; where
// Highway has no double lanes (WebAssembly in Highway 1.0), a pixel at a time.
template <std::size_t kBytes>
void SettleOpenOneByOne(const FrameJob& frame, const RowView& row, const OpenPixel* open, std::size_t count) {
    const double dy = row.dy;
    for (std::size_t i = 0; i < count; ++i) {
        const OpenPixel& p = open[i];
        std::uint8_t* pixels = p.mirror ? row.mirror : row.out;
        if (!pixels) continue;
        const double dx = static_cast<double>(p.x - frame.cx);
        const int sign = ScalarSineSign(ScalarArgument(frame, row.theta[p.x], std::sqrt(dx * dx + dy * dy), p.mirror));
        SetPixel<kBytes>(frame.patterns, sign < 0, sign == 0, pixels, p.x);
    }
}

template <std::size_t kBytes, bool kStill, class D>
void SettleOpenLanes(D d, Constants c, const FrameJob& frame, const RowView& row, const OpenPixel* open,
                     std::size_t count) {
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
        const hn::Vec<D> radial = hn::Mul(hn::Set(d, kRadiusFactor), hn::LoadU(d, radius));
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

template <std::size_t kBytes, bool kStill, class D>
HWY_NOINLINE void SettleOpen(D d, Constants c, const FrameJob& frame, const RowView& row, const OpenPixel* open,
                             std::size_t count) {
    if constexpr (HWY_HAVE_FLOAT64) {
        SettleOpenLanes<kBytes, kStill>(d, c, frame, row, open, count);
    } else {
        (void)d, (void)c;
        SettleOpenOneByOne<kBytes>(frame, row, open, count);
    }
}

// The sign bits of one vector of values of d from d0 on, for each quadrant. Returns the least
// fraction over the quadrants (UnitSigns), above 2 B where all their lanes are settled; with
// kKnown, also the settled lanes of each quadrant in *known.
template <bool kMirror, bool kKnown, class DF>
HWY_INLINE hn::Vec<hn::RebindToSigned<DF>> QuadrantSigns(DF df, FloatConstants c, hn::Vec<DF> iota,
                                                         const float* HWY_RESTRICT thetaFloat, std::ptrdiff_t d0,
                                                         std::uint64_t (&negative)[kQuadrants],
                                                         std::uint64_t (&known)[kQuadrants]) {
    using VF = hn::Vec<DF>;
    const hn::RebindToSigned<DF> di;
    const auto settled = hn::Set(di, c.settled);
    const VF factor = hn::Set(df, c.factor);
    const VF radial = hn::Set(df, c.radius);
    const VF dx = hn::Add(iota, hn::Set(df, static_cast<float>(d0)));
    const VF radius = hn::Sqrt(hn::MulAdd(dx, dx, hn::Set(df, c.dy2)));
    const VF angle = hn::LoadU(df, thetaFloat + d0);
    const VF right = hn::MulAdd(radial, radius, hn::Set(df, c.offset[kRight]));
    const auto fractionRight = UnitSigns<false>(df, c, hn::MulAdd(angle, factor, right), &negative[kRight]);
    const auto fractionLeft =
        UnitSigns<true>(df, c, hn::NegMulAdd(angle, factor, hn::MulAdd(radial, radius, hn::Set(df, c.offset[kLeft]))),
                        &negative[kLeft]);
    if (kKnown) {
        known[kRight] = MaskBits(df, hn::RebindMask(df, hn::Gt(fractionRight, settled)));
        known[kLeft] = MaskBits(df, hn::RebindMask(df, hn::Gt(fractionLeft, settled)));
    }
    auto nearest = hn::Min(fractionRight, fractionLeft);
    if (kMirror) {
        const auto fractionRightMirror =
            UnitSigns<false>(df, c, hn::NegMulAdd(angle, factor, right), &negative[kRightMirror]);
        const auto fractionLeftMirror = UnitSigns<true>(
            df, c, hn::MulAdd(angle, factor, hn::MulAdd(radial, radius, hn::Set(df, c.offset[kLeftMirror]))),
            &negative[kLeftMirror]);
        if (kKnown) {
            known[kRightMirror] = MaskBits(df, hn::RebindMask(df, hn::Gt(fractionRightMirror, settled)));
            known[kLeftMirror] = MaskBits(df, hn::RebindMask(df, hn::Gt(fractionLeftMirror, settled)));
        }
        nearest = hn::Min(nearest, hn::Min(fractionRightMirror, fractionLeftMirror));
    }
    return nearest;
}

// The pixels of the row among one vector of values of d from d0 on that the pass leaves open,
// with their double angles fetched ahead; returns how many.
template <bool kMirror, class DF>
HWY_NOINLINE std::size_t CollectOpen(DF df, FloatConstants c, const FrameJob& frame, const RowView& row,
                                     std::ptrdiff_t d0, OpenPixel* open) {
    const std::ptrdiff_t cx = frame.cx;
    const std::ptrdiff_t rightEnd = frame.width - cx;
    std::uint64_t negative[kQuadrants] = {};
    std::uint64_t known[kQuadrants] = {};
    QuadrantSigns<kMirror, true>(df, c, hn::Iota(df, 0.0f), row.thetaFloat, d0, negative, known);
    std::size_t count = 0;
    for (int q = 0; q < kQuadrants; ++q) {
        if (!kMirror && (q == kRightMirror || q == kLeftMirror)) continue;
        const bool isLeft = q == kLeft || q == kLeftMirror;
        // Only the open lanes' bits: on AVX-512 a loop over all 16 lanes of the four quadrants
        // was 17 % of the 4K frame.
        const std::size_t lanes = hn::Lanes(df);
        const std::uint64_t all = lanes == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << lanes) - 1;
        for (std::uint64_t openBits = ~known[q] & all; openBits != 0; openBits &= openBits - 1) {
            const std::ptrdiff_t d = d0 + std::countr_zero(openBits);
            if (isLeft ? d == 0 || d > cx : d >= rightEnd) continue;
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
template <std::size_t kBytes, bool kStill, bool kMirror, class D, class DF>
void RenderFloatRows(D d, DF df, FloatConstants c, const FrameJob& frame, const RowView& row) {
    // c is a copy of the function's own and passed on by value: the compiler then keeps its
    // numbers in registers, where through a reference every byte store might change them.
    const hn::RebindToSigned<DF> di;
    const auto lanes = static_cast<std::ptrdiff_t>(hn::Lanes(df));  // a divisor of kGroup
    const auto settled = hn::Set(di, c.settled);
    const auto iota = hn::Iota(df, 0.0f);
    constexpr std::size_t kOpenCapacity = 512;
    constexpr std::size_t kOpenPerGroup = kQuadrants * kGroup;
    static_assert(kOpenCapacity >= 2 * kOpenPerGroup, "a group's open lanes always fit");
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
        for (std::ptrdiff_t v = 0; v < kGroup; v += lanes) {
            std::uint64_t negative[kQuadrants] = {};
            std::uint64_t known[kQuadrants];
            const auto nearest = QuadrantSigns<kMirror, false>(df, c, iota, thetaFloat, d0 + v, negative, known);
            const auto right = static_cast<unsigned>(v);
            const auto left = static_cast<unsigned>(kGroup - lanes - v);
            bits[kRight] |= negative[kRight] << right;
            bits[kLeft] |= negative[kLeft] << left;
            if (kMirror) {
                bits[kRightMirror] |= negative[kRightMirror] << right;
                bits[kLeftMirror] |= negative[kLeftMirror] << left;
            }
            if (HWY_UNLIKELY(!hn::AllTrue(di, hn::Gt(nearest, settled)))) {
                openCount += CollectOpen<kMirror>(df, c, frame, row, d0 + v, open + openCount);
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
    const PassTag<double> d;
    const PassTag<float> df;
    const FloatConstants c = MakeFloatConstants(frame, row, pass);
    if (frame.still) {
        row.mirror ? RenderFloatRows<kBytes, true, true>(d, df, c, frame, row)
                   : RenderFloatRows<kBytes, true, false>(d, df, c, frame, row);
    } else {
        row.mirror ? RenderFloatRows<kBytes, false, true>(d, df, c, frame, row)
                   : RenderFloatRows<kBytes, false, false>(d, df, c, frame, row);
    }
}

// Whether this instruction set can take the pass at all: whole vectors fill a group, and the
// float root rounds correctly (32-bit Arm's NEON only estimates it).
bool FloatPassBuilt() {
    const PassTag<float> df;
    return !HWY_ARCH_ARM_V7 && kGroup % static_cast<std::ptrdiff_t>(hn::Lanes(df)) == 0;
}

}  // namespace

bool FloatPassRow(const FrameJob& frame, const RowView& row) {
    if (!FloatPassBuilt()) return false;
    const FloatPass pass = FloatPassFor(frame, row);
    if (!pass.usable) return false;
    frame.layout == PixelLayout::kBgrx32 ? FloatRowsOfPicture<4>(frame, row, pass)
                                         : FloatRowsOfPicture<3>(frame, row, pass);
    return true;
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();
