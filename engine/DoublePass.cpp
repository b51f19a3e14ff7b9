// The double pass: every pixel's argument formed in doubles with the reference's own
// operations, its sign decided by DoubleSigns, 64 pixels at a time, the row and its mirror
// image together.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "DoublePass.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cmath>

#include "DoubleSigns-inl.h"
#include "PolarCache.h"
#include "RowPasses-inl.h"
#include "SignLayout-inl.h"

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {
namespace {

constexpr std::ptrdiff_t kGroup = kGroupPixels;

// One vector of the row (and of its mirror) from the double angles, its bits added to the
// group's words at their place. kTable: the radii are read, else worked out.
template <bool kStill, bool kBounded, bool kMirror, bool kCareful, bool kTable, class D>
HWY_INLINE void DoubleVector(D d, const Constants& c, const FrameJob& frame, const RowView& row, std::ptrdiff_t x,
                             unsigned shift, std::uint64_t (&words)[4], hn::Mask<D>* decidedAll) {
    using V = hn::Vec<D>;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(hn::Lanes(d));
    const double* HWY_RESTRICT radius = row.radius;
    const std::ptrdiff_t cx = frame.cx;
    V r;
    if (!kTable) {
        // Whole numbers: the squares and their sum are exact, the root rounded once.
        const V dx = hn::Add(hn::Iota(d, 0.0), hn::Set(d, static_cast<double>(x - cx)));
        r = hn::Sqrt(hn::Add(hn::Mul(dx, dx), hn::Set(d, c.dy2)));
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
    const V radial = hn::Mul(hn::Set(d, kRadiusFactor), r);
    const V angle = hn::LoadU(d, row.theta + x);
    std::uint64_t vectorNegative;
    std::uint64_t vectorZero;
    Signs<kBounded, kCareful>(d, c, Argument<kStill>(c, angle, radial), &vectorNegative, &vectorZero, decidedAll);
    words[0] |= vectorNegative << shift;
    words[1] |= vectorZero << shift;
    if (kMirror) {
        Signs<kBounded, kCareful>(d, c, MirrorArgument<kStill>(c, angle, radial), &vectorNegative, &vectorZero,
                                  decidedAll);
        words[2] |= vectorNegative << shift;
        words[3] |= vectorZero << shift;
    }
}

// The sign bits of one group of up to 64 pixels of the row and, with kMirror, of its mirror:
// words 0 and 1 the row's negative and zero bits, 2 and 3 the mirror's. Without kCareful,
// returns false where some lane was left open, and the words are then incomplete: the group
// is done again with kCareful. That keeps the check out of the loop.
template <bool kStill, bool kBounded, bool kMirror, bool kCareful, bool kTable, class D>
HWY_INLINE bool GroupSigns(D d, const Constants& c, const FrameJob& frame, const RowView& row, std::ptrdiff_t group,
                           std::uint64_t (&words)[4]) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(hn::Lanes(d));
    const std::ptrdiff_t width = frame.width;
    words[0] = words[1] = words[2] = words[3] = 0;
    auto decidedAll = hn::FirstN(d, hn::Lanes(d));
    const std::ptrdiff_t groupEnd = group + kGroup < width ? group + kGroup : width;
    for (std::ptrdiff_t x = group; x < groupEnd; x += n) {
        DoubleVector<kStill, kBounded, kMirror, kCareful, kTable>(d, c, frame, row, x, static_cast<unsigned>(x - group),
                                                                  words, &decidedAll);
    }
    return kCareful || hn::AllTrue(d, decidedAll);
}

template <std::size_t kBytes, bool kStill, bool kBounded, bool kMirror, bool kTable>
void RenderRows(const FrameJob& frame, const RowView& row) {
    using D = PassTag<double>;
    const D d;
    static_assert(kMaxLanes <= PolarCache::kPad, "rows have slack for one vector");
    // A group need not be whole vectors (an SVE vector may hold 6 doubles): the last one's
    // lanes past the group read the row's slack or the next group, and their bits shift out.
    const Constants c = MakeConstants(frame, row.dy);
    const std::uint8_t* HWY_RESTRICT patterns = frame.patterns;
    std::uint8_t* out = row.out;
    std::uint8_t* mirror = row.mirror;
    const std::ptrdiff_t width = frame.width;

    for (std::ptrdiff_t group = 0; group < width; group += kGroup) {
        std::uint64_t words[4];
        const bool decided = GroupSigns<kStill, kBounded, kMirror, false, kTable>(d, c, frame, row, group, words);
        if (HWY_UNLIKELY(!decided)) {
            GroupSigns<kStill, kBounded, kMirror, true, kTable>(d, c, frame, row, group, words);
        }
        if (out) LayOutGroup<kBytes>(patterns, words[0], words[1], out, group, width);
        if (kMirror) LayOutGroup<kBytes>(patterns, words[2], words[3], mirror, group, width);
    }
}

// The template for the row's case, chosen one flag at a time.
template <std::size_t kBytes, bool kStill, bool kBounded, bool kMirror>
void RowsWithRadii(const FrameJob& frame, const RowView& row) {
    row.radius ? RenderRows<kBytes, kStill, kBounded, kMirror, true>(frame, row)
               : RenderRows<kBytes, kStill, kBounded, kMirror, false>(frame, row);
}

template <std::size_t kBytes, bool kStill, bool kMirror>
void RowsOfBound(const FrameJob& frame, const RowView& row) {
    // NaN and infinite bounds fail the test and take the lane-by-lane checks.
    frame.argumentBound < PiParts::kLimit ? RowsWithRadii<kBytes, kStill, true, kMirror>(frame, row)
                                          : RowsWithRadii<kBytes, kStill, false, kMirror>(frame, row);
}

template <std::size_t kBytes, bool kStill>
void RowsOfPair(const FrameJob& frame, const RowView& row) {
    row.mirror ? RowsOfBound<kBytes, kStill, true>(frame, row) : RowsOfBound<kBytes, kStill, false>(frame, row);
}

template <std::size_t kBytes>
void RowsOfPicture(const FrameJob& frame, const RowView& row) {
    frame.still ? RowsOfPair<kBytes, true>(frame, row) : RowsOfPair<kBytes, false>(frame, row);
}

// Without double lanes, a pixel at a time, the row and its mirror. Nothing has laid the row
// out before it, so a 32-bit pixel takes its fourth byte from the pattern table too.
template <std::size_t kBytes>
void ScalarRows(const FrameJob& frame, const RowView& row) {
    const double dy = row.dy;
    for (std::int32_t x = 0; x < frame.width; ++x) {
        const double dx = static_cast<double>(x - frame.cx);
        const double r =
            row.radius ? row.radius[x < frame.cx ? frame.cx - x : x - frame.cx] : std::sqrt(dx * dx + dy * dy);
        for (const bool mirror : {false, true}) {
            std::uint8_t* pixels = mirror ? row.mirror : row.out;
            if (!pixels) continue;
            const int sign = ScalarSineSign(ScalarArgument(frame, row.theta[x], r, mirror));
            if constexpr (kBytes == 4) pixels[4 * static_cast<std::size_t>(x) + 3] = frame.patterns[3];
            SetPixel<kBytes>(frame.patterns, sign < 0, sign == 0, pixels, x);
        }
    }
}

}  // namespace

void DoublePassRow(const FrameJob& frame, const RowView& row) {
#if HWY_HAVE_FLOAT64
    BytesPerPixel(frame.layout) == 4 ? RowsOfPicture<4>(frame, row) : RowsOfPicture<3>(frame, row);
#else
    BytesPerPixel(frame.layout) == 4 ? ScalarRows<4>(frame, row) : ScalarRows<3>(frame, row);
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();
