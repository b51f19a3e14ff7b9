// The engine's rules against their definitions, computed here another way, and the program's
// renderer (with one thread and with two) against the reference renderer, byte for byte, in
// both pixel layouts.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

#include "InvalidFloatOperation.h"
#include "LoadMultiplier.h"
#include "PatternState.h"
#include "Raster.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"
#include "SignByte.h"

namespace {

constexpr std::int32_t kMaxSide = 40;  // small pictures still have every centre and edge case
constexpr long double kTwoTo31 = 2147483648.0L;
constexpr long double kTwoTo32 = 4294967296.0L;
constexpr long double kLowestInt64 = -9223372036854775808.0L;
constexpr long double kHighestInt64 = 9223372036854775807.0L;  // exact in a 64-bit mantissa
constexpr double kSineLimit = 9223372036854775808.0;           // 2^63
constexpr int kMaxScale = 80;  // scaled values reach past 2^63 on both sides of the limit
constexpr int kByteValues = 256;
// Sentinels that tell an unwritten pixel or a touched padding byte from a rendered one.
constexpr std::uint8_t kReferenceFill = 0x11;
// It differs from the reference's fill on purpose: a pixel byte that both renderers leave
// unwritten still compares as 0x11 against 0xEE and fails, where one shared fill would hide it.
constexpr std::uint8_t kFastFill = 0xEE;

// A failed rule traps instead of throwing, so the catch-all in CheckLoadMultiplier cannot swallow
// it, and the fuzzer stops on the input that broke the rule.
void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_engine: %s\n", what);
    __builtin_trap();
}

// Truncation, then the low 32 bits by exact remainder rather than by integer conversion.
void CheckLoadMultiplier(long double value) {
    const long double whole = truncl(value);
    // The range is tested on the truncation, not on the value: 9223372036854775807.5 lies above
    // the highest bound but truncates to it and so has to be accepted.
    const bool fits = whole >= kLowestInt64 && whole <= kHighestInt64;  // NaN fits nowhere
    std::int32_t expected = 0;
    if (fits) {
        // The two corrections bring the remainder first into 0 to 2^32 - 1, then into the signed
        // 32-bit range. For -1.5, `whole` is -1 and so is the remainder; adding 2^32 gives
        // 4294967295, which is at least 2^31, so taking 2^32 off again gives -1. For 2147483648
        // only the second correction applies and gives -2147483648.
        long double low = fmodl(whole, kTwoTo32);  // exact, with the sign of `whole`
        if (low < 0) low += kTwoTo32;
        if (low >= kTwoTo31) low -= kTwoTo32;
        expected = static_cast<std::int32_t>(low);
    }
    try {
        // Reaching the line after this call means the value was accepted, so `fits` is checked
        // before the result: for a value that does not fit, `expected` is only a placeholder 0.
        const std::int32_t got = zuv::LoadMultiplier(value);
        Require(fits, "LoadMultiplier accepted a value whose truncation does not fit 64 bits");
        Require(got == expected, "LoadMultiplier gave other low 32 bits than the truncation has");
    } catch (const zuv::InvalidFloatOperation& error) {
        Require(!fits, "LoadMultiplier refused a value whose truncation fits 64 bits");
        Require(std::string_view(error.what()) == "Invalid floating point operation",
                "LoadMultiplier's refusal has another text");
    } catch (...) {
        Require(false, "LoadMultiplier threw something other than InvalidFloatOperation");
    }
}

void CheckSignByte(double s, std::int32_t m) {
    int sigma = 0;
    // NaN, the infinities and every magnitude from 2^63 up keep a sign of 0; the sine is taken
    // only below that limit.
    if (!std::isnan(s) && std::fabs(s) < kSineLimit) {
        const double v = std::sin(s);
        sigma = v > 0 ? 1 : (v < 0 ? -1 : 0);
    }
    // Widened first, since -1 times the lowest 32-bit integer is 2147483648, which 32 bits cannot
    // hold.
    const std::int64_t product = static_cast<std::int64_t>(sigma) * m;
    // The % operator keeps the dividend's sign, hence the added 256 and the second remainder: a
    // product of -300 leaves -44, then 212.
    const auto expected = static_cast<std::uint8_t>(((product % kByteValues) + kByteValues) % kByteValues);
    Require(zuv::SineSign(s) == sigma, "SineSign differs from the sign of sin");
    Require(zuv::SignByte(s, m) == expected, "SignByte differs from the low byte of sign times m");
}

double DoubleFromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Raw bit patterns reach every magnitude; the other forms are the values a run meets (whole
// phases, small multipliers) and the edges of 2^63.
double InterestingDouble(FuzzedDataProvider& input, bool finiteOnly) {
    // `finiteOnly` matters to the raw bit patterns alone, as the other forms are finite by
    // construction: the largest scaled value is 2^31 times 2^80.
    switch (input.ConsumeIntegralInRange(0, 3)) {
        case 0: {
            const double value = DoubleFromBits(input.ConsumeIntegral<std::uint64_t>());
            return (finiteOnly && !std::isfinite(value)) ? 0.0 : value;
        }
        case 1:
            return static_cast<double>(input.ConsumeIntegral<std::int16_t>());
        case 2:
            return input.ConsumeFloatingPointInRange(-1000.0, 1000.0);
        default:
            return std::ldexp(static_cast<double>(input.ConsumeIntegral<std::int32_t>()),
                              input.ConsumeIntegralInRange(0, kMaxScale));
    }
}

long double InterestingLongDouble(FuzzedDataProvider& input) {
    switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return static_cast<long double>(InterestingDouble(input, false));
        case 1:
            // Whole 64-bit values and their neighbours, fractions included.
            return static_cast<long double>(input.ConsumeIntegral<std::int64_t>()) +
                   static_cast<long double>(input.ConsumeFloatingPointInRange(-1.0, 1.0));
        default:
            // Negative scales make fractions and values that truncate to 0 (3 scaled by -1 is
            // 1.5); positive ones go far beyond 64 bits, where a refusal is expected.
            return ldexpl(static_cast<long double>(input.ConsumeIntegral<std::int64_t>()),
                          input.ConsumeIntegralInRange(-kMaxScale, kMaxScale));
    }
}

void Fill(zuv::Raster& raster, std::uint8_t byte) {
    if (raster.SizeBytes() != 0) std::memset(raster.Row(0), byte, raster.SizeBytes());
}

// Both rasters must have the same size and layout, because the loop bounds come from `reference`
// alone.
void CheckSame(const zuv::Raster& reference, const zuv::Raster& fast, const char* what) {
    const std::size_t pixelBytes = zuv::BytesPerPixel(reference.Layout());
    const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(reference.Width());
    for (std::int32_t y = 0; y < reference.Height(); ++y) {
        const std::uint8_t* want = reference.Row(y);
        const std::uint8_t* got = fast.Row(y);
        // The byte-by-byte walk runs only after a mismatch, to name the first differing byte: with
        // four bytes per pixel, offset 13 is column 3, byte 1.
        if (std::memcmp(want, got, rowBytes) != 0) {
            for (std::size_t i = 0; i < rowBytes; ++i) {
                if (want[i] != got[i]) {
                    std::fprintf(stderr, "fuzz_engine: %dx%d row %d column %zu byte %zu: %u, reference %u\n",
                                 reference.Width(), reference.Height(), y, i / pixelBytes, i % pixelBytes, got[i],
                                 want[i]);
                    break;
                }
            }
            Require(false, what);
        }
        // Padding is left out of the comparison above, since the two fills differ there, and is
        // held against the fast raster's own fill instead.
        for (std::size_t i = rowBytes; i < fast.Stride(); ++i)
            Require(got[i] == kFastFill, "the renderer wrote into a row's padding");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Made once: a renderer's caches and threads live across pictures of different sizes.
    static zuv::Renderer oneThread(1);
    // State kept between inputs means that a failure may depend on the pictures drawn before it,
    // not only on the input that trapped.
    static zuv::Renderer twoThreads(2);

    FuzzedDataProvider input(data, size);
    CheckLoadMultiplier(InterestingLongDouble(input));
    CheckSignByte(InterestingDouble(input, false), input.ConsumeIntegral<std::int32_t>());

    // Sides start at 1, so no picture is empty; an input that runs out of bytes gets the lower
    // bound and still makes a full run.
    const std::int32_t width = input.ConsumeIntegralInRange<std::int32_t>(1, kMaxSide);
    const std::int32_t height = input.ConsumeIntegralInRange<std::int32_t>(1, kMaxSide);
    zuv::PatternState state;
    // Phase and multiplier are kept finite, so the renderers are compared only on finite states;
    // NaN and infinities go to the two rule checks above.
    state.phase = InterestingDouble(input, true);
    state.mult = InterestingDouble(input, true);
    state.shares.blue = input.ConsumeIntegral<std::int32_t>();
    state.shares.green = input.ConsumeIntegral<std::int32_t>();
    state.shares.red = input.ConsumeIntegral<std::int32_t>();
    const bool still = input.ConsumeBool();
    const zuv::PixelLayout layout =
        input.PickValueInArray({zuv::PixelLayout::kBgr24, zuv::PixelLayout::kBgrx32, zuv::PixelLayout::kRgbx32});

    zuv::Raster reference(width, height, layout);
    Fill(reference, kReferenceFill);
    if (still)
        zuv::ReferenceRenderer::RenderStill(reference, state.shares);
    else
        zuv::ReferenceRenderer::RenderFrame(reference, state);

    for (zuv::Renderer* renderer : {&oneThread, &twoThreads}) {
        // A fresh raster for each renderer, so the second cannot pass on pixels the first one
        // left.
        zuv::Raster fast(width, height, layout);
        Fill(fast, kFastFill);
        if (still) {
            renderer->RenderStill(fast, state.shares);
            CheckSame(reference, fast, "the still picture differs from the reference");
        } else {
            renderer->RenderFrame(fast, state);
            CheckSame(reference, fast, "the animated frame differs from the reference");
        }
    }
    return 0;
}
