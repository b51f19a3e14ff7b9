#include "Renderer.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "PatternTable.h"
#include "PolarField.h"
#include "ReferenceRenderer.h"
#include "RowJob.h"
#include "RowKernel.h"
#include "SignByte.h"

namespace zuv {

namespace {

constexpr std::size_t kRowGrain = 4;  // cached rows (each one or two raster rows) per piece
// Pixels a thread is worth waking for: about 0.1 ms of AVX2 work, against some 10 to 50
// microseconds to wake a sleeping thread and let it sleep again. A 600 x 600 frame stays on
// the calling thread.
constexpr std::size_t kPixelsPerThread = std::size_t{1} << 18;

unsigned ThreadCount(unsigned threads) {
    // A thread per machine core beyond those the process may use would only queue for them.
    const unsigned wanted = threads != 0 ? threads : Renderer::UsableCores();
    return std::min(wanted, Renderer::kMaxThreads);
}

// The positive and the negative colour, blue, green, red.
void Colours(std::uint8_t (&colour)[2][3], const ColourShares& shares) {
    const std::int32_t m[3] = {shares.blue, shares.green, shares.red};
    for (int channel = 0; channel < 3; ++channel) {
        colour[0][channel] = SignedByte(+1, m[channel]);
        colour[1][channel] = SignedByte(-1, m[channel]);
    }
}

}  // namespace

unsigned Renderer::UsableCores() {
#ifdef __linux__
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&cores));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

Renderer::Renderer(unsigned threads)
    : threads_(ThreadCount(threads)), pool_(threads_), patterns_(PatternTable::kBytes) {
    threads_ = pool_.Threads();  // fewer when a thread could not start
}

Renderer::~Renderer() = default;

void Renderer::RenderStill(const PixelView& view, const ColourShares& shares) {
    CheckView(view);
    FrameJob frame;
    frame.still = true;
    std::uint8_t colour[2][3];
    Colours(colour, shares);
    PatternTable::Build(colour, view.layout, patterns_.data());
    const RowBand whole[] = {{view, 0}};
    if (!Render(whole, frame, view.height)) ReferenceRenderer::RenderStill(view, shares);
}

namespace {

FrameJob AnimatedFrame(const PatternState& state) {
    FrameJob frame;
    frame.phase = state.phase;
    frame.mult = state.mult;
    return frame;
}

}  // namespace

void Renderer::RenderFrame(const PixelView& view, const PatternState& state) {
    CheckView(view);
    std::uint8_t colour[2][3];
    Colours(colour, state.shares);
    PatternTable::Build(colour, view.layout, patterns_.data());
    const RowBand whole[] = {{view, 0}};
    if (!Render(whole, AnimatedFrame(state), view.height)) ReferenceRenderer::RenderFrame(view, state);
}

void Renderer::RenderFrameRows(std::span<const RowBand> bands, std::int32_t frameHeight, const PatternState& state) {
    for (const RowBand& band : bands) {
        CheckView(band.view);
        const PixelView& v = band.view;
        if (band.top < 0 || v.height < 0 || band.top > frameHeight - std::max(v.height, 0)) {
            throw std::invalid_argument("Rows " + std::to_string(band.top) + " ... " +
                                        std::to_string(band.top + v.height - 1) + " are not rows of a frame " +
                                        std::to_string(frameHeight) + " rows high");
        }
        if (v.width != bands[0].view.width || v.layout != bands[0].view.layout) {
            throw std::invalid_argument("The bands of a frame differ in width or layout");
        }
        for (const RowBand& other : bands) {
            if (&other != &band && other.top < band.top + v.height && band.top < other.top + other.view.height) {
                throw std::invalid_argument("Bands of a frame over the same rows");
            }
        }
    }
    if (bands.empty()) return;
    std::uint8_t colour[2][3];
    Colours(colour, state.shares);
    PatternTable::Build(colour, bands[0].view.layout, patterns_.data());
    if (!Render(bands, AnimatedFrame(state), frameHeight)) throw std::bad_alloc();
}

