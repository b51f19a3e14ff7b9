// Run the two-core figures pinned, e.g. `taskset -c 0,1 zuv_bench --benchmark_filter='/threads:2/'`.
// The frame on each instruction set, forced in turn, beside the fill floor, on 2 cores:
//   taskset -c 0,1 zuv_bench --benchmark_filter='BM_Fill/.*/threads:2|BM_FrameOnPath' --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "Fastest.h"
#include "PatternFormula.h"
#include "PatternState.h"
#include "PolarCache.h"
#include "PolarField.h"
#include "Raster.h"
#include "ReferenceRenderer.h"
#include "Renderer.h"
#include "RowKernel.h"
#include "SignByte.h"
#include "ThreadPool.h"

namespace {

constexpr std::size_t kRowsPerPiece = 8;
constexpr std::uint8_t kFillByte = 0x5A;
// The panel's start-up colours: kr 0, zel 1, gol 250.
constexpr zuv::ColourShares kStillShares{.blue = 0, .green = 250, .red = 1};

// Variant "1" at the top of its climb: phase 50, Mult 2500, the panel's start-up colours.
zuv::PatternState BusyFrame() {
    zuv::PatternState st;
    st.phase = 50;
    st.mult = 2500;
    st.shares = {.blue = 0, .green = 250, .red = 1};
    return st;
}

unsigned ThreadsArg(const benchmark::State& state) {
    const auto n = static_cast<unsigned>(state.range(2));
    return n != 0 ? n : zuv::Renderer::UsableCores();
}

void Label(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
    state.counters["threads"] = ThreadsArg(state);
}

// The floor: every row of the raster set to one byte, rows shared out like a render.
void BM_Fill(benchmark::State& state) {
    zuv::Raster raster(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    zuv::ThreadPool pool(ThreadsArg(state));
    const std::size_t bytes = 3 * static_cast<std::size_t>(raster.Width());
    for (auto _ : state) {
        pool.Run(static_cast<std::size_t>(raster.Height()), kRowsPerPiece, [&](std::size_t b, std::size_t e, unsigned) {
            for (std::size_t y = b; y < e; ++y) std::memset(raster.Row(static_cast<int>(y)), kFillByte, bytes);
        });
        benchmark::DoNotOptimize(raster.Row(0));
        benchmark::ClobberMemory();
    }
    Label(state);
}

// The reference formulas, rows shared out over threads: one thread is ReferenceRenderer itself.
void BM_ReferenceFrame(benchmark::State& state) {
    zuv::Raster raster(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const zuv::PatternState st = BusyFrame();
    const unsigned threads = ThreadsArg(state);
    zuv::ThreadPool pool(threads);
    const zuv::PolarField field(raster.Width(), raster.Height());
    for (auto _ : state) {
        if (threads == 1) {
            zuv::ReferenceRenderer::RenderFrame(raster, st);
        } else {
            pool.Run(static_cast<std::size_t>(raster.Height()), kRowsPerPiece,
                     [&](std::size_t b, std::size_t e, unsigned) {
                         for (auto y = static_cast<std::int32_t>(b); y < static_cast<std::int32_t>(e); ++y) {
                             std::uint8_t* row = raster.Row(y);
                             for (std::int32_t x = 0; x < raster.Width(); ++x) {
                                 const zuv::PolarPoint p = field.At(x, y);
                                 const double a = p.theta - st.phase;
                                 const double s = a * st.mult + zuv::kRadiusFactor * p.r;
                                 std::uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
                                 pixel[0] = zuv::SignByte(s, st.shares.blue);
                                 pixel[1] = zuv::SignByte(s, st.shares.green);
                                 pixel[2] = zuv::SignByte(s, st.shares.red);
                             }
                         }
                     });
        }
        benchmark::DoNotOptimize(raster.Row(0));
        benchmark::ClobberMemory();
    }
    Label(state);
}

// The busy frame on one instruction set (range(2) threads, 24 bits), forced for the run.
void FrameOnPath(benchmark::State& state, std::int64_t path) {
    zuv::RowKernel::ForcePath(path);
    zuv::Raster raster(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    zuv::Renderer renderer(ThreadsArg(state));
    const zuv::PatternState st = BusyFrame();
    renderer.RenderFrame(raster, st);
    for (auto _ : state) {
        renderer.RenderFrame(raster, st);
        benchmark::DoNotOptimize(raster.Row(0));
        benchmark::ClobberMemory();
    }
    zuv::RowKernel::ForcePath(0);
    Label(state);
}

// range(3): the pixel layout, 0 for 24 bits, 1 for 32.
void BM_FastFrame(benchmark::State& state) {
    const zuv::PixelLayout layout = state.range(3) != 0 ? zuv::PixelLayout::kBgrx32 : zuv::PixelLayout::kBgr24;
    zuv::Raster raster(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), layout);
    zuv::Renderer renderer(ThreadsArg(state));
    const zuv::PatternState st = BusyFrame();
    renderer.RenderFrame(raster, st);  // the cache is built once, at the first frame of a size
    for (auto _ : state) {
        renderer.RenderFrame(raster, st);
        benchmark::DoNotOptimize(raster.Row(0));
        benchmark::ClobberMemory();
    }
    Label(state);
    state.counters["cache_bytes_per_pixel"] =
        static_cast<double>(renderer.Cache().Bytes()) / (static_cast<double>(state.range(0)) * state.range(1));
}

void BM_ReferenceStill(benchmark::State& state) {
    zuv::Raster raster(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        zuv::ReferenceRenderer::RenderStill(raster, kStillShares);
        benchmark::DoNotOptimize(raster.Row(0));
        benchmark::ClobberMemory();
    }
    Label(state);
}

void BM_FastStill(benchmark::State& state) {
    zuv::Raster raster(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    zuv::Renderer renderer(ThreadsArg(state));
    renderer.RenderStill(raster, kStillShares);
    for (auto _ : state) {
        renderer.RenderStill(raster, kStillShares);
        benchmark::DoNotOptimize(raster.Row(0));
        benchmark::ClobberMemory();
    }
    Label(state);
}

// The angles and radii of one size, alone.
void BM_CacheBuild(benchmark::State& state) {
    zuv::ThreadPool pool(ThreadsArg(state));
    zuv::PolarCache cache;
    for (auto _ : state) {
        cache.Build(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), pool);
        benchmark::DoNotOptimize(cache.Theta(0));
    }
    Label(state);
    state.counters["bytes_per_pixel"] =
        static_cast<double>(cache.Bytes()) / (static_cast<double>(state.range(0)) * state.range(1));
}

// What a resize costs: the raster, the cache for the new size and the still picture. The
// size alternates by one row so that every iteration builds anew.
void BM_ResizeWithStill(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    zuv::Renderer renderer(ThreadsArg(state));
    zuv::Raster raster;
    bool odd = false;
    for (auto _ : state) {
        raster.Resize(width, height - (odd ? 1 : 0));
        odd = !odd;
        renderer.RenderStill(raster, kStillShares);
        benchmark::DoNotOptimize(raster.Row(0));
        benchmark::ClobberMemory();
    }
    Label(state);
}

constexpr std::pair<int, int> kSizes[] = {{600, 600}, {1920, 1080}, {3840, 2160}};

void Measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime();
    b->ComputeStatistics("min", zuv::bench::Fastest);
}

// Sizes: the default window, full HD and 4K; threads: 1, 2 and 0 (every core this process may use).
void Sizes(benchmark::internal::Benchmark* b) {
    for (const auto& size : kSizes) {
        for (const int threads : {1, 2, 0}) b->Args({size.first, size.second, threads});
    }
    b->ArgNames({"w", "h", "threads"});
    Measured(b);
}

// The same in both pixel layouts.
void SizesAndLayouts(benchmark::internal::Benchmark* b) {
    for (const auto& size : kSizes) {
        for (const int threads : {1, 2, 0}) {
            for (const int layout : {0, 1}) b->Args({size.first, size.second, threads, layout});
        }
    }
    b->ArgNames({"w", "h", "threads", "bgrx32"});
    Measured(b);
}

BENCHMARK(BM_Fill)->Apply(Sizes);
BENCHMARK(BM_ReferenceFrame)->Apply(Sizes);
BENCHMARK(BM_FastFrame)->Apply(SizesAndLayouts);
BENCHMARK(BM_ReferenceStill)
    ->Args({600, 600, 1})
    ->Args({1920, 1080, 1})
    ->ArgNames({"w", "h", "threads"})
    ->Apply(Measured);
BENCHMARK(BM_FastStill)->Apply(Sizes);
BENCHMARK(BM_CacheBuild)->Apply(Sizes);
BENCHMARK(BM_ResizeWithStill)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
    for (const std::int64_t path : zuv::RowKernel::Paths()) {
        const std::string name = "BM_FrameOnPath/" + zuv::RowKernel::PathName(path);
        // One thread as well: the figure the web page's module (one thread) is held against.
        benchmark::RegisterBenchmark(name.c_str(), FrameOnPath, path)
            ->Args({1920, 1080, 2})
            ->Args({3840, 2160, 2})
            ->Args({1920, 1080, 1})
            ->Args({3840, 2160, 1})
            ->ArgNames({"w", "h", "threads"})
            ->Apply(Measured);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
