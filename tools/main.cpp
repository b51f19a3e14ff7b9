// zuv-render: the still picture and the animated frames, rendered without a window.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "AnimationSequence.h"
#include "FrameSink.h"
#include "FrameStream.h"
#include "InterruptWatch.h"
#include "OptionValues.h"
#include "PatternState.h"
#include "ColourShares.h"
#include "PictureWriter.h"
#include "PrintableText.h"
#include "ProgressLine.h"
#include "Raster.h"
#include "RenderOptions.h"
#include "Renderer.h"
#include "SettingsFilePath.h"
#include "StoredControlTable.h"
#include "StoredPanel.h"
#include "UsageError.h"
#include "ValueText.h"
#include "VideoFormat.h"

namespace {

// The statuses zuv-saver ends with too: 2 for a bad command line, 1 for a failure at run time
// (a file that cannot be written, an encoder this FFmpeg lacks, a settings file's multiplier
// that cannot load, memory); InterruptWatch ends with 130 or 143.
constexpr int kExitBadUse = zuv::OptionValues::kExitBadUse;
constexpr int kExitFailure = zuv::OptionValues::kExitFailure;

using Clock = std::chrono::steady_clock;

void PrintStats(const zuv::RenderOptions& options, long long pictures, Clock::duration total, unsigned threads) {
    const double totalMs = std::chrono::duration<double, std::milli>(total).count();
    // Beside a stream of frames on standard output, the figures go to standard error.
    std::FILE* out = options.outputKind == zuv::OutputKind::kStream ? stderr : stdout;
    std::fprintf(out, "%lld picture%s of %dx%d, %u thread%s: mean %.3f ms per picture (rendering only)\n", pictures,
                 pictures == 1 ? "" : "s", options.width, options.height, threads, threads == 1 ? "" : "s",
                 totalMs / static_cast<double>(pictures));
}

// Each returns false when the reader of a stream on standard output has gone: the run has ended
// as the reader wished, and stdout is not to be checked any more.
bool RunStill(const zuv::RenderOptions& options, zuv::Renderer& renderer, zuv::Raster& raster) {
    const zuv::ColourShares shares = zuv::LoadShares({.kr = options.kr, .zel = options.zel, .gol = options.gol});
    const Clock::time_point start = Clock::now();
    renderer.RenderStill(raster, shares);
    const Clock::duration spent = Clock::now() - start;
    if (options.outputKind == zuv::OutputKind::kStream) {
        zuv::FrameStream stream(options.streamFormat, options.width, options.height, options.fps);
        if (!stream.Add(raster) || !stream.Finish()) return false;
    } else if (!options.output.empty()) {
        zuv::PictureWriter::Write(raster, options.output);
    }
    if (options.stats) PrintStats(options, 1, spent, renderer.Threads());
    return true;
}

// The frames go to their sink beside the rendering: frame i renders into one raster while the
// sink (an encoder, files, /dev/null) takes frame i - 1 from the other; a sink may ask to run
// in turn instead (a stream into a pipe), with the same order, progress and errors.
bool RunFrames(const zuv::RenderOptions& options, zuv::Renderer& renderer, zuv::Raster& first) {
    const std::unique_ptr<zuv::FrameSink> sink = zuv::FrameSink::For(options);
    zuv::Raster second(options.width, options.height);
    zuv::Raster* rasters[] = {&first, &second};
    zuv::ProgressLine progress(options.count, !options.quiet && options.outputKind != zuv::OutputKind::kNone);

    // The window's animation from "Старт !": frame i is its tick i, drift steps between them.
    zuv::AnimationSequence sequence(options.variant, {options.kr, options.zel, options.gol}, options.drift);

    // In turn: the sink takes frame i before frame i + 1 renders, its result kept until then.
    const std::launch beside = sink && !sink->BesideRendering() ? std::launch::deferred : std::launch::async;
    std::future<bool> taking;  // the sink's work on the last frame
    bool open = true;          // false once a stream's reader has gone
    Clock::duration spent{};
    long long i = 0;
    for (; i < options.count && open; ++i) {
        zuv::Raster* const raster = rasters[i % 2];
        sequence.Next([&](const zuv::PatternState& state) {
            const Clock::time_point start = Clock::now();
            renderer.RenderFrame(*raster, state);
            spent += Clock::now() - start;
        });
        if (!sink) continue;
        if (taking.valid()) {
            open = taking.get();
            progress.Update(i);
            if (!open) break;
        }
        taking = std::async(beside, [&sink, raster, i] { return sink->Add(*raster, i); });
        if (beside == std::launch::deferred) taking.wait();
    }
    if (taking.valid() && open) {
        open = taking.get();
        progress.Update(i);
    }
    if (sink && open) sink->Finish();
    progress.Clear();
    if (!open) return false;
    if (options.stats) PrintStats(options, i, spent, renderer.Threads());
    return true;
}

// --settings: the panel's values from the file under what the command line gave, then the checks
// that Parse made for the command line's own values. A file named but absent, or unreadable, is
// an error; the program's own file absent gives the window's start-up values.
void TakeSettingsFile(zuv::RenderOptions& options) {
    if (!options.settings) return;
    const std::string file = options.settings->empty() ? zuv::ProgramSettingsFile("zuv") : *options.settings;
    const zuv::StoredPanel panel = zuv::ReadStoredPanel(file);
    if (!panel.readError.empty()) throw std::runtime_error(panel.readError);
    if (!options.settings->empty() && !panel.found) {
        throw std::runtime_error("cannot read '" + file + "': no such file");
    }
    for (const std::string& warning : panel.warnings)
        std::cerr << "zuv-render: warning: " << zuv::PrintableText(warning) << '\n';
    options.TakeUnsetFrom(panel);
    const zuv::PanelMultipliers multipliers{.kr = options.kr, .zel = options.zel, .gol = options.gol};
    for (const zuv::StoredControl& row : zuv::kStoredControls) {
        if (row.multiplier == nullptr) continue;
        const long double value = multipliers.*row.multiplier;
        try {
            zuv::OptionValues::CheckLoads(row.Key(), zuv::ValueText::FormatNumber(value), value);
        } catch (const zuv::UsageError& error) {
            throw std::runtime_error(error.what());  // the file's fault, not the command line's
        }
    }
    if (options.outputKind == zuv::OutputKind::kVideo) {
        const std::string problem = zuv::VideoFormatProblem(*zuv::VideoFormatFor(options.output), options);
        if (!problem.empty()) throw zuv::UsageError("bad -o '" + options.output + "': " + problem);
    }
}

// Help, version and statistics are the run's result: a stdout that refused them fails the run.
int FinishStandardOutput() {
    errno = 0;
    std::cout.flush();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || !std::cout) {
        std::cerr << "zuv-render: cannot write standard output: " << std::strerror(errno != 0 ? errno : EIO) << '\n';
        return kExitFailure;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    zuv::InterruptWatch::Start();
    try {
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        zuv::RenderOptions options = zuv::RenderOptions::Parse(args);
        if (options.command == zuv::RenderCommand::kHelp) {
            std::cout << zuv::RenderOptions::Usage();
            return FinishStandardOutput();
        }
        if (options.command == zuv::RenderCommand::kVersion) {
            std::cout << "zuv-render " ZUV_VERSION "\n";
            return FinishStandardOutput();
        }
        TakeSettingsFile(options);
        if (options.outputKind == zuv::OutputKind::kStream && ::isatty(STDOUT_FILENO) == 1) {
            throw zuv::UsageError("standard output is a terminal: send the stream (-o -) into a program, e.g. | mpv -");
        }
        zuv::Raster raster(options.width, options.height);
        zuv::Renderer renderer(options.threads);
        const bool stdoutOpen = options.command == zuv::RenderCommand::kStill ? RunStill(options, renderer, raster)
                                                                              : RunFrames(options, renderer, raster);
        if (!stdoutOpen) return 0;
        return FinishStandardOutput();
    } catch (const zuv::UsageError& error) {
        std::cerr << "zuv-render: " << error.what() << '\n';
        return kExitBadUse;
    } catch (const std::bad_alloc&) {
        std::cerr << "zuv-render: out of memory\n";
        return kExitFailure;
    } catch (const std::exception& error) {
        std::cerr << "zuv-render: " << zuv::PrintableText(error.what()) << '\n';
        return kExitFailure;
    }
}