const PolarCache& Renderer::CacheFor(std::int32_t width, std::int32_t height, PolarCache& scratch) {
    if (cache_.Matches(width, height)) return cache_;
    cache_.Clear();
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Small or very flat rasters would need more than the budget; they get a cache of their
    // own for this render, which costs little at their size.
    PolarCache& target = PolarCache::BytesFor(width, height) <= kCacheBytesPerPixel * pixels ? cache_ : scratch;
    target.Build(width, height, pool_);
    return target;
}

bool Renderer::Render(std::span<const RowBand> bands, FrameJob frame, std::int32_t frameHeight) {
    std::size_t rows = 0;
    for (const RowBand& band : bands) rows += band.view.Empty() ? 0 : static_cast<std::size_t>(band.view.height);
    if (rows == 0) return true;
    const std::int32_t width = bands[0].view.width;
    const std::int32_t height = frameHeight;
    // The frame's row y, or null outside the bands.
    const auto rowAt = [&](std::int32_t y) -> std::uint8_t* {
        for (const RowBand& band : bands) {
            if (y >= band.top && y - band.top < band.view.height) return band.view.Row(y - band.top);
        }
        return nullptr;
    };
    PolarCache scratch;
    const PolarCache* found = nullptr;
    try {
        found = &CacheFor(width, height, scratch);
        if (!found->MirrorExact()) {
            angles_.resize(pool_.Threads());
            for (auto& angles : angles_) angles.assign(static_cast<std::size_t>(width) + 2 * PolarCache::kPad, 0.0);
        }
    } catch (const std::bad_alloc&) {
        // A picture near the raster's size limit may leave no room for its cache: the caller
        // then draws it the slow way, which needs none.
        return false;
    }
    const PolarCache& cache = *found;
    const bool mirror = cache.MirrorExact();

    frame.width = width;
    frame.cx = cache.Cx();
    frame.argumentBound = ArgumentBound(frame, cache.Cy());
    frame.leftError = cache.LeftError();
    frame.layout = bands[0].view.layout;
    frame.patterns = patterns_.data();
    const std::int32_t cy = cache.Cy();
    const std::size_t pixels = static_cast<std::size_t>(width) * rows;
    const unsigned most = threadLimit_ == 0 ? pool_.Threads() : std::min(threadLimit_, pool_.Threads());
    const auto threads = static_cast<unsigned>(std::clamp<std::size_t>(pixels / kPixelsPerThread, 1, most));
    pool_.Run(
        cache.Rows(), kRowGrain,
        [&](std::size_t begin, std::size_t end, unsigned slot) {
            for (std::size_t j = begin; j < end; ++j) {
                const auto dy = static_cast<std::int32_t>(j);
                RowView row;
                row.theta = cache.Theta(j);
                row.thetaFloat = cache.ThetaFloat(j);
                row.radius = cache.Radius(j);
                row.dy = dy;
                row.out = cy + dy < height ? rowAt(cy + dy) : nullptr;
                row.mirror = dy != 0 && mirror ? rowAt(cy - dy) : nullptr;
                if (row.out != nullptr || row.mirror != nullptr) RowKernel::Render(frame, row);
                if (dy == 0 || mirror || rowAt(cy - dy) == nullptr) continue;
                // The mirror did not hold: the row above gets angles of its own.
                double* angles = angles_[slot].data() + PolarCache::kPad;
                for (std::int32_t x = 0; x < width; ++x) {
                    angles[x] = PolarField::Angle(std::int64_t{x} - frame.cx, -std::int64_t{dy});
                }
                RowView above;
                above.theta = angles;
                above.radius = row.radius;
                above.dy = dy;
                above.out = rowAt(cy - dy);
                RowKernel::Render(frame, above);
            }
        },
        threads);
    return true;
}

}  // namespace zuv
