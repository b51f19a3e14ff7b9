#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "AnimationSequence.h"
#include "ColourDrift.h"
#include "ColourShares.h"
#include "Renderer.h"
#include "StoredControlTable.h"
#include "StoredPanel.h"

namespace zuv {

enum class RenderCommand { kStill, kFrames, kHelp, kVersion };

// What -o names: picture files (.png, .ppm), one video file (.mp4, .mkv, .webm), or "-", the
// frames as a stream on standard output.
enum class OutputKind { kNone, kPictures, kVideo, kStream };
enum class StreamFormat { kPpm, kY4m };

// What one run of zuv-render is asked to do, read from its arguments.
struct RenderOptions {
    // Each side fits the raster's byte bound (16384 x 16384 takes 768 MiB).
    static constexpr std::int32_t kMaxSide = 16384;
    // A million frames run for hours at the default size; more is surely a typing error.
    static constexpr long long kMaxCount = 1'000'000;
    static constexpr long long kMaxThreads = Renderer::kMaxThreads;
    static constexpr std::int32_t kDefaultSide = StoredPanel::kStartSide;           // the window's own
    static constexpr int kDefaultFps = 1000 / AnimationSequence::kFrameIntervalMs;  // the window's rate
    static constexpr int kMaxFps = 1000;
    static constexpr int kMaxCrf = 63;  // VP9's top; H.264 takes up to 51
    static constexpr int kMaxEncoderThreads = 64;

    RenderCommand command = RenderCommand::kHelp;
    std::int32_t width = kDefaultSide;
    std::int32_t height = kDefaultSide;
    // The edits' values as written, the drifting one raised from 0 to 10 as the panel's radio
    // does (WithDriftChosen); the tool loads them with LoadShares.
    long double kr = StartMultipliers().kr;
    long double zel = StartMultipliers().zel;
    long double gol = StartMultipliers().gol;
    std::string variant = StoredControlNamed(kVariantControl).StartText();
    DriftColour drift = DriftColour::kNone;
    long long count = 1;
    std::string output;  // a file, for pictures of frames a pattern, "-" a stream; empty: discard
    OutputKind outputKind = OutputKind::kNone;
    StreamFormat streamFormat = StreamFormat::kPpm;
    int fps = kDefaultFps;
    std::optional<int> crf;  // nothing: the encoder's own default
    bool lossless = false;
    int encoderThreads = 0;  // 0: as many as the encoder likes
    unsigned threads = 0;    // 0: one per core
    bool stats = false;
    bool quiet = false;
    // --settings: the file named, or an empty text for the program's own file.
    std::optional<std::string> settings;

    // Which of the settings file's values the command line gave, so the file leaves them be.
    struct Given {
        bool size = false, kr = false, zel = false, gol = false, variant = false, drift = false;
    } given;

    // args without the program name. Throws UsageError whose message names the argument at
    // fault; a multiplier that LoadMultiplier refuses gives "--kr TEXT: <its error>".
    static RenderOptions Parse(const std::vector<std::string>& args);
    // The settings file's values (--settings), except those the command line gave; the
    // window's size gives both sides.
    void TakeUnsetFrom(const StoredPanel& panel);

    static std::string Usage();
};

}  // namespace zuv
