// The layout of sign bits into pixel bytes, for both pixel layouts (kBytes = 3 or 4 bytes a
// pixel), two ways. Compiled once per instruction set: every file that includes it has
// included hwy/foreach_target.h.
// - LayOutRun, LayOutGroup: each 8 pixels are one PatternTable entry, chosen by their 8 sign
//   bits and copied, a run of up to 64 pixels at a time, in any order along the row.
// - LayOutBits: a whole row from its sign bits in order of x, a vector of bytes at a time:
//   each pixel's bit, shuffled out to its bytes (SpreadTable), picks byte by byte the negative
//   or the positive colour (SignColours). Whole aligned vectors, so they may be streamed past
//   the caches.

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

#include <hwy/cache_control.h>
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

// The bytes of the two colours repeated, from the pattern table (whatever order its bytes
// are in): a vector read at offset k holds the colour bytes of a row from its byte k on.
template <std::size_t kBytes>
struct SignColours {
    static constexpr std::size_t kSpan = 64;  // the longest vector LayOutBits takes
    explicit SignColours(const std::uint8_t* patterns) {
        Repeat(patterns, positive);
        Repeat(patterns + PatternTable::kStride * PatternTable::kAllNegative, negative);
    }
    static void Repeat(const std::uint8_t* colour, std::uint8_t (&bytes)[kSpan + kBytes]) {
        std::memcpy(bytes, colour, kBytes);
        for (std::size_t done = kBytes; done < sizeof bytes; done *= 2) {
            std::memcpy(bytes + done, bytes, done < sizeof bytes - done ? done : sizeof bytes - done);
        }
    }
    alignas(64) std::uint8_t positive[kSpan + kBytes];
    alignas(64) std::uint8_t negative[kSpan + kBytes];
};

// ORs the low count bits of bits into the words from bit first on (count 1 ... 64).
HWY_INLINE void PutBits(std::uint64_t* HWY_RESTRICT words, std::size_t first, std::uint64_t bits, std::size_t count) {
    if (count < 64) bits &= (std::uint64_t{1} << count) - 1;
    const unsigned shift = first % 64;
    std::uint64_t* at = words + first / 64;
    at[0] |= bits << shift;
    if (shift != 0) at[1] |= bits >> (64 - shift);
}

// For a vector of row bytes that starts on byte `phase` of pixel p, with the 8 bytes of sign
// bits from pixel p - p % 8 on broadcast to each of its 64-bit lanes: for each byte lane, the
// byte of those 8 that holds its pixel's bit, and that bit.
template <std::size_t kBytes>
struct SpreadTable {
    static constexpr std::size_t kLanes = 64;  // the longest vector LayOutBits takes
    constexpr SpreadTable() {
        for (std::size_t phase = 0; phase < kBytes; ++phase) {
            for (std::size_t skip = 0; skip < 8; ++skip) {
                for (std::size_t lane = 0; lane < kLanes; ++lane) {
                    const std::size_t bit = skip + (phase + lane) / kBytes;  // at most 7 + 21
                    byte[phase][skip][lane] = static_cast<std::uint8_t>(bit / 8);
                    mask[phase][skip][lane] = static_cast<std::uint8_t>(1u << (bit % 8));
                }
            }
        }
    }
    alignas(64) std::uint8_t byte[kBytes][8][kLanes] = {};
    alignas(64) std::uint8_t mask[kBytes][8][kLanes] = {};
};

// The vector of bytes the row layout takes: at most 64 bytes, shuffled within 128-bit blocks.
using RowBytesTag = hn::CappedTag<std::uint8_t, 64>;
// Where rows too large for the caches are laid out from bits and streamed: AVX-512 alone. With
// 64-byte vectors the 4K frame took 0.84-0.99 times the pattern table's copies; with AVX2's,
// SSE4's and SSSE3's 32 and 16 bytes 1.08-1.25 times (docs/engine-speed.md, "Streaming the rows").
inline constexpr bool kStreamsRows = HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3;

// Lays out a row of rowBytes bytes from its pixels' sign bits (bit x % 64 of signs[x / 64];
// readable 8 bytes past the row's last pixel). Vectors aligned in memory from the first
// aligned byte on, an unaligned one at each end where the row does not start or end aligned;
// with kStream the aligned ones are written past the caches (the caller then calls
// hwy::FlushStream before another thread reads the row).
template <std::size_t kBytes, bool kStream>
HWY_INLINE void LayOutBits(const std::uint64_t* HWY_RESTRICT signs, const SignColours<kBytes>& colours,
                           std::uint8_t* HWY_RESTRICT out, std::size_t rowBytes) {
    static constexpr SpreadTable<kBytes> kSpread;
    const RowBytesTag d8;
    const hn::Repartition<std::uint64_t, RowBytesTag> d64;
    const std::size_t n = hn::Lanes(d8);  // at least 16, so a multiple of 8
    const auto* HWY_RESTRICT bytesOfSigns = reinterpret_cast<const std::uint8_t*>(signs);
    // Where a vector from row byte `first` on takes its bits and colours.
    struct Source {
        const std::uint8_t* byte;
        const std::uint8_t* mask;
        const std::uint8_t* negative;
        const std::uint8_t* positive;
        std::size_t signByte;
    };
    const auto sourceOf = [&](std::size_t first) {
        const std::size_t pixel = first / kBytes;
        const std::size_t phase = first % kBytes;
        return Source{kSpread.byte[phase][pixel % 8], kSpread.mask[phase][pixel % 8], colours.negative + phase,
                      colours.positive + phase, pixel / 8};
    };
    const auto colourOf = [&](const Source& from, std::size_t signByte) {
        std::uint64_t word;  // little-endian, as every target the engine is built for
        std::memcpy(&word, bytesOfSigns + signByte, sizeof word);
        const auto chosen = hn::TableLookupBytes(hn::BitCast(d8, hn::Set(d64, word)), hn::Load(d8, from.byte));
        return hn::IfThenElse(hn::TestBit(chosen, hn::Load(d8, from.mask)), hn::LoadU(d8, from.negative),
                              hn::LoadU(d8, from.positive));
    };
    const auto colourAt = [&](std::size_t first) {
        const Source from = sourceOf(first);
        return colourOf(from, from.signByte);
    };
    const auto put = [&](std::size_t first, hn::Vec<RowBytesTag> v) {
        if constexpr (kStream) {
            hn::Stream(v, d8, out + first);
        } else {
            hn::Store(v, d8, out + first);
        }
    };
    if (rowBytes < n) {
        alignas(64) std::uint8_t bytes[SignColours<kBytes>::kSpan];
        hn::Store(colourAt(0), d8, bytes);
        std::memcpy(out, bytes, rowBytes);
        return;
    }
    std::size_t first = (n - reinterpret_cast<std::uintptr_t>(out) % n) % n;
    if (first != 0) hn::StoreU(colourAt(0), d8, out);
    // kBytes vectors end on a whole pixel, n pixels on: each of them starts on the same byte of
    // a pixel, and the same bit of a byte of signs, every time round.
    Source from[kBytes];
    for (std::size_t k = 0; k < kBytes; ++k) from[k] = sourceOf(first + k * n);
    for (std::size_t round = 0; first + kBytes * n <= rowBytes; first += kBytes * n, round += n / 8) {
#pragma GCC unroll 4
        for (std::size_t k = 0; k < kBytes; ++k) put(first + k * n, colourOf(from[k], from[k].signByte + round));
    }
    for (; first + n <= rowBytes; first += n) put(first, colourAt(first));
    if (first < rowBytes) hn::StoreU(colourAt(rowBytes - n), d8, out + rowBytes - n);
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
