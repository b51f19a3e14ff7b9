#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Renderer.h"

namespace zuv {

enum class RenderCommand { Still, Frames, Help, Version };

// What one run of zuv-render is asked to do, read from its arguments.
struct RenderOptions {
    // Each side fits the raster's byte bound (16384 x 16384 takes 768 MiB).
    static constexpr std::int32_t kMaxSide = 16384;
    // A million frames run for hours at the default size; more is surely a typing error.
    static constexpr long long kMaxCount = 1'000'000;
    static constexpr long long kMaxThreads = Renderer::kMaxThreads;
    static constexpr std::int32_t kDefaultSide = 600;

    RenderCommand command = RenderCommand::Help;
    std::int32_t width = kDefaultSide;
    std::int32_t height = kDefaultSide;
    // The edits' values as written; the tool loads them with LoadMultiplier.
    long double kr = 0.0L;
    long double zel = 1.0L;
    long double gol = 250.0L;
    std::string variant = "1";
    long long count = 1;
    std::string output;  // a file, or for frames a pattern; empty: render and discard
    unsigned threads = 0;  // 0: one per core
    bool stats = false;

    // args without the program name. Throws UsageError whose message names the argument at
    // fault; a multiplier that LoadMultiplier refuses gives "--kr TEXT: <its error>".
    static RenderOptions Parse(const std::vector<std::string>& args);

    static std::string Usage();
};

}  // namespace zuv
