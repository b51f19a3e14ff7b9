// zuv-render's videos and streams, made by the real binary and read back here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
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
const std::vector<std::string> kRunArgs = {"frames", "--variant", "3", "--kr", "300", "--zel", "-10", "--gol", "77.9",
                                           "--size", "10x6", "--count", "5"};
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

TEST_F(ExportTest, ALossyVideoHasTheFrameCountSizeRateAndDuration) {
    const std::pair<const char*, const char*> cases[] = {{"v.mp4", "h264"}, {"v.mkv", "h264"}, {"v.webm", "vp9"}};
    for (const auto& [name, codec] : cases) {
        SCOPED_TRACE(name);
        const ToolRun run = Run({"frames", "--size", "32x16", "--count", "10", "--fps", "25", "--crf", "30", "-o", Out(name)});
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
        for (std::size_t i = 0; i < frame.size(); i += 3) expected += {char(frame[i + 2]), char(frame[i + 1]), char(frame[i])};
    }
    EXPECT_EQ(run.out, expected);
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
        {0, FrameState(0, 0, start)},           {50, FrameState(50, 2500, start)},
        {51, FrameState(50, 2500, start)},      {99, FrameState(41, 1681, start)},
        {100, FrameState(42, 1764, firstStep)}, {101, FrameState(43, 1849, firstStep)},
        {199, FrameState(41, 1681, firstStep)}, {200, FrameState(42, 1764, secondStep)},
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
        std::string error;
    };
    const std::string missing = (dir_ / "none" / "v.mp4").string();
    const Case cases[] = {
        {Out("v.avi"), RLIM_INFINITY,
         "zuv-render: bad -o '" + Out("v.avi") + "': expected a name ending in .png, .ppm, .mp4, .mkv or .webm, or -\n"},
        {missing, RLIM_INFINITY, "zuv-render: cannot write '" + missing + "': folder not writable: No such file or directory\n"},
        {Out("v.mp4"), 2000, "zuv-render: cannot write '" + Out("v.mp4") + "': File too large\n"},
        {Out("v.webm"), RLIM_INFINITY, "zuv-render: bad -o '" + Out("v.webm") + "': --lossless needs .mp4 or .mkv\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(Out("v.mp4")) << "old";
        std::vector<std::string> args = {"frames", "--size", "64x64", "--count", "20", "-o", c.name};
        if (c.name == Out("v.webm")) args.push_back("--lossless");
        ToolLaunch launch = Launch(args);
        launch.fileSizeLimit = c.fileSizeLimit;
        const ToolRun run = Run(launch);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(ReadFileText(Out("v.mp4")), "old");
        EXPECT_FALSE(fs::exists(Out("v.avi")));
        EXPECT_FALSE(fs::exists(Out("v.webm")));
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
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "zuv-render: cannot write '" + Out(c.name) + "': this FFmpeg has no " + c.encoder + " encoder\n");
        EXPECT_EQ(ReadFileText(Out(c.name)), "old");
        EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    }
}

TEST_F(ExportTest, ASignalDuringAVideoLeavesNoFile) {
    const pid_t pid = StartTool(Launch({"frames", "--size", "320x240", "--count", "100000", "-o", Out("v.mkv")}));
    const bool writing = AwaitCondition([&] { return !Temporaries(dir_ / "out").empty(); });
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitTool(pid), 143);
    ASSERT_TRUE(writing);
    EXPECT_EQ(ReadFileText(dir_ / "stderr"), "zuv-render: cannot write '" + Out("v.mkv") + "': interrupted by SIGTERM\n");
    EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(Out("v.mkv")));
}

}  // namespace
}  // namespace zuv
