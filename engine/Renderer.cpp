#include "Renderer.h"

#include <algorithm>
#include <thread>

#include "ReferenceRenderer.h"

namespace zuv {

Renderer::Renderer(unsigned threads)
    : threads_(threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency())) {}

Renderer::~Renderer() = default;

void Renderer::RenderStill(Raster& raster, std::int32_t mKr, std::int32_t mGol, std::int32_t mZel) {
    ReferenceRenderer::RenderStill(raster, mKr, mGol, mZel);
}

void Renderer::RenderFrame(Raster& raster, const PatternState& state) {
    ReferenceRenderer::RenderFrame(raster, state);
}

}  // namespace zuv
