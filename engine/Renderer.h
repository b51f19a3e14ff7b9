#pragma once

#include <cstdint>
#include <span>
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
    // Some rows of a frame of frameHeight rows: each band's view holds the frame's rows top ...
    // top + view.height - 1, all as wide as the frame and in one layout, and gets the bytes of
    // those rows of RenderFrame's picture. For a front end that renders one frame in parts on
    // several workers, each with a renderer of its own (the cache is the whole frame's). A row
    // and its mirror about the centre row (PolarField's Cy) are one piece of work, so a part is
    // best the rows as far from the centre row below it as above it: two bands. Throws
    // std::invalid_argument for a band outside the frame, unlike the others or over one of them,
    // std::bad_alloc when the cache cannot be had.
    struct RowBand {
        PixelView view;
        std::int32_t top = 0;
    };
    void RenderFrameRows(std::span<const RowBand> bands, std::int32_t frameHeight, const PatternState& state);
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
    // False when no cache could be had (out of memory); the bands are then untouched. They
    // hold rows of a picture frameHeight rows high, as wide as the first.
    bool Render(std::span<const RowBand> bands, FrameJob frame, std::int32_t frameHeight);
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
