#include "Renderer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

#include "PolarField.h"
#include "ReferenceRenderer.h"
#include "RowKernel.h"
#include "SignByte.h"

namespace zuv {

namespace {

constexpr std::size_t kRowGrain = 4;  // cached rows (each one or two raster rows) per piece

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

// A bound of |s| over the raster, above the true one by more than the roundings can add;
// infinite or NaN where Mult or Phase is.
double ArgumentBound(const RowJob& job, std::int32_t cx, std::int32_t cy) {
    constexpr double kMargin = 1.0 + 0x1p-20;
    constexpr double kAngleBound = 4.0;  // |theta| <= pi
    const double radial = ReferenceRenderer::kRadiusFactor * (static_cast<double>(cx) + static_cast<double>(cy) + 1.0);
    if (job.still) return (radial + ReferenceRenderer::kStillAngleFactor * kAngleBound) * kMargin;
    return ((kAngleBound + std::fabs(job.phase)) * std::fabs(job.mult) + radial) * kMargin;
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
    : threads_(ThreadCount(threads)), pool_(threads_), patterns_(RowKernel::kPatternBytes) {
    threads_ = pool_.Threads();  // fewer when a thread could not start
}

Renderer::~Renderer() = default;

void Renderer::RenderStill(const PixelView& view, const ColourShares& shares) {
    CheckView(view);
    RowJob job;
    job.still = true;
    std::uint8_t colour[2][3];
    Colours(colour, shares);
    RowKernel::BuildPatterns(colour, view.layout, patterns_.data());
    if (!Render(view, job)) ReferenceRenderer::RenderStill(view, shares);
}

void Renderer::RenderFrame(const PixelView& view, const PatternState& state) {
    CheckView(view);
    RowJob job;
    job.phase = state.Phase;
    job.mult = state.Mult;
    std::uint8_t colour[2][3];
    Colours(colour, state.shares);
    RowKernel::BuildPatterns(colour, view.layout, patterns_.data());
    if (!Render(view, job)) ReferenceRenderer::RenderFrame(view, state);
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

bool Renderer::Render(const PixelView& view, RowJob job) {
    if (view.Empty()) return true;
    const std::int32_t width = view.width;
    const std::int32_t height = view.height;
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

    job.width = width;
    job.cx = cache.Cx();
    job.argumentBound = ArgumentBound(job, cache.Cx(), cache.Cy());
    job.layout = view.layout;
    job.patterns = patterns_.data();
    const std::int32_t cy = cache.Cy();
    pool_.Run(cache.Rows(), kRowGrain, [&](std::size_t begin, std::size_t end, unsigned slot) {
        RowJob row = job;
        for (std::size_t j = begin; j < end; ++j) {
            const auto dy = static_cast<std::int32_t>(j);
            row.theta = cache.Theta(j);
            row.thetaFloat = cache.ThetaFloat(j);
            row.leftError = cache.LeftError();
            row.radius = cache.Radius(j);
            row.dy = dy;
            row.out = cy + dy < height ? view.Row(cy + dy) : nullptr;
            row.mirror = dy != 0 && mirror ? view.Row(cy - dy) : nullptr;
            RowKernel::Render(row);
            if (dy == 0 || mirror) continue;
            // The mirror did not hold: the row above gets angles of its own.
            double* angles = angles_[slot].data() + PolarCache::kPad;
            for (std::int32_t x = 0; x < width; ++x) {
                angles[x] = PolarField::Angle(std::int64_t{x} - job.cx, -std::int64_t{dy});
            }
            row.theta = angles;
            row.thetaFloat = nullptr;
            row.out = view.Row(cy - dy);
            row.mirror = nullptr;
            RowKernel::Render(row);
        }
    });
    return true;
}

}  // namespace zuv
