// Frames that reach the screen: the real zuv on its own Xvfb, driven from outside as a user
// drives it (full screen ticked, "Старт !" pressed, with XTEST), its drawing into its window
// counted by the X server's DAMAGE reports. Per case:
//   fps               whole frames delivered a second (the timer asks 100)
//   cpu_ms_per_frame  zuv's CPU (user + system, all threads) per delivered frame
//   xvfb_ms_per_frame the X server's CPU per delivered frame
//   rss_mb, hwm_mb    zuv's resident memory at the end, now and at its peak (MiB)
// Google Benchmark's own Time column is wall time per delivered frame; its CPU column is this
// benchmark's, not zuv's. zuv runs on --program-cores (default 0,1); Xvfb and the benchmark on
// the other cores this process may use.
//
// Right after each run, what the engine alone costs for the same frames, so that the window's
// share is seen: the animation's own frames (variant "1" from the start, as "Старт !" runs it,
// the warm-up skipped) rendered by the engine's Renderer into a raster of the window's size
// and the X server's layout, in this process on --program-cores, with as many threads as zuv
// has there; CPU per frame, all threads:
//   engine_ms         frames one after another (the engine benchmark's measure)
//   engine_paced_ms   a frame every 10 ms, as the frame timer asks: caches and threads gone
//                     cold between frames, as in the window, but nothing delivered
//   x_engine          cpu_ms_per_frame / engine_ms
//
// Flags besides Google Benchmark's: --zuv=PATH (default: the zuv of this build tree),
// --seconds=S counted (default 5), --warmup=S after the start (default 2), --program-cores=LIST.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "AnimationTick.h"
#include "DamageCounter.h"
#include "FindRaisedFrame.h"
#include "PatternState.h"
#include "ProcessStats.h"
#include "Random.h"
#include "Raster.h"
#include "Renderer.h"
#include "Spawn.h"
#include "WindowPixels.h"
#include "XUser.h"
#include "XvfbScreen.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

struct Options {
    std::string program = ZUV_PROGRAM_PATH;
    double seconds = 5;
    double warmup = 2;
    std::vector<int> programCores = {0, 1};
};
Options& Settings() {
    static Options options;
    return options;
}

// Where the controls lie: the settings panel is found on the screen by its raised frame, and
// the two controls sit at fixed places inside it (the middle of the check box's mark, the
// middle of the button). A panel not found there is taken to be centred in the window.
struct Point {
    int x;
    int y;
};
constexpr int kPanelWidth = 401;
constexpr int kPanelHeight = 185;
constexpr Point kFullScreenBox{16, 144};
constexpr Point kStartButton{197, 164};

Point CentredPanel(const zuv::bench::XUser& user, xcb_window_t window) {
    const zuv::bench::WindowGeometry g = user.Geometry(window);
    return {static_cast<int>(std::trunc(g.width / 2.0 - kPanelWidth / 2.0)),
            static_cast<int>(std::trunc(g.height / 2.0 - kPanelHeight / 2.0))};
}

Point OnPanel(const zuv::bench::XUser& user, xcb_window_t window, Point control) {
    const zuv::bench::WindowPixels shot = zuv::bench::GrabWindowPixels(user.Connection(), window);
    if (const auto panel = zuv::bench::FindRaisedFrame(shot, kPanelWidth, kPanelHeight))
        return {panel->x + control.x, panel->y + control.y};
    std::cerr << "the settings panel was not found on the screen; taking it to be centred\n";
    const Point centred = CentredPanel(user, window);
    return {centred.x + control.x, centred.y + control.y};
}

// After full screen the panel moves to the middle; a program slow to repaint still shows it
// where it was for a while, and a click there would miss.
bool PanelShownCentred(const zuv::bench::XUser& user, xcb_window_t window) {
    const zuv::bench::WindowPixels shot = zuv::bench::GrabWindowPixels(user.Connection(), window);
    const auto panel = zuv::bench::FindRaisedFrame(shot, kPanelWidth, kPanelHeight);
    const Point centred = CentredPanel(user, window);
    return panel && panel->x == centred.x && panel->y == centred.y;
}

steady_clock::duration seconds(double s) {
    return std::chrono::duration_cast<steady_clock::duration>(std::chrono::duration<double>(s));
}

constexpr milliseconds kStartTimeout{30000};
constexpr milliseconds kSettleTimeout{10000};
constexpr milliseconds kQuiet{300};  // no drawing for this long: the window has settled

