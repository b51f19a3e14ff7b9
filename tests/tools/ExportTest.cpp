// zuv-render's videos and streams, made by the real binary and read back here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DecodedVideo.h"
#include "EngineFrames.h"
#include "ToolProcess.h"

namespace zuv {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Five frames of variant "3" at 10 x 6, with multipliers that differ in every byte, so a swapped
// channel shows.
const std::vector<std::string> kRunArgs = {"frames", "--variant", "3",      "--kr", "300",     "--zel", "-10",
                                           "--gol",  "77.9",      "--size", "10x6", "--count", "5"};
// Their states, by hand: the shares are the multipliers cut to whole numbers (kr 300 blue, gol
// 77.9 green 77, zel -10 red); Mult is the root of the phase times the generator's next draw
// below 1000, which from a fresh start gives 0, 31, 861, 202, 272 (the root of 2 times 861 is
// 1217.637877203235, of 3 times 202 349.8742631289132).
std::vector<PatternState> RunStates() {
    const ColourShares shares{.blue = 300, .green = 77, .red = -10};
    return {FrameState(0, 0, shares), FrameState(1, 31, shares), FrameState(2, 1217.637877203235, shares),
            FrameState(3, 349.8742631289132, shares), FrameState(4, 544, shares)};
}

class ExportTest : public ToolTest {};

TEST_F(ExportTest, ALosslessVideoDecodesToTheEnginesFrames) {
    const std::pair<const char*, const char*> cases[] = {{"v.mp4", "h264"}, {"v.mkv", "ffv1"}};
    const auto expected = EngineFrames(10, 6, RunStates());
    for (const auto& [name, codec] : cases) {
        SCOPED_TRACE(name);
        std::vector<std::string> args = kRunArgs;
        args.insert(args.end(), {"--lossless", "-o", Out(name)});
        const ToolRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const DecodedVideo video = DecodedVideo::Read(Out(name));
        EXPECT_EQ(video.codec, codec);
        ASSERT_EQ(video.frames.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(video.frames[i], expected[i]) << "frame " << i;
    }
}

// FFV1's slices went wrong below 2 pixels a side (2 x 2, 600 x 2 decoded with other bytes,
// 1 x 4 refused): the lossless files at the smallest and odd sizes, decoded by libavcodec.
TEST_F(ExportTest, ALosslessVideoIsExactAtTheSmallestAndOddSizes) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {{1, 1}, {1, 4}, {4, 1}, {2, 2},   {3, 2},
                                                           {2, 3}, {4, 4}, {5, 7}, {600, 2}, {2, 600}};
    for (const auto& [width, height] : sizes) {
        for (const char* name : {"v.mkv", "v.mp4"}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
            std::vector<std::string> args = kRunArgs;
            const auto size = std::find(args.begin(), args.end(), "--size") + 1;
            *size = std::to_string(width) + "x" + std::to_string(height);
            *(std::find(args.begin(), args.end(), "--count") + 1) = "3";
            args.insert(args.end(), {"--lossless", "-o", Out(name)});
            const ToolRun run = Run(args);
            ASSERT_EQ(run.status, 0) << run.err;
            const DecodedVideo video = DecodedVideo::Read(Out(name));
            EXPECT_EQ(video.width, width);
            EXPECT_EQ(video.height, height);
            std::vector<PatternState> states = RunStates();
            states.resize(3);
            EXPECT_EQ(video.frames, EngineFrames(width, height, states));
        }
    }
}

// The mean difference of two BGR pictures, per byte.
double MeanDifference(const Bytes& a, const Bytes& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / static_cast<double>(a.size());
}

// The window's smallest size is odd (449 x 449). VP9 keeps it; H.264 at 4:2:0 cannot, and gets
// the last column and row once more: the whole picture is there, nothing cut.
TEST_F(ExportTest, AnOddSizedLossyVideoKeepsTheWholePicture) {
    struct Case {
        const char* name;
        std::int32_t width, height;
    };
    const Case cases[] = {{"v.mp4", 450, 450}, {"v.mkv", 450, 450}, {"v.webm", 449, 449}};
    // Variant "1"'s second frame: phase 1, Mult its square; kr 0 blue, gol 2 green, zel 1 red.
    const Bytes expected = EngineFrame(449, 449, FrameState(1, 1, {.blue = 0, .green = 2, .red = 1}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = Run({"frames", "--size", "449x449", "--kr", "0", "--zel", "1", "--gol", "2", "--count", "2",
                                 "--crf", "10", "-o", Out(c.name)});
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedVideo video = DecodedVideo::Read(Out(c.name));
        ASSERT_EQ(video.width, c.width);
        ASSERT_EQ(video.height, c.height);
        ASSERT_EQ(video.frames.size(), 2u);
        // The frame's own 449 x 449, and what stands beside it: its last column and row again.
        Bytes shown, beside, edge;
        const Bytes& decoded = video.frames.back();
        for (std::int32_t y = 0; y < c.height; ++y) {
            for (std::int32_t x = 0; x < c.width; ++x) {
                const auto at = decoded.begin() + 3 * (static_cast<std::ptrdiff_t>(y) * c.width + x);
                if (x < 449 && y < 449) {
                    shown.insert(shown.end(), at, at + 3);
                } else {
                    beside.insert(beside.end(), at, at + 3);
                    const auto inside = decoded.begin() + 3 * (static_cast<std::ptrdiff_t>(std::min(y, 448)) * c.width +
                                                               std::min(x, 448));
                    edge.insert(edge.end(), inside, inside + 3);
                }
            }
        }
        EXPECT_LT(MeanDifference(shown, expected), 6.0);  // 4:2:0 at CRF 10 gives 4.2
        if (!beside.empty()) {
            EXPECT_LT(MeanDifference(beside, edge), 3.0);
        }
    }
}

TEST_F(ExportTest, ALossyVideoHasTheFrameCountSizeRateAndDuration) {
    const std::pair<const char*, const char*> cases[] = {{"v.mp4", "h264"}, {"v.mkv", "h264"}, {"v.webm", "vp9"}};
    for (const auto& [name, codec] : cases) {
        SCOPED_TRACE(name);
        const ToolRun run =
            Run({"frames", "--size", "32x16", "--count", "10", "--fps", "25", "--crf", "30", "-o", Out(name)});
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedVideo video = DecodedVideo::Read(Out(name));
        EXPECT_EQ(video.codec, codec);
        EXPECT_EQ(video.width, 32);
        EXPECT_EQ(video.height, 16);
        EXPECT_EQ(video.frameCount, 10);
        EXPECT_DOUBLE_EQ(video.frameRate, 25);
        EXPECT_NEAR(video.duration, 0.4, 0.001);
    }
}

TEST_F(ExportTest, APpmStreamIsTheEnginesFrames) {
    std::vector<std::string> args = kRunArgs;
    args.insert(args.end(), {"-o", "-"});
    const ToolRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (const Bytes& frame : EngineFrames(10, 6, RunStates())) {
        expected += "P6\n10 6\n255\n";
        for (std::size_t i = 0; i < frame.size(); i += 3)
            expected += {char(frame[i + 2]), char(frame[i + 1]), char(frame[i])};
    }
    EXPECT_EQ(run.out, expected);
}

// Into a pipe the sink takes each frame in turn with the rendering, into a file beside it
// (FrameSink::BesideRendering): the same bytes in the same order either way.
TEST_F(ExportTest, AStreamIntoAPipeIsTheSameAsIntoAFile) {
    for (const char* format : {"ppm", "y4m"}) {
        SCOPED_TRACE(format);
        std::vector<std::string> args = kRunArgs;
        args.insert(args.end(), {"--format", format, "-o", "-"});
        const ToolRun intoFile = Run(args);
        ASSERT_EQ(intoFile.status, 0) << intoFile.err;

        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        ToolLaunch launch = Launch(args);
        launch.stdoutFd = pipeEnds[1];
        const pid_t tool = StartTool(launch);
        ::close(pipeEnds[1]);
        std::string intoPipe;
        char some[4096];
        ssize_t got = 0;
        while ((got = ::read(pipeEnds[0], some, sizeof some)) > 0) intoPipe.append(some, static_cast<std::size_t>(got));
        ::close(pipeEnds[0]);
        EXPECT_EQ(WaitTool(tool), 0) << ReadFileText(dir_ / "stderr");
        EXPECT_GT(intoFile.out.size(), 5u * 10 * 6 * 3);
        EXPECT_TRUE(intoPipe == intoFile.out);
    }
}

// The window's two timers from "Старт !": one drift step before frames 100, 200, ... Variant "1"
// draws only to throw the phase back, and the drift steps draw from the same generator, so by
// hand: phases 0 to 50, then back to 50, 49, 50, 7, ... (draws 0, 1, 43); frame 99 is at phase 41;
// the step before frame 100 draws green 10 below 40 and the one before frame 200 0 below 10.
TEST_F(ExportTest, TheDriftStepsEveryHundredFramesAsInTheWindow) {
    const long long count = 230;
    const ToolRun run = Run({"frames", "--size", "6x4", "--count", std::to_string(count), "--kr", "0", "--gol", "40",
                             "--drift", "gol", "-o", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string header = "P6\n6 4\n255\n";
    const std::size_t frameSize = header.size() + 3 * 6 * 4;
    ASSERT_EQ(run.out.size(), count * frameSize);

    const ColourShares start{.blue = 0, .green = 40, .red = 1};
    const ColourShares firstStep{.blue = 0, .green = 10, .red = 1};
    const ColourShares secondStep{.blue = 0, .green = 0, .red = 1};
    const struct {
        long long frame;
        PatternState state;
    } cases[] = {
        {0, FrameState(0, 0, start)},
        {50, FrameState(50, 2500, start)},
        {51, FrameState(50, 2500, start)},
        {99, FrameState(41, 1681, start)},
        {100, FrameState(42, 1764, firstStep)},
        {101, FrameState(43, 1849, firstStep)},
        {199, FrameState(41, 1681, firstStep)},
        {200, FrameState(42, 1764, secondStep)},
        {229, FrameState(47, 2209, secondStep)},
    };
    // The fixture is small enough to be blind: each step must change the picture it is checked by.
    ASSERT_NE(EngineFrame(6, 4, FrameState(42, 1764, start)), EngineFrame(6, 4, cases[4].state));
    ASSERT_NE(EngineFrame(6, 4, FrameState(42, 1764, firstStep)), EngineFrame(6, 4, cases[7].state));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        std::string expected = header;
        const Bytes bgr = EngineFrame(6, 4, c.state);
        for (std::size_t i = 0; i < bgr.size(); i += 3) expected += {char(bgr[i + 2]), char(bgr[i + 1]), char(bgr[i])};
        EXPECT_TRUE(run.out.compare(c.frame * frameSize, frameSize, expected) == 0);
    }
}

TEST_F(ExportTest, SettingsWithoutAFileTakeTheProgramsOwnFile) {
    // A copy of the tool in a folder of its own, with the program's file beside it.
    fs::create_directory(dir_ / "bin");
    fs::copy_file(ZUV_RENDER_PATH, dir_ / "bin" / "zuv-render");
    std::ofstream(dir_ / "bin" / "mirtolan.ini") << "[TForm1]\nEh_Text=450\nkr_Value=oops\n";
    ToolLaunch launch = Launch({"--settings", "still", "--zel", "3", "-o", "-"});
    const std::string copy = (dir_ / "bin" / "zuv-render").string();
    const ToolRun run = Run(launch, copy);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 15), "P6\n450 450\n255\n");
    EXPECT_EQ(run.err, "zuv-render: warning: " + (dir_ / "bin" / "mirtolan.ini").string() +
                           ": kr_Value 'oops' ignored: not a value the window takes\n");
}

TEST_F(ExportTest, ControlCharactersInMessagesAreShownEscaped) {
    // A value that would set the terminal's title, and a file name that would split the line.
    const std::string file = (dir_ / "f.ini").string();
    std::ofstream(file) << "[TForm1]\nkr_Value=1\x1b]0;owned\x07"
                           "2\n";
    const std::string folder = (dir_ / "no folder").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    };
    const Case cases[] = {
        {{"still", "--settings", file, "--size", "2x2"},
         0,
         "zuv-render: warning: " + file + ": kr_Value '1\\x1b]0;owned\\x072' ignored: not a value the window takes\n"},
        {{"still", "--size", "2x2", "-o", folder + "/a\nb.png"},
         1,
         "zuv-render: cannot write '" + folder + "/a\\nb.png': folder not writable: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }
}

TEST_F(ExportTest, AY4mStreamHasItsHeaderAndEveryFrame) {
    const ToolRun run = Run({"frames", "--size", "4x2", "--count", "3", "--fps", "50", "--format", "y4m", "-o", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string header = "YUV4MPEG2 W4 H2 F50:1 Ip A1:1 C444\n";
    ASSERT_EQ(run.out.size(), header.size() + 3 * (6 + 3 * 4 * 2));
    EXPECT_EQ(run.out.substr(0, header.size()), header);
    EXPECT_EQ(run.out.substr(header.size(), 6), "FRAME\n");
}

TEST_F(ExportTest, AReaderThatGoesAwayEndsTheRunQuietly) {
    const std::vector<std::string> formats[] = {{}, {"--format", "y4m"}};
    for (const std::vector<std::string>& format : formats) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        std::vector<std::string> args = {"frames", "--size", "64x64", "--count", "100000", "-o", "-"};
        args.insert(args.end(), format.begin(), format.end());
        ToolLaunch launch = Launch(args);
        launch.stdoutFd = pipeEnds[1];
        const pid_t pid = StartTool(launch);
        ::close(pipeEnds[1]);
        char some[1000];
        EXPECT_GT(::read(pipeEnds[0], some, sizeof some), 0);
        ::close(pipeEnds[0]);
        EXPECT_EQ(WaitTool(pid), 0);
        EXPECT_EQ(ReadFileText(dir_ / "stderr"), "");
    }
}

// Everything a child writes to the terminal it runs on, until it ends.
std::string RunOnTerminal(const std::vector<std::string>& args, int& status) {
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<std::string> argv = {ZUV_RENDER_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execv(raw[0], raw.data());
        ::_exit(127);
    }
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(master, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    ::close(master);
    status = WaitTool(pid);
    return text;
}

TEST_F(ExportTest, TheProgressLineIsShownOnATerminalOnlyAndWipedAtTheEnd) {
    const std::vector<std::string> args = {"frames", "--size", "16x16", "--count", "20", "-o", Out("f-%d.ppm")};
    int status = -1;
    const std::string shown = RunOnTerminal(args, status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(shown.find("of 20 frames"), std::string::npos) << shown;
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K");

    std::vector<std::string> quiet = args;
    quiet.push_back("--quiet");
    EXPECT_EQ(RunOnTerminal(quiet, status), "");
    EXPECT_EQ(status, 0);

    const ToolRun piped = Run(args);  // standard error in a file
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
}

TEST_F(ExportTest, AFailedVideoSaysWhyAndLeavesNoFile) {
    struct Case {
        std::string name;
        rlim_t fileSizeLimit;
        int status;  // 2 for a bad command line, 1 for a file that cannot be written
        std::string error;
    };
    const std::string missing = (dir_ / "none" / "v.mp4").string();
    const Case cases[] = {
        {Out("v.avi"), RLIM_INFINITY, 2,
         "zuv-render: bad -o '" + Out("v.avi") +
             "': expected a name ending in .png, .ppm, .mp4, .mkv or .webm, or -\n"},
        {missing, RLIM_INFINITY, 1,
         "zuv-render: cannot write '" + missing + "': folder not writable: No such file or directory\n"},
        {Out("v.mp4"), 2000, 1, "zuv-render: cannot write '" + Out("v.mp4") + "': File too large\n"},
        {Out("v.webm"), RLIM_INFINITY, 2,
         "zuv-render: bad -o '" + Out("v.webm") + "': --lossless needs .mp4 or .mkv\n"},
        {Out("v.mkv"), RLIM_INFINITY, 2,
         "zuv-render: bad -o '" + Out("v.mkv") +
             "': 16384x16384 is larger than FFmpeg's encoders take: (width + 128) x "
             "(height + 128) must stay below 268435456, e.g. 16255x16255\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(Out("v.mp4")) << "old";
        // The largest size is refused before a frame is rendered (or 768 MiB taken for it).
        const char* size = c.name == Out("v.mkv") ? "16384x16384" : "64x64";
        const char* count = c.name == Out("v.mkv") ? "1" : "20";
        std::vector<std::string> args = {"frames", "--size", size, "--count", count, "-o", c.name};
        if (c.name == Out("v.webm")) args.push_back("--lossless");
        ToolLaunch launch = Launch(args);
        launch.fileSizeLimit = c.fileSizeLimit;
        const ToolRun run = Run(launch);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(ReadFileText(Out("v.mp4")), "old");
        EXPECT_FALSE(fs::exists(Out("v.avi")));
        EXPECT_FALSE(fs::exists(Out("v.webm")));
        EXPECT_FALSE(fs::exists(Out("v.mkv")));
        EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    }
}

// An FFmpeg built without the encoder a file needs: the encoder is named, the file is left as
// it was.
TEST_F(ExportTest, AMissingEncoderIsNamedAndTheOldFileStays) {
    struct Case {
        std::string name;
        bool lossless;
        std::string encoder;
    };
    const Case cases[] = {
        {"v.mp4", false, "libx264"},
        {"v.webm", false, "libvpx-vp9"},
        {"v.mp4", true, "libx264rgb"},
        {"v.mkv", true, "ffv1"},
    };
    const char* asan = std::getenv("ASAN_OPTIONS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        std::ofstream(Out(c.name)) << "old";
        std::vector<std::string> args = {"frames", "--size", "64x64", "--count", "5", "-o", Out(c.name)};
        if (c.lossless) args.push_back("--lossless");
        ToolLaunch launch = Launch(args);
        launch.environment = {{"LD_PRELOAD", ZUV_NO_ENCODER_LIBRARY},
                              {"ZUV_TEST_NO_ENCODER", c.encoder},
                              // A sanitized zuv-render wants its runtime first of all libraries.
                              {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0"}};
        const ToolRun run = Run(launch);
        EXPECT_EQ(run.status, 1);  // a failure at run time, not a bad command line
        EXPECT_EQ(run.err,
                  "zuv-render: cannot write '" + Out(c.name) + "': this FFmpeg has no " + c.encoder + " encoder\n");
        EXPECT_EQ(ReadFileText(Out(c.name)), "old");
        EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    }
}

// What a shell command prints on its standard output; fails the test when it fails.
std::string CommandOutput(const std::string& command) {
    std::string text;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return text;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0) << command;
    return text;
}

// Players show the engine's colours only when the file says how its numbers are meant.
TEST_F(ExportTest, AVideoDescribesItsColoursToFfprobe) {
    struct Case {
        const char* name;
        bool lossless;
        std::string description;  // ffprobe's color_range, color_space, color_transfer, color_primaries
    };
    const Case cases[] = {
        {"v.mp4", false, "tv,bt709,bt709,bt709"},     {"v.mkv", false, "tv,bt709,bt709,bt709"},
        {"v.webm", false, "tv,bt709,bt709,bt709"},    {"v.mp4", true, "pc,gbr,iec61966-2-1,bt709"},
        {"v.mkv", true, "pc,gbr,iec61966-2-1,bt709"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.lossless ? " lossless" : ""));
        std::vector<std::string> args = {"frames", "--size", "16x16", "--count", "2", "-o", Out(c.name)};
        if (c.lossless) args.push_back("--lossless");
        const ToolRun run = Run(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(CommandOutput("ffprobe -v error -select_streams v:0 -show_entries "
                                "stream=color_range,color_space,color_transfer,color_primaries -of csv=p=0 '" +
                                Out(c.name) + "'"),
                  c.description + "\n");
    }
}

// Y'CbCr 4:2:0 frames as one raw file, the planes of each frame one after another.
struct PlaneErrors {
    double psnr[3];
};

PlaneErrors ComparePlanes(const std::string& decoded, const std::string& reference, std::int32_t width,
                          std::int32_t height) {
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t sizes[] = {luma, luma / 4, luma / 4};
    const std::size_t frame = luma * 3 / 2;
    PlaneErrors errors{};
    EXPECT_EQ(decoded.size(), reference.size());
    if (decoded.size() != reference.size() || decoded.empty()) return errors;
    std::size_t offset = 0;
    for (int plane = 0; plane < 3; ++plane) {
        double squares = 0;
        for (std::size_t at = 0; at < decoded.size(); at += frame) {
            for (std::size_t i = at + offset; i < at + offset + sizes[plane]; ++i) {
                const double d = static_cast<unsigned char>(decoded[i]) - static_cast<unsigned char>(reference[i]);
                squares += d * d;
            }
        }
        const double mean = squares / static_cast<double>(sizes[plane] * (decoded.size() / frame));
        errors.psnr[plane] = 10 * std::log10(255.0 * 255.0 / mean);
        offset += sizes[plane];
    }
    return errors;
}

// The same frames through ffmpeg's own conversion (libswscale, BT.709 limited) and x264 at the
// same CRF: the video made in-process loses no more on any plane. The old conversion lost
// 5 dB on V.
TEST_F(ExportTest, ALossyVideoIsAsCloseToTheFramesAsFfmpegsOwnConversion) {
    const std::string frames = "frames --size 320x240 --count 30 --variant 3 --kr 300 --zel -10 --gol 77.9";
    const std::string tool = std::string("'") + ZUV_RENDER_PATH + "' " + frames;
    const std::string toYuv = "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p";
    CommandOutput(tool + " --lossless -o '" + Out("lossless.mkv") + "'");
    CommandOutput(tool + " --crf 23 -o '" + Out("in-process.mp4") + "'");
    CommandOutput(tool + " -o - | ffmpeg -v error -f image2pipe -framerate 100 -c:v ppm -i - -vf " + toYuv +
                  " -c:v libx264 -crf 23 '" + Out("ffmpeg.mp4") + "'");
    const auto raw = [](const std::string& path, const std::string& filter) {
        return CommandOutput("ffmpeg -v error -i '" + path + "' " + filter + " -f rawvideo -pix_fmt yuv420p -");
    };
    const std::string reference = raw(Out("lossless.mkv"), "-vf " + toYuv);
    const PlaneErrors inProcess = ComparePlanes(raw(Out("in-process.mp4"), ""), reference, 320, 240);
    const PlaneErrors ffmpeg = ComparePlanes(raw(Out("ffmpeg.mp4"), ""), reference, 320, 240);
    for (int plane = 0; plane < 3; ++plane) {
        SCOPED_TRACE("plane " + std::to_string(plane));
        EXPECT_GT(inProcess.psnr[plane], ffmpeg.psnr[plane] - 0.2);
    }
}

// The y4m stream's samples are ffmpeg's own accurate BT.601 conversion of the PPM stream's
// frames, at a width that is no multiple of any vector width.
TEST_F(ExportTest, AY4mStreamHoldsFfmpegsConversionOfThePpmStream) {
    const std::string frames = std::string("'") + ZUV_RENDER_PATH +
                               "' frames --size 333x77 --count 3 --variant 3 "
                               "--kr 300 --zel -10 --gol 77.9 -o -";
    const std::string ours = CommandOutput(frames +
                                           " --format y4m | ffmpeg -v error -f yuv4mpegpipe -i - "
                                           "-f rawvideo -");
    const std::string ffmpegs = CommandOutput(frames +
                                              " | ffmpeg -v error -f image2pipe -c:v ppm -i - -vf "
                                              "scale=out_color_matrix=bt601:out_range=tv:flags=accurate_rnd,"
                                              "format=yuv444p -f rawvideo -");
    ASSERT_EQ(ours.size(), 3u * 333 * 77 * 3);
    EXPECT_TRUE(ours == ffmpegs);
}

// An encoder that runs out of memory: x264 says only "Generic error in an external library"
// through FFmpeg, libvpx "Invalid argument". The user is told that memory ran out.
TEST_F(ExportTest, AnEncoderOutOfMemorySaysSo) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes no bound on the address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer's shadow memory takes no bound on the address space";
#endif
#endif
    // Enough for the tool's two 4K frames, not for the encoder (the middle of the bounds where
    // its start fails here: 250 to 450 MiB for x264, 250 to 650 for libvpx). Where exactly memory
    // runs out moves a little from run to run; the message says so wherever it is.
    const std::pair<const char*, rlim_t> cases[] = {{"v.mp4", 350}, {"v.webm", 400}};
    for (const auto& [name, megabytes] : cases) {
        SCOPED_TRACE(name);
        ToolLaunch launch = Launch({"frames", "--size", "3840x2160", "--count", "3", "--threads", "2",
                                    "--encoder-threads", "2", "-o", Out(name)});
        launch.addressSpaceLimit = megabytes << 20;
        const ToolRun run = Run(launch);
        EXPECT_NE(run.status, 0);
        // x264 prints a line of its own first; the tool's is the last.
        const std::size_t lastLine = run.err.rfind('\n', run.err.size() >= 2 ? run.err.size() - 2 : 0);
        const std::string last = run.err.substr(lastLine == std::string::npos ? 0 : lastLine + 1);
        EXPECT_EQ(last.rfind("zuv-render: ", 0), 0u) << run.err;
        EXPECT_NE(last.find("out of memory"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(Out(name)));
        EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    }
}

TEST_F(ExportTest, ASignalDuringAVideoLeavesNoFile) {
    const pid_t pid = StartTool(Launch({"frames", "--size", "320x240", "--count", "100000", "-o", Out("v.mkv")}));
    const bool writing = AwaitCondition([&] { return !Temporaries(dir_ / "out").empty(); });
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitTool(pid), 143);
    ASSERT_TRUE(writing);
    EXPECT_EQ(ReadFileText(dir_ / "stderr"),
              "zuv-render: cannot write '" + Out("v.mkv") + "': interrupted by SIGTERM\n");
    EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Out("v.mkv")));
}

}  // namespace
}  // namespace zuv
