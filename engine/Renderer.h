#pragma once

#include <cstdint>
#include <vector>

#include "ColourShares.h"
#include "PatternState.h"
#include "PixelView.h"
#include "PolarCache.h"
#include "Raster.h"
#include "ThreadPool.h"

namespace zuv {

struct FrameJob;

// The renderer the program and the tools call. It gives byte for byte the pictures of
// ReferenceRenderer, in either pixel layout; how it gets there (caches, vector code, threads)
// is its own affair. It writes the pixels of every row and nothing else (not the bytes
// between a row's last pixel and the next row). A view that fails CheckView throws
// std::invalid_argument before anything is written.
//
// It keeps the angles of the last picture size (PolarCache, about 5 bytes a pixel), rebuilt
// when the size changes; nothing else is carried from one render to the next.
class Renderer {
public:
    // A cache above this many bytes a pixel is built for one render only and not kept.
    static constexpr std::size_t kCacheBytesPerPixel = 8;

    // A bound for absurd requests: threads beyond the cores only wait their turn.
    static constexpr unsigned kMaxThreads = 256;

    // threads == 0: one per core the process may run on; at most kMaxThreads.
    explicit Renderer(unsigned threads = 0);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void RenderStill(const PixelView& view, const ColourShares& shares);
    void RenderFrame(const PixelView& view, const PatternState& state);
    void RenderStill(Raster& raster, const ColourShares& shares) { RenderStill(raster.View(), shares); }
    void RenderFrame(Raster& raster, const PatternState& state) { RenderFrame(raster.View(), state); }

    unsigned Threads() const { return threads_; }

    // At most this many threads (0: all of them) render the pictures that follow; the angle
    // cache of a new size is still built on all. For frames paced an interval apart, whose
    // threads cost a wake and cold caches each (PacedThreads).
    void SetThreadLimit(unsigned threads) { threadLimit_ = threads; }

    // The cores this process may run on (under taskset or a cpuset fewer than the machine
    // has): the thread count that threads == 0 asks for, before the bound.
    static unsigned UsableCores();

    // For tests and benchmarks: the kept cache (empty when none is kept), and a way to make
    // the upper rows work out their own angles as if the mirror did not hold.
    const PolarCache& Cache() const { return cache_; }
    void ForgetMirror() { cache_.ForgetMirror(); }

private:
    // False when no cache could be had (out of memory); the view is then untouched.
    bool Render(const PixelView& view, FrameJob frame);
    const PolarCache& CacheFor(std::int32_t width, std::int32_t height, PolarCache& scratch);

    unsigned threads_;
    unsigned threadLimit_ = 0;
    ThreadPool pool_;
    PolarCache cache_;
    std::vector<std::uint8_t> patterns_;  // PatternTable of the render's colours
    // Per thread: the angles of an upper row when the mirror fails.
    std::vector<std::vector<double>> angles_;
};

}  // namespace zuv
