#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PatternState.h"
#include "PolarCache.h"
#include "Raster.h"
#include "ThreadPool.h"

namespace zuv {

struct RowJob;

// The renderer the program and the tools call. It gives byte for byte the pictures of
// ReferenceRenderer; how it gets there (caches, vector code, threads) is its own affair.
//
// It keeps the angles of the last raster size (PolarCache, about 6 bytes a pixel),
// rebuilt when the size changes; nothing else is carried from one render to the next.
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

    void RenderStill(Raster& raster, std::int32_t mKr, std::int32_t mGol, std::int32_t mZel);
    void RenderFrame(Raster& raster, const PatternState& state);

    unsigned Threads() const { return threads_; }

    // For tests and benchmarks: the kept cache (empty when none is kept), and a way to make
    // the upper rows work out their own angles as if the mirror did not hold.
    const PolarCache& Cache() const { return cache_; }
    void ForgetMirror() { cache_.ForgetMirror(); }

private:
    // False when no cache could be had (out of memory); the raster is then untouched.
    bool Render(Raster& raster, RowJob job);
    const PolarCache& CacheFor(std::int32_t width, std::int32_t height, PolarCache& scratch);

    unsigned threads_;
    ThreadPool pool_;
    PolarCache cache_;
    std::vector<std::uint8_t> patterns_;  // the bytes of 8 pixels by their signs, per render
    // Per thread: the angles of an upper row when the mirror fails.
    std::vector<std::vector<double>> angles_;
};

}  // namespace zuv