// A copy of the program in a folder of its own, so that it starts from a settings file that
// does not exist yet (the file lies beside the program) and leaves the build tree alone.
class ProgramCopy {
public:
    ProgramCopy(const std::string& program, const std::string& display, const std::vector<int>& cores) {
        char pattern[] = "/tmp/zuv-delivered-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        folder_ = pattern;
        try {
            const fs::path copy = folder_ / fs::path(program).filename();
            fs::copy_file(program, copy);
            fs::create_directories(folder_ / "runtime");
            fs::permissions(folder_ / "runtime", fs::perms::owner_all);
            zuv::bench::SpawnOptions options;
            options.argv = {copy.string()};
            options.environment =
                zuv::bench::EnvironmentWith({"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb", "HOME=" + folder_.string(),
                                             "XDG_CONFIG_HOME=" + (folder_ / "config").string(),
                                             "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string()});
            options.cores = cores;
            pid_ = zuv::bench::Spawn(options);
        } catch (...) {
            RemoveFolder();
            throw;
        }
    }
    ~ProgramCopy() {
        zuv::bench::Stop(pid_);
        RemoveFolder();
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    pid_t Pid() const { return pid_; }

private:
    void RemoveFolder() {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path folder_;
    pid_t pid_ = -1;
};

struct Delivered {
    double fps = 0;
    double cpuMsPerFrame = 0;
    double xvfbMsPerFrame = 0;
    double wallSecondsPerFrame = 0;
    zuv::bench::ResidentMemory memory;
    zuv::bench::WindowGeometry window;
};

// One run: a new server and a new program, started, counted and stopped.
Delivered Run(int screenWidth, int screenHeight, bool fullScreen) {
    const Options& options = Settings();
    zuv::bench::XvfbScreen screen(screenWidth, screenHeight);
    ProgramCopy program(options.program, screen.Display(), options.programCores);
    zuv::bench::XUser user(screen.Display());
    const xcb_window_t window = user.FindWindowOf(program.Pid(), kStartTimeout);
    if (window == XCB_WINDOW_NONE) throw std::runtime_error("no window of " + options.program + " showed");
    zuv::bench::DamageCounter damage(user.Connection(), window);
    damage.WaitQuiet(kQuiet, kSettleTimeout);

    if (fullScreen) {
        const Point box = OnPanel(user, window, kFullScreenBox);
        user.Click(window, box.x, box.y);
        const auto deadline = steady_clock::now() + kSettleTimeout;
        while (user.Geometry(window).width != screenWidth || user.Geometry(window).height != screenHeight) {
            if (steady_clock::now() > deadline) throw std::runtime_error("the window did not go full screen");
            damage.CountUntil(steady_clock::now() + milliseconds(50));
        }
        const auto centredBy = steady_clock::now() + kSettleTimeout;
        while (!PanelShownCentred(user, window) && steady_clock::now() < centredBy)
            damage.CountUntil(steady_clock::now() + milliseconds(100));
        damage.WaitQuiet(kQuiet, kSettleTimeout);
    }
    Delivered result;
    result.window = user.Geometry(window);
    const Point start = OnPanel(user, window, kStartButton);
    user.Click(window, start.x, start.y);

    damage.Reset();
    damage.CountUntil(steady_clock::now() + seconds(options.warmup));
    if (damage.Pixels() == 0) throw std::runtime_error("the animation did not start");

    damage.Reset();
    const double cpuBefore = zuv::bench::CpuSeconds(program.Pid());
    const double xvfbBefore = zuv::bench::CpuSeconds(screen.Pid());
    const auto begin = steady_clock::now();
    damage.CountUntil(begin + seconds(options.seconds));
    const double wall = std::chrono::duration<double>(steady_clock::now() - begin).count();
    const double cpu = zuv::bench::CpuSeconds(program.Pid()) - cpuBefore;
    const double xvfb = zuv::bench::CpuSeconds(screen.Pid()) - xvfbBefore;
    result.memory = zuv::bench::Resident(program.Pid());

    // The picture covers the whole window while the animation runs: a window of one colour
    // means the frames counted were not the picture.
    const zuv::bench::WindowPixels shot = zuv::bench::GrabWindowPixels(user.Connection(), window);
    bool varied = false;
    for (std::size_t i = 3; i < shot.bgr.size() && !varied; i += 3)
        varied = shot.bgr[i] != shot.bgr[0] || shot.bgr[i + 1] != shot.bgr[1] || shot.bgr[i + 2] != shot.bgr[2];
    if (!varied) throw std::runtime_error("the window shows no picture");

    const double frames =
        static_cast<double>(damage.Pixels()) / (static_cast<double>(result.window.width) * result.window.height);
    if (frames < 1) throw std::runtime_error("less than one frame delivered");
    result.fps = frames / wall;
    result.cpuMsPerFrame = cpu * 1000 / frames;
    result.xvfbMsPerFrame = xvfb * 1000 / frames;
    result.wallSecondsPerFrame = wall / frames;
    return result;
}

// The engine's part of a window's frames, measured in this process (see the top).
double ProcessCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct EngineCost {
    double backToBackCpuMs = 0;
    double pacedCpuMs = 0;
};

// The renderer's CPU per frame, all threads, for the animation's frames at this size.
EngineCost EngineFrames(int width, int height) {
    const Options& options = Settings();
    const std::vector<int> ownCores = zuv::bench::AllowedCores();
    // The renderer's threads start on the program's cores and stay there.
    zuv::bench::PinSelf(options.programCores);
    EngineCost cost;
    {
        zuv::Raster raster(width, height, zuv::PixelLayout::kBgrx32);
        zuv::Renderer renderer;
        zuv::PatternState animation;
        animation.shares = {.blue = 0, .green = 250, .red = 1};  // the panel's start-up colours
        zuv::Random random;
        const auto tick = [&] {
            zuv::RunTick("1", animation, random,
                         [&](const zuv::PatternState& frame) { renderer.RenderFrame(raster, frame); });
        };
        tick();  // the first frame of a size builds the angle cache, as the window's still does
        constexpr auto kInterval = milliseconds(10);
        // The window's warm-up, in frames: the counting starts where the window's does.
        const auto warmupFrames = static_cast<std::int64_t>(options.warmup / 0.01);
        for (std::int64_t i = 0; i < warmupFrames; ++i) tick();
        const auto cpuMsPerFrame = [&](bool paced) {
            const auto begin = steady_clock::now();
            const auto deadline = begin + seconds(options.seconds);
            const double cpuBefore = ProcessCpuSeconds();
            std::int64_t frames = 0;
            for (auto next = begin; steady_clock::now() < deadline; ++frames) {
                if (paced) {
                    std::this_thread::sleep_until(next);
                    next += kInterval;
                }
                tick();
            }
            return (ProcessCpuSeconds() - cpuBefore) * 1000 / static_cast<double>(frames);
        };
        cost.backToBackCpuMs = cpuMsPerFrame(false);
        cost.pacedCpuMs = cpuMsPerFrame(true);
    }
    zuv::bench::PinSelf(ownCores);
    return cost;
}

void BM_Delivered(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const bool fullScreen = state.range(2) != 0;
    for (auto _ : state) {
        try {
            const Delivered d = Run(width, height, fullScreen);
            state.SetIterationTime(d.wallSecondsPerFrame);
            state.counters["fps"] = d.fps;
            state.counters["cpu_ms_per_frame"] = d.cpuMsPerFrame;
            state.counters["xvfb_ms_per_frame"] = d.xvfbMsPerFrame;
            constexpr double kKbPerMb = 1024;
            state.counters["rss_mb"] = static_cast<double>(d.memory.nowKb) / kKbPerMb;
            state.counters["hwm_mb"] = static_cast<double>(d.memory.peakKb) / kKbPerMb;
            state.counters["w"] = d.window.width;
            state.counters["h"] = d.window.height;
            // Right after the window's run, so that both see the same load on the machine.
            const EngineCost engine = EngineFrames(d.window.width, d.window.height);
            state.counters["engine_ms"] = engine.backToBackCpuMs;
            state.counters["engine_paced_ms"] = engine.pacedCpuMs;
            state.counters["x_engine"] = d.cpuMsPerFrame / engine.backToBackCpuMs;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}
// Screen width, screen height, full screen (1) or the window at its first size (0).
BENCHMARK(BM_Delivered)
    ->ArgNames({"screen_w", "screen_h", "full"})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Args({3840, 2160, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

std::string JoinCores(const std::vector<int>& cores) {
    std::string text;
    for (const int c : cores) {
        if (!text.empty()) text += ',';
        text += std::to_string(c);
    }
    return text;
}

// Takes this benchmark's flags out of argv; false on one it does not know the value of.
bool ParseOwnFlags(int& argc, char** argv) {
    Options& options = Settings();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const std::string& name) { return arg.substr(name.size()); };
        try {
            if (arg.rfind("--zuv=", 0) == 0)
                options.program = value("--zuv=");
            else if (arg.rfind("--seconds=", 0) == 0)
                options.seconds = std::stod(value("--seconds="));
            else if (arg.rfind("--warmup=", 0) == 0)
                options.warmup = std::stod(value("--warmup="));
            else if (arg.rfind("--program-cores=", 0) == 0)
                options.programCores = zuv::bench::ParseCoreList(value("--program-cores="));
            else
                argv[kept++] = argv[i];
        } catch (const std::exception&) {
            std::cerr << "bad value: " << arg << "\n";
            return false;
        }
    }
    argc = kept;
    return options.seconds > 0 && options.warmup >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!ParseOwnFlags(argc, argv) || benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const Options& options = Settings();
    if (!fs::exists(options.program)) {
        std::cerr << "no program at " << options.program << " (give one with --zuv=PATH)\n";
        return 1;
    }
    // The X server and the benchmark keep off the program's cores, where there are others.
    std::vector<int> others;
    for (const int c : zuv::bench::AllowedCores()) {
        bool theirs = false;
        for (const int p : options.programCores) theirs = theirs || p == c;
        if (!theirs) others.push_back(c);
    }
    if (!others.empty()) zuv::bench::PinSelf(others);
    benchmark::AddCustomContext("zuv", options.program);
    benchmark::AddCustomContext("zuv_cores", JoinCores(options.programCores));
    benchmark::AddCustomContext("xvfb_and_bench_cores", others.empty() ? "shared" : JoinCores(others));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
