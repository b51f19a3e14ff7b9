// zuv-render: the still picture and the animated frames, rendered without a window.
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AnimationClock.h"
#include "FramePattern.h"
#include "LoadMultiplier.h"
#include "PatternState.h"
#include "PictureWriter.h"
#include "Random.h"
#include "Raster.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "UsageError.h"

namespace {

constexpr int kExitBadUse = 2;  // bad argument, refused multiplier, unwritable file
constexpr int kExitFailure = 1;  // anything else: out of memory and the like

using Clock = std::chrono::steady_clock;

void PrintStats(const zuv::RenderOptions& options, long long pictures, Clock::duration total,
                unsigned threads) {
    const double totalMs = std::chrono::duration<double, std::milli>(total).count();
    std::printf("%lld picture%s of %dx%d, %u thread%s: mean %.3f ms per picture (rendering only)\n",
                pictures, pictures == 1 ? "" : "s", options.width, options.height, threads,
                threads == 1 ? "" : "s", totalMs / static_cast<double>(pictures));
}

void RunStill(const zuv::RenderOptions& options, zuv::Renderer& renderer, zuv::Raster& raster) {
    // Loaded in the still picture's order: kr, then zel, then gol.
    const std::int32_t mKr = zuv::LoadMultiplier(options.kr);
    const std::int32_t mZel = zuv::LoadMultiplier(options.zel);
    const std::int32_t mGol = zuv::LoadMultiplier(options.gol);
    const Clock::time_point start = Clock::now();
    renderer.RenderStill(raster, {.blue = mKr, .green = mGol, .red = mZel});
    const Clock::duration spent = Clock::now() - start;
    if (!options.output.empty()) zuv::PictureWriter::Write(raster, options.output);
    if (options.stats) PrintStats(options, 1, spent, renderer.Threads());
}

void RunFrames(const zuv::RenderOptions& options, zuv::Renderer& renderer, zuv::Raster& raster) {
    std::optional<zuv::FramePattern> pattern;
    if (!options.output.empty()) pattern = zuv::FramePattern::Parse(options.output);

    // A fresh start: Phase 0, Mult 0, an unused generator, shares from the three values.
    zuv::PatternState state;
    zuv::Random random;
    state.shares.blue = zuv::LoadMultiplier(options.kr);
    state.shares.green = zuv::LoadMultiplier(options.gol);
    state.shares.red = zuv::LoadMultiplier(options.zel);

    Clock::duration spent{};
    for (long long i = 0; i < options.count; ++i) {
        zuv::ChooseMult(options.variant, state, random);
        const Clock::time_point start = Clock::now();
        renderer.RenderFrame(raster, state);
        spent += Clock::now() - start;
        if (pattern) zuv::PictureWriter::Write(raster, pattern->Format(i));
        zuv::AdvancePhase(options.variant, state, random);
    }
    if (options.stats) PrintStats(options, options.count, spent, renderer.Threads());
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        const zuv::RenderOptions options = zuv::RenderOptions::Parse(args);
        if (options.command == zuv::RenderCommand::Help) {
            std::cout << zuv::RenderOptions::Usage();
            return 0;
        }
        if (options.command == zuv::RenderCommand::Version) {
            std::cout << "zuv-render " ZUV_VERSION "\n";
            return 0;
        }
        zuv::Raster raster(options.width, options.height);
        zuv::Renderer renderer(options.threads);
        if (options.command == zuv::RenderCommand::Still) {
            RunStill(options, renderer, raster);
        } else {
            RunFrames(options, renderer, raster);
        }
        std::cout.flush();
        return 0;
    } catch (const std::bad_alloc&) {
        std::cerr << "zuv-render: out of memory\n";
        return kExitFailure;
    } catch (const std::runtime_error& error) {
        // Usage errors, refused multipliers and files that cannot be written.
        std::cerr << "zuv-render: " << error.what() << '\n';
        return kExitBadUse;
    } catch (const std::exception& error) {
        std::cerr << "zuv-render: " << error.what() << '\n';
        return kExitFailure;
    }
}
