#pragma once

#include <cstdint>

#include "PatternState.h"
#include "Raster.h"

namespace zuv {

// The renderer the program and the tools call. It gives byte for byte the pictures of
// ReferenceRenderer; how it gets there (caches, vector code, threads) is its own affair.
class Renderer {
public:
    // threads == 0: one per core.
    explicit Renderer(unsigned threads = 0);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void RenderStill(Raster& raster, std::int32_t mKr, std::int32_t mGol, std::int32_t mZel);
    void RenderFrame(Raster& raster, const PatternState& state);

    unsigned Threads() const { return threads_; }

private:
    unsigned threads_;
};

}  // namespace zuv
