// Compiled once per instruction set (Highway's foreach_target includes the file again for each).
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "PixelRows.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "PixelRows.h"

#ifndef ZUV_PIXEL_ROWS_ONCE
#define ZUV_PIXEL_ROWS_ONCE
namespace zuv::pixel_rows {

// BT.601 at limited range from full-range RGB, in 16.16: Y' = 16 + 219/255 (0.299 R + 0.587 G
// + 0.114 B), Cb and Cr = 128 + 224/255 times their rows. Each chroma row sums to 0, so grey
// stays at 128.
constexpr int kShift = 16;
constexpr int kYr = 16829, kYg = 33039, kYb = 6416;
constexpr int kCbR = -9714, kCbG = -19070, kCbB = 28784;
constexpr int kCrR = 28784, kCrG = -24103, kCrB = -4681;
constexpr int kPlaneWeights[3][3] = {{kYr, kYg, kYb}, {kCbR, kCbG, kCbB}, {kCrR, kCrG, kCrB}};
constexpr int kYOffset = (16 << kShift) + (1 << (kShift - 1));
constexpr int kCOffset = (128 << kShift) + (1 << (kShift - 1));

inline std::uint8_t Sample(int r, int g, int b, int cr, int cg, int cb, int offset) {
    return static_cast<std::uint8_t>((cr * r + cg * g + cb * b + offset) >> kShift);
}

}  // namespace zuv::pixel_rows
#endif

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// Word indices that spread 12-byte groups of pixels so each 16-byte block holds four pixels
// (its last word a copy of the next group's first).
template <class D32>
HWY_INLINE auto SpreadWords(D32 d32) {
    HWY_ALIGN hn::TFromD<hn::RebindToSigned<D32>> spread[hn::MaxLanes(d32)];
    for (std::size_t m = 0; m < hn::Lanes(d32); ++m) spread[m] = static_cast<std::int32_t>(3 * (m / 4) + m % 4);
    return hn::SetTableIndices(d32, spread);
}

// Four pixels (12 bytes) per 16-byte block: whole 32-bit words spread the pixels so that each
// block holds its four, a byte shuffle inside each block reverses them, and the words close up
// again. Three quarters of every vector store are pixels; the rest is overwritten by the next
// store, so the loop stops a vector short of the end and the tail goes byte by byte. (Highway's
// LoadInterleaved3 and StoreInterleaved3 took twice as long: 24 % of the 1080p stream's CPU.)
void BgrToRgbRun(const std::uint8_t* from, std::uint8_t* to, std::size_t pixels) {
    std::size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<std::uint8_t> d8;
    const hn::Repartition<std::uint32_t, decltype(d8)> d32;
    const std::size_t bytes = hn::Lanes(d8);
    const std::size_t words = hn::Lanes(d32);
    HWY_ALIGN std::int32_t close[hn::MaxLanes(d32)];
    for (std::size_t m = 0; m < words; ++m) {
        close[m] = static_cast<std::int32_t>(m < words / 4 * 3 ? 4 * (m / 3) + m % 3 : m);
    }
    const auto spreadIndices = SpreadWords(d32);
    const auto closeIndices = hn::SetTableIndices(d32, close);
    HWY_ALIGN static constexpr std::uint8_t kReverse[16] = {2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 12, 13, 14, 15};
    const auto reverse = hn::LoadDup128(d8, kReverse);
    const std::size_t step = bytes / 4;  // pixels a vector carries: four a block
    for (; 3 * i + bytes <= 3 * pixels; i += step) {
        const auto words32 = hn::TableLookupLanes(hn::BitCast(d32, hn::LoadU(d8, from + 3 * i)), spreadIndices);
        const auto swapped = hn::TableLookupBytes(hn::BitCast(d8, words32), reverse);
        hn::StoreU(hn::BitCast(d8, hn::TableLookupLanes(hn::BitCast(d32, swapped), closeIndices)), d8, to + 3 * i);
    }
#endif
    for (; i < pixels; ++i) {
        to[3 * i] = from[3 * i + 2];
        to[3 * i + 1] = from[3 * i + 1];
        to[3 * i + 2] = from[3 * i];
    }
}

