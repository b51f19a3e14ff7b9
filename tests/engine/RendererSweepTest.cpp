// The fast renderer against the reference, byte for byte, in both pixel layouts, on every
// instruction set the processor runs (each forced in turn) and with one and several threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationClock.h"
#include "ColourShares.h"
#include "PatternState.h"
#include "PixelLayout.h"
#include "PixelView.h"
#include "Random.h"
#include "Raster.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"
#include "RowKernel.h"

namespace {

constexpr std::uint8_t kFill = 0x5A;  // what the bytes beyond each row's pixels must still hold
// Rows longer than their pixels by an odd count, so that no row starts aligned.
constexpr std::size_t kRowSlack = 7;

constexpr zuv::PixelLayout kLayouts[] = {zuv::PixelLayout::kBgr24, zuv::PixelLayout::kBgrx32};

// Pixels in memory of the test's own, every byte kFill to begin with.
struct Picture {
    Picture(int width, int height, zuv::PixelLayout layout) {
        const std::size_t stride = static_cast<std::size_t>(width) * zuv::BytesPerPixel(layout) + kRowSlack;
        bytes.assign(stride * static_cast<std::size_t>(height), kFill);
        view = {bytes.data(), width, height, stride, layout};
    }
    std::vector<std::uint8_t> bytes;
    zuv::PixelView view;
};

const char* Name(zuv::PixelLayout layout) { return layout == zuv::PixelLayout::kBgrx32 ? "32-bit" : "24-bit"; }

std::string Describe(int width, int height, const zuv::PatternState& st) {
    char text[200];
    std::snprintf(text, sizeof text, "%dx%d Mult %.17g Phase %.17g shares %d %d %d", width, height, st.mult, st.phase,
                  st.shares.blue, st.shares.green, st.shares.red);
    return text;
}

// Compares every byte, the slack after each row included; reports the first that differs.
::testing::AssertionResult SameBytes(const Picture& fast, const Picture& reference) {
    if (fast.bytes == reference.bytes) return ::testing::AssertionSuccess();
    const std::size_t stride = reference.view.stride;
    for (std::size_t i = 0; i < reference.bytes.size(); ++i) {
        if (fast.bytes[i] != reference.bytes[i]) {
            return ::testing::AssertionFailure()
                   << Name(reference.view.layout) << " row " << i / stride << " byte " << i % stride << ": "
                   << int{fast.bytes[i]} << " instead of " << int{reference.bytes[i]};
        }
    }
    return ::testing::AssertionFailure() << "sizes differ";
}

// The picture `render` gives in each layout against the one `reference` gives.
template <class Render, class Reference>
void CheckLayouts(int width, int height, Render render, Reference reference, const std::string& what) {
    for (const zuv::PixelLayout layout : kLayouts) {
        Picture fast(width, height, layout);
        Picture expected(width, height, layout);
        render(fast.view);
        reference(expected.view);
        EXPECT_TRUE(SameBytes(fast, expected)) << what;
    }
}

void CheckFrame(zuv::Renderer& renderer, int width, int height, const zuv::PatternState& st) {
    CheckLayouts(
        width, height, [&](const zuv::PixelView& view) { renderer.RenderFrame(view, st); },
        [&](const zuv::PixelView& view) { zuv::ReferenceRenderer::RenderFrame(view, st); },
        "frame " + Describe(width, height, st));
}

void CheckStill(zuv::Renderer& renderer, int width, int height, const zuv::ColourShares& shares) {
    zuv::PatternState st;
    st.shares = shares;
    CheckLayouts(
        width, height, [&](const zuv::PixelView& view) { renderer.RenderStill(view, shares); },
        [&](const zuv::PixelView& view) { zuv::ReferenceRenderer::RenderStill(view, shares); },
        "still " + Describe(width, height, st));
}

// The panel's start-up colours: kr 0, zel 1, gol 250.
constexpr zuv::ColourShares kPanelShares{.blue = 0, .green = 250, .red = 1};

zuv::PatternState State(double mult, double phase, zuv::ColourShares shares = kPanelShares) {
    zuv::PatternState st;
    st.mult = mult;
    st.phase = phase;
    st.shares = shares;
    return st;
}

// Runs body once per instruction set, each forced in turn, then goes back to the best.
template <typename Body>
void OnEveryPath(Body body) {
    static const std::vector<std::int64_t> paths = zuv::RowKernel::Paths();
    ASSERT_FALSE(paths.empty());
    for (const std::int64_t path : paths) {
        SCOPED_TRACE("path " + zuv::RowKernel::PathName(path));
        zuv::RowKernel::ForcePath(path);
        body();
    }
    zuv::RowKernel::ForcePath(0);
}

struct Size {
    int width, height;
};

// Even and odd, a single pixel, row and column, very wide and tall, sizes around the point
// where the cache is kept rather than built per render, and widths around the ends of the
// 8- and 64-pixel pieces that rows are laid out in.
const Size kSizes[] = {{1, 1},    {2, 1},   {1, 2},  {2, 2},   {3, 3},   {1, 37},  {37, 1},  {5, 4},
                       {4, 5},    {17, 9},  {9, 17}, {31, 33}, {64, 64}, {65, 63}, {100, 2}, {2, 100},
                       {3000, 1}, {1, 300}, {10, 3}, {11, 3},  {12, 4},  {19, 5},  {75, 4},  {130, 3}};

const double kPi = 3.14159265358979323846;

// Mult of every kind the variants give and beyond: 0, whole, square roots times a draw,
// negative, huge enough that s passes 2^48, 2^63 and overflows, and not numbers at all.
const double kMults[] = {0.0,
                         1.0,
                         7.0,
                         2500.0,
                         -3.0,
                         std::sqrt(2.0) * 861,
                         std::sqrt(50.0) * 999,
                         0.5,
                         1e-300,
                         4294967295.0 + 2500.0,
                         123456789.0 * 123456.0,
                         0x1p40,
                         0x1p47,
                         0x1p60,
                         0x1p62,
                         0x1p63,
                         1e300,
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN(),
                         kPi,
                         1.0 / kPi};

const double kPhases[] = {0.0, 1.0, 50.0, 7.0, 1e6, 1e12, 0x1p52, -3.0};

TEST(RendererSweep, EdgeTableOnEveryPath) {
    OnEveryPath([] {
        zuv::Renderer renderer(2);
        constexpr int kSmall = 400;  // pixels; the larger sizes get one phase, to stay quick
        for (const Size& size : kSizes) {
            for (const double mult : kMults) {
                CheckFrame(renderer, size.width, size.height, State(mult, 50.0));
                if (size.width * size.height > kSmall) continue;
                for (const double phase : {0.0, 1e6}) CheckFrame(renderer, size.width, size.height, State(mult, phase));
            }
        }
        for (const double phase : kPhases) CheckFrame(renderer, 31, 33, State(2500.0, phase));
    });
}

TEST(RendererSweep, SharesOfEveryKind) {
    const zuv::ColourShares cases[] = {
        {0, 250, 1}, {0, 0, 0}, {256, 128, -10}, {INT32_MIN, INT32_MAX, -1}, {300, -300, 1000000007}};
    OnEveryPath([&] {
        zuv::Renderer renderer(1);
        for (const auto& c : cases) {
            CheckFrame(renderer, 33, 20, State(49.0, 7.0, c));
            CheckStill(renderer, 33, 20, c);
        }
    });
}

TEST(RendererSweep, StillPictureAtManySizes) {
    OnEveryPath([] {
        zuv::Renderer renderer(3);
        for (const Size& size : kSizes) CheckStill(renderer, size.width, size.height, kPanelShares);
        CheckStill(renderer, 600, 601, {17, -3, 250});
    });
}

// Seeded random cases: sizes, phases, multipliers over many magnitudes, shares.
TEST(RendererSweep, SeededRandomCases) {
    OnEveryPath([] {
        std::mt19937_64 rng(20261222);
        std::uniform_int_distribution<int> side(1, 90);
        std::uniform_int_distribution<int> kind(0, 5);
        std::uniform_int_distribution<std::int32_t> share(INT32_MIN, INT32_MAX);
        std::uniform_int_distribution<int> phase(0, 50);
        std::uniform_real_distribution<double> exponent(-20.0, 70.0);
        std::uniform_int_distribution<int> draw(0, 999);
        zuv::Renderer renderer(2);
        for (int i = 0; i < 150; ++i) {
            const int width = side(rng);
            const int height = side(rng);
            zuv::PatternState st = State(0.0, phase(rng), {share(rng), share(rng), share(rng)});
            switch (kind(rng)) {
                case 0:
                    st.mult = st.phase * st.phase;
                    break;
                case 1:
                    st.mult = std::sqrt(st.phase) * draw(rng);
                    break;
                case 2:
                    st.mult = st.phase * st.phase + static_cast<std::uint32_t>(share(rng));
                    break;
                case 3:
                    st.mult = std::ldexp(1.0, 0) * std::exp2(exponent(rng));
                    break;
                case 4:
                    st.mult = -std::exp2(exponent(rng));
                    st.phase = std::floor(std::exp2(exponent(rng) / 2));
                    break;
                default:
                    st.mult = st.phase;
                    st.phase = static_cast<double>(rng() % 100000000);
                    break;
            }
            CheckFrame(renderer, width, height, st);
            if (i % 10 == 0) CheckStill(renderer, width, height, st.shares);
        }
    });
}

// Arguments that land next to a multiple of pi, where the quick sign test must not guess.
TEST(RendererSweep, ArgumentsNextToMultiplesOfPi) {
    OnEveryPath([] {
        zuv::Renderer renderer(1);
        // Right of the centre theta = 0, so s = -Phase * Mult + d / 4: Mult = d / 4 - k pi puts
        // pixel d within a rounding of k pi.
        for (const double k : {1.0, 2.0, 1000.0, 123456.0, 1e9, 3e13}) {
            for (const int d : {1, 5, 40}) {
                const double mult = d / 4.0 - k * kPi;
                const double inf = std::numeric_limits<double>::infinity();
                for (const double m : {std::nextafter(mult, -inf), mult, std::nextafter(mult, inf)}) {
                    CheckFrame(renderer, 2 * d + 3, 3, State(m, 1.0));
                }
            }
        }
    });
}

// The frames the variants really give, tick after tick, with the program's own rules for
// Mult and the phase, and texts that match no variant (Mult then keeps its value).
TEST(RendererSweep, TicksOfEveryVariant) {
    OnEveryPath([] {
        zuv::Renderer renderer(2);
        for (const char* variant : {"1", "2", "3", "4", "5", ""}) {
            SCOPED_TRACE(std::string("variant '") + variant + "'");
            zuv::PatternState st = State(0.0, 0.0);
            if (variant[0] == '5') st.mult = std::sqrt(7.0) * 999;  // left by an earlier variant "3"
            zuv::Random random;
            for (int tick = 0; tick < 60; ++tick) {
                zuv::ChooseMult(variant, st, random);
                CheckFrame(renderer, 37, 29, st);
                zuv::AdvancePhase(variant, st, random);
            }
        }
    });
}

// Rasters large enough to keep their cache, where most pixels are settled by a first pass on
// float angles and the rest fall back to the doubles: multipliers up to the end of that pass
// and past it, where nearly every pixel is close to a boundary, and phases that make the
// product Phase * Mult large.
TEST(RendererSweep, FloatPassAndItsFallback) {
    const double kLimitMults[] = {
        2500.0, -2500.0, 1e4, 2.0e4, 2.5e4, 2.6e4, 2.7e4, 1e5, 1e7, 0x1p30, 0x1p40, std::sqrt(7.0) * 999, 1e-300, 0.0};
    const double kFloatPhases[] = {50.0, 1e6, 0x1p40};
    const Size kLargeSizes[] = {{200, 150}, {130, 257}, {64, 64}};
    OnEveryPath([&] {
        zuv::Renderer renderer(2);
        for (const Size& size : kLargeSizes) {
            for (const double mult : kLimitMults) {
                for (const double phase : kFloatPhases)
                    CheckFrame(renderer, size.width, size.height, State(mult, phase));
            }
            CheckStill(renderer, size.width, size.height, kPanelShares);
            CheckStill(renderer, size.width, size.height, {-7, 1, 128});
        }
    });
}

// Wide enough that dx^2 + dy^2 passes 2^24 in the outer rows only: those rows leave the float
// pass, the inner ones keep it.
TEST(RendererSweep, RowsBeyondTheFloatPassRadius) {
    OnEveryPath([] {
        zuv::Renderer renderer(2);
        CheckFrame(renderer, 8190, 200, State(2500.0, 50.0));
        CheckStill(renderer, 8190, 200, kPanelShares);
    });
}

TEST(RendererSweep, ResizingRebuildsTheCache) {
    zuv::Renderer renderer(2);
    const Size sizes[] = {{120, 90}, {91, 120}, {120, 90}, {5, 5}, {120, 90}, {120, 91}};
    const zuv::PatternState st = State(2500.0, 50.0);
    for (const Size& size : sizes) {
        CheckFrame(renderer, size.width, size.height, st);
        CheckStill(renderer, size.width, size.height, kPanelShares);
    }
    // The last size is kept, and within the budget of bytes a pixel.
    EXPECT_TRUE(renderer.Cache().Matches(120, 91));
    EXPECT_LE(renderer.Cache().Bytes(), zuv::Renderer::kCacheBytesPerPixel * 120 * 91);
}

TEST(RendererSweep, SmallRastersKeepNoCacheBeyondTheBudget) {
    zuv::Renderer renderer(1);
    const Size sizes[] = {{1, 1}, {3000, 1}, {1, 300}, {10, 10}};
    for (const Size& size : sizes) {
        CheckFrame(renderer, size.width, size.height, State(7.0, 3.0));
        EXPECT_LE(renderer.Cache().Bytes(),
                  zuv::Renderer::kCacheBytesPerPixel * static_cast<std::size_t>(size.width) * size.height)
            << size.width << "x" << size.height;
    }
}

TEST(RendererSweep, UpperRowsWithoutTheMirror) {
    OnEveryPath([] {
        zuv::Renderer renderer(2);
        zuv::Raster warm(96, 81);
        renderer.RenderStill(warm, {1, 2, 3});  // builds and keeps the cache for this size
        ASSERT_TRUE(renderer.Cache().Matches(96, 81));
        ASSERT_TRUE(renderer.Cache().MirrorExact());
        renderer.ForgetMirror();
        CheckFrame(renderer, 96, 81, State(2500.0, 50.0));
        CheckFrame(renderer, 96, 81, State(0x1p60, 3.0));
        CheckStill(renderer, 96, 81, kPanelShares);
    });
}

// A frame rendered in bands, as the web page's workers render it: each band is exactly those
// rows of the whole frame, whether it lies above, below or across the centre row, alone or with
// its mirror band, with and without the mirror, and the bytes after each row untouched.
TEST(RendererSweep, BandsOfAFrameAreItsRows) {
    struct Band {
        int top, rows;
    };
    struct Case {
        Size size;
        std::vector<std::vector<Band>> parts;  // the bands of one call
    };
    // 81 rows: the centre row is 40; 80 rows: 40 too, one row below it fewer.
    const Case cases[] = {
        {{96, 81},
         {{{0, 81}},
          {{0, 40}},
          {{40, 41}},
          {{30, 20}},
          {{40, 1}},
          {{80, 1}},
          {{21, 19}, {40, 20}},
          {{0, 21}, {60, 21}}}},
        {{96, 80}, {{{0, 80}}, {{0, 27}}, {{27, 27}}, {{54, 26}}, {{0, 1}}, {{79, 1}}, {{0, 10}, {71, 9}}}},
        {{7, 3}, {{{0, 1}}, {{1, 1}}, {{2, 1}}, {{0, 2}}, {{1, 2}}, {{0, 1}, {2, 1}}}},
    };
    const zuv::PatternState states[] = {State(2500.0, 50.0), State(1e7, 3.0), State(std::sqrt(7.0) * 999, 1e6)};
    OnEveryPath([&] {
        for (const bool forgetMirror : {false, true}) {
            for (const Case& c : cases) {
                zuv::Renderer renderer(2);
                zuv::Raster warm(c.size.width, c.size.height);
                renderer.RenderStill(warm, {1, 2, 3});  // the cache of the whole frame, kept
                if (forgetMirror) renderer.ForgetMirror();
                for (const zuv::PatternState& st : states) {
                    for (const zuv::PixelLayout layout : kLayouts) {
                        Picture whole(c.size.width, c.size.height, layout);
                        zuv::ReferenceRenderer::RenderFrame(whole.view, st);
                        for (const std::vector<Band>& part : c.parts) {
                            std::vector<Picture> rows, expected;
                            std::vector<zuv::Renderer::RowBand> bands;
                            for (const Band& band : part) {
                                rows.emplace_back(c.size.width, band.rows, layout);
                                expected.emplace_back(c.size.width, band.rows, layout);
                                for (int y = 0; y < band.rows; ++y) {
                                    std::memcpy(expected.back().view.Row(y), whole.view.Row(band.top + y),
                                                static_cast<std::size_t>(c.size.width) * zuv::BytesPerPixel(layout));
                                }
                            }
                            for (std::size_t i = 0; i < part.size(); ++i) bands.push_back({rows[i].view, part[i].top});
                            renderer.RenderFrameRows(bands, c.size.height, st);
                            for (std::size_t i = 0; i < part.size(); ++i) {
                                EXPECT_TRUE(SameBytes(rows[i], expected[i]))
                                    << "rows " << part[i].top << " +" << part[i].rows << " of " << part.size()
                                    << (forgetMirror ? " bands without the mirror " : " bands ")
                                    << Describe(c.size.width, c.size.height, st);
                            }
                        }
                    }
                }
            }
        }
    });
}

// A band that is not rows of its frame, or unlike the other bands or over one, is refused before a byte
// is written.
TEST(RendererSweep, BandsOutsideTheirFrameAreRefused) {
    const struct {
        int top, rows, frameHeight;
        int otherWidth;  // of a second band of one row at row 0, or 0 for none
    } cases[] = {{-1, 2, 10, 0}, {9, 2, 10, 0}, {0, 11, 10, 0}, {10, 1, 10, 0},
                 {0, 1, 0, 0},   {5, 2, 10, 9}, {0, 2, 10, 8}};
    zuv::Renderer renderer(1);
    for (const auto& c : cases) {
        Picture rows(8, c.rows, zuv::PixelLayout::kBgrx32);
        Picture other(c.otherWidth, 1, zuv::PixelLayout::kBgrx32);
        std::vector<zuv::Renderer::RowBand> bands = {{rows.view, c.top}};
        if (c.otherWidth != 0) bands.push_back({other.view, 0});
        EXPECT_THROW(renderer.RenderFrameRows(bands, c.frameHeight, State(1.0, 1.0)), std::invalid_argument)
            << c.top << " +" << c.rows << " of " << c.frameHeight;
        EXPECT_EQ(rows.bytes, std::vector<std::uint8_t>(rows.bytes.size(), kFill));
        EXPECT_EQ(other.bytes, std::vector<std::uint8_t>(other.bytes.size(), kFill));
    }
}

TEST(RendererSweep, ThreadCounts) {
    for (const unsigned threads : {1u, 2u, 3u, 8u, 0u}) {
        zuv::Renderer renderer(threads);
        EXPECT_GE(renderer.Threads(), 1u);
        if (threads != 0) {
            EXPECT_EQ(renderer.Threads(), threads);
        }
        CheckFrame(renderer, 150, 149, State(std::sqrt(3.0) * 500, 3.0));
    }
}

// A frame large enough to share among three threads, on fewer of them, and limits beyond the pool.
TEST(RendererSweep, ThreadLimits) {
    zuv::Renderer renderer(3);
    for (const unsigned limit : {1u, 2u, 3u, 0u, 1000u}) {
        renderer.SetThreadLimit(limit);
        CheckFrame(renderer, 1100, 720, State(std::sqrt(3.0) * 500, 3.0));
    }
}

TEST(RendererSweep, AbsurdThreadCountsAreBounded) {
    zuv::Renderer renderer(1000000);
    EXPECT_LE(renderer.Threads(), zuv::Renderer::kMaxThreads);
    CheckFrame(renderer, 20, 700, State(2500.0, 50.0));
}

TEST(RendererSweep, EmptyRasterIsLeftAlone) {
    zuv::Renderer renderer(2);
    zuv::Raster empty(0, 10);
    renderer.RenderFrame(empty, State(1.0, 1.0));
    renderer.RenderStill(empty, {1, 2, 3});
    EXPECT_EQ(empty.SizeBytes(), 0u);
}

// Views that cannot hold their pixels are refused before a byte is written.
TEST(RendererSweep, ViewsTooSmallForTheirPixelsAreRefused) {
    std::vector<std::uint8_t> bytes(64, kFill);
    const zuv::PixelView cases[] = {
        {nullptr, 4, 4, 16, zuv::PixelLayout::kBgrx32},
        {bytes.data(), 4, 4, 15, zuv::PixelLayout::kBgrx32},
        {bytes.data(), 5, 4, 14, zuv::PixelLayout::kBgr24},
    };
    zuv::Renderer renderer(1);
    for (const zuv::PixelView& view : cases) {
        EXPECT_THROW(renderer.RenderFrame(view, State(1.0, 1.0)), std::invalid_argument);
        EXPECT_THROW(renderer.RenderStill(view, kPanelShares), std::invalid_argument);
        EXPECT_THROW(zuv::ReferenceRenderer::RenderStill(view, kPanelShares), std::invalid_argument);
    }
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(64, kFill));
    // An empty view needs no pixels.
    renderer.RenderFrame(zuv::PixelView{nullptr, 0, 5, 0, zuv::PixelLayout::kBgrx32}, State(1.0, 1.0));
}

}  // namespace
