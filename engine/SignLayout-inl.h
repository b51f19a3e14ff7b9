// The layout of sign bits into pixel bytes, for both pixel layouts (kBytes = 3 or 4 bytes a
// pixel): each 8 pixels are one PatternTable entry, chosen by their 8 sign bits. Compiled
// once per instruction set: every file that includes it has included hwy/foreach_target.h.

// Once per target, not once per file: Highway's toggle in place of an include guard.
#if defined(ZUV_ENGINE_SIGN_LAYOUT_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ZUV_ENGINE_SIGN_LAYOUT_INL_H_
#undef ZUV_ENGINE_SIGN_LAYOUT_INL_H_
#else
#define ZUV_ENGINE_SIGN_LAYOUT_INL_H_
#endif

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <hwy/highway.h>

#include "PatternTable.h"
#include "RowJob.h"

HWY_BEFORE_NAMESPACE();
namespace zuv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Lays out count <= 64 pixels from first on, bit i of negative for pixel first + i. Each 8 are
// one entry of the pattern table, copied whole where its spare bytes (24-bit layout) land on
// pixels that are written later; with kExactEnd none land past the run, otherwise none past
// the row.
template <std::size_t kBytes, bool kExactEnd>
HWY_INLINE void LayOutRun(const std::uint8_t* HWY_RESTRICT patterns, std::uint64_t negative,
                          std::uint8_t* HWY_RESTRICT out, std::ptrdiff_t first, std::ptrdiff_t count,
                          std::ptrdiff_t width) {
    constexpr std::ptrdiff_t kGroup = kGroupPixels;
    constexpr std::ptrdiff_t kPixels = PatternTable::kPixels;
    constexpr std::size_t kStride = PatternTable::kStride;
    constexpr std::ptrdiff_t kRoom = (kStride + kBytes - 1) / kBytes;  // pixels a copy covers
    constexpr std::size_t kEntryBytes = kBytes * PatternTable::kPixels;
    static_assert(kGroup % kPixels == 0, "whole patterns fill a group");
    // Whole vectors: a library copy of 32 bytes goes out as two 16-byte stores on AVX2.
    const hn::CappedTag<std::uint8_t, kStride> d8;
    const std::size_t step = hn::Lanes(d8);
    const auto entry = [&](std::ptrdiff_t i) {
        return patterns + kStride * ((negative >> (kPixels * i)) & (PatternTable::kPatterns - 1));
    };
    if (HWY_LIKELY(count == kGroup && (kExactEnd || first + kGroup - kPixels + kRoom <= width))) {
        // A whole run with room for its copies, the common case: no checks, no loop.
#pragma GCC unroll 8
        for (std::ptrdiff_t i = 0; i < kGroup / kPixels - 1; ++i) {
            const std::uint8_t* from = entry(i);
            std::uint8_t* to = out + kBytes * (first + kPixels * i);
            for (std::size_t b = 0; b < kStride; b += step) hn::StoreU(hn::LoadU(d8, from + b), d8, to + b);
        }
        std::uint8_t* to = out + kBytes * (first + kGroup - kPixels);
        const std::uint8_t* last = entry(kGroup / kPixels - 1);
        if (kExactEnd) {
            std::memcpy(to, last, kEntryBytes);
        } else {
            for (std::size_t b = 0; b < kStride; b += step) hn::StoreU(hn::LoadU(d8, last + b), d8, to + b);
        }
        return;
    }
    const std::ptrdiff_t end = first + count;
    const std::ptrdiff_t limit = kExactEnd ? end : width;
    for (std::ptrdiff_t x = first; x < end; x += kPixels) {
        const std::uint8_t* from = entry((x - first) / kPixels);
        if (x + kRoom <= limit) {
            std::memcpy(out + kBytes * x, from, kStride);
        } else {
            const std::ptrdiff_t n = end - x < kPixels ? end - x : kPixels;
            std::memcpy(out + kBytes * x, from, kBytes * static_cast<std::size_t>(n));
        }
    }
}

// Lays out the group of up to 64 pixels from x = group on from their sign bits; zero sines
// are black (the fourth byte of a 32-bit pixel stays as laid out).
template <std::size_t kBytes>
HWY_INLINE void LayOutGroup(const std::uint8_t* HWY_RESTRICT patterns, std::uint64_t negative, std::uint64_t zero,
                            std::uint8_t* HWY_RESTRICT out, std::ptrdiff_t group, std::ptrdiff_t width) {
    constexpr std::ptrdiff_t kGroup = kGroupPixels;
    LayOutRun<kBytes, false>(patterns, negative, out, group, group + kGroup < width ? kGroup : width - group, width);
    for (; zero != 0; zero &= zero - 1) {
        const std::ptrdiff_t x = group + std::countr_zero(zero);
        if (x < width) std::memset(out + kBytes * x, 0, 3);
    }
}

// Writes the colour bytes of one pixel already laid out: black for a zero sine, else the
// colour of its sign.
template <std::size_t kBytes>
HWY_INLINE void SetPixel(const std::uint8_t* HWY_RESTRICT patterns, bool negative, bool zero,
                         std::uint8_t* HWY_RESTRICT row, std::ptrdiff_t x) {
    std::uint8_t* pixel = row + kBytes * static_cast<std::size_t>(x);
    if (zero) {
        std::memset(pixel, 0, 3);
    } else {
        std::memcpy(pixel, patterns + PatternTable::kStride * (negative ? PatternTable::kAllNegative : 0), 3);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace zuv
HWY_AFTER_NAMESPACE();

#endif  // the toggle