// One plane of BT.601: the pixels spread four to a block as in BgrToRgbRun, then one byte
// shuffle a channel puts each pixel's sample in a 32-bit lane. (Before, one pass gave all three
// planes through Highway's LoadInterleaved3 and a round trip of the channels through the stack;
// a pass a plane this way costs less into a pipe, where the planes go out one after another.)
void BgrToYuvPlaneRun(const std::uint8_t* from, std::size_t pixels, int plane, std::uint8_t* to) {
    using namespace pixel_rows;
    const int* const weights = kPlaneWeights[plane];
    const int offset = plane == 0 ? kYOffset : kCOffset;
    std::size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<std::uint8_t> d8;
    const hn::Repartition<std::uint32_t, decltype(d8)> du32;
    const hn::Repartition<std::int32_t, decltype(d8)> d32;
    const hn::Rebind<std::uint8_t, decltype(d32)> samples8;
    const std::size_t bytes = hn::Lanes(d8);
    const std::size_t words = hn::Lanes(d32);  // pixels a vector carries: four a block
    const auto spread = SpreadWords(du32);
    constexpr std::uint8_t z = 0x80;  // a zero byte
    HWY_ALIGN static constexpr std::uint8_t kPick[3][16] = {
        {2, z, z, z, 5, z, z, z, 8, z, z, z, 11, z, z, z},  // red
        {1, z, z, z, 4, z, z, z, 7, z, z, z, 10, z, z, z},  // green
        {0, z, z, z, 3, z, z, z, 6, z, z, z, 9, z, z, z},   // blue
    };
    const auto pickR = hn::LoadDup128(d8, kPick[0]);
    const auto pickG = hn::LoadDup128(d8, kPick[1]);
    const auto pickB = hn::LoadDup128(d8, kPick[2]);
    const auto wr = hn::Set(d32, weights[0]);
    const auto wg = hn::Set(d32, weights[1]);
    const auto wb = hn::Set(d32, weights[2]);
    const auto bias = hn::Set(d32, offset);
    for (; 3 * i + bytes <= 3 * pixels; i += words) {
        const auto spreadBytes =
            hn::BitCast(d8, hn::TableLookupLanes(hn::BitCast(du32, hn::LoadU(d8, from + 3 * i)), spread));
        const auto r = hn::BitCast(d32, hn::TableLookupBytesOr0(spreadBytes, pickR));
        const auto g = hn::BitCast(d32, hn::TableLookupBytesOr0(spreadBytes, pickG));
        const auto b = hn::BitCast(d32, hn::TableLookupBytesOr0(spreadBytes, pickB));
        const auto sum = hn::Add(hn::Add(hn::Mul(wr, r), hn::Mul(wg, g)), hn::Add(hn::Mul(wb, b), bias));
        hn::StoreU(hn::DemoteTo(samples8, hn::ShiftRight<kShift>(sum)), samples8, to + i);
    }
#endif
    for (; i < pixels; ++i) {
        to[i] = Sample(from[3 * i + 2], from[3 * i + 1], from[3 * i], weights[0], weights[1], weights[2], offset);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace zuv {

HWY_EXPORT(BgrToRgbRun);
HWY_EXPORT(BgrToYuvPlaneRun);

void BgrToRgb(const std::uint8_t* from, std::uint8_t* to, std::size_t pixels) {
    HWY_DYNAMIC_DISPATCH(BgrToRgbRun)(from, to, pixels);
}

void BgrToYuvPlane(const std::uint8_t* from, std::size_t pixels, YuvPlane plane, std::uint8_t* to) {
    HWY_DYNAMIC_DISPATCH(BgrToYuvPlaneRun)(from, pixels, static_cast<int>(plane), to);
}

}  // namespace zuv
#endif  // HWY_ONCE
