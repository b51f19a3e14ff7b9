// The busy frame in the engine's WebAssembly build, timed under Node on one thread (the page's
// case), beside the native SSE4 figure of zuv_bench. Not built by CMake (the web build has no
// benchmark library); after the web build (docs/web.md):
//   em++ -O2 -msimd128 -std=c++20 -include web/compat/Compat.h -Iengine bench/WasmFrameBench.cpp \
//       build-web/engine/libzuv_engine.a -sALLOW_MEMORY_GROWTH=1 -o build-web/frame_bench.js
//   taskset -c 10 node --no-experimental-fetch build-web/frame_bench.js 1920 1080 [mult]
// Add --profiling-funcs to the em++ line for `node --cpu-prof`. Prints the median of 15 runs of
// 10 frames, in ms a frame, after 40 frames to warm up.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "PatternState.h"
#include "Raster.h"
#include "Renderer.h"

int main(int argc, char** argv) {
    const int width = argc > 1 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1080;
    zuv::PatternState st;  // as BM_FrameOnPath: variant 1, phase 50, Mult 2500
    st.phase = 50;
    st.mult = argc > 3 ? std::atof(argv[3]) : 2500;
    st.shares = {.blue = 0, .green = 250, .red = 1};
    zuv::Raster raster(width, height);
    zuv::Renderer renderer(1);
    // The first frame builds the angle cache; the next ones give V8 time to tier the module up
    // from its baseline compiler (the first runs were up to twice as slow without).
    for (int f = 0; f < 40; ++f) renderer.RenderFrame(raster, st);
    std::vector<double> runs;
    for (int r = 0; r < 15; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < 10; ++f) renderer.RenderFrame(raster, st);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        runs.push_back(took.count() / 10);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("%d x %d, Mult %g: %.3f ms a frame (median; fastest %.3f)\n", width, height, st.mult, runs[7], runs[0]);
    return 0;
}
