// Start-up as the user sees it: from just before exec to the moment the X server holds the
// first whole frame, for zuv (its 600 x 600 window) and zuv-saver (-root on a 600 x 600
// screen). DAMAGE on the root window sees every drawing on the screen; a frame is whole when
// the pixels drawn since exec add up to the frame's area. Each repetition is a new process
// (new loader, new caches) on the same server; take the median.
//
// zuv_startup_bench [--program-cores=LIST] [--zuv=PATH] [--saver=PATH] [benchmark flags]
// (--zuv and --saver time other builds of the programs, e.g. an older one kept for comparison.)
// Startup/floor times zuv_first_frame_floor, a C program that puts one whole frame through
// MIT-SHM and works nothing out: exec, the loader and the X server's part, in the same run;
// Startup/qt-floor zuv_qt_first_frame_floor, a Qt Widgets window that fills itself with one
// colour: the same plus loading and starting Qt, the floor under zuv.
// Startup/zuv-panel times zuv to its settings panel on the screen, which it builds after the
// first frame: exec until the screen shows the panel's aqua where it lies at 600 x 600.
// Run it under a session bus (`dbus-run-session -- zuv_startup_bench`), as on a desktop: without
// one Qt starts dbus-launch on every start, 10-20 ms that no user pays.
// The programs run on --program-cores (default 0,1); Xvfb and the benchmark on the other cores.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "DamageCounter.h"
#include "Spawn.h"
#include "XUser.h"
#include "XvfbScreen.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr int kSide = 600;
constexpr milliseconds kStartTimeout{20000};

std::vector<int> programCores = {0, 1};
std::string zuvPath = ZUV_PROGRAM_PATH;
std::string saverPath = ZUV_SAVER_PATH;
const std::string floorPath = ZUV_FLOOR_PATH;
const std::string qtFloorPath = ZUV_QT_FLOOR_PATH;

// A fresh HOME per run, so no settings file from an earlier one changes what starts.
class TemporaryHome {
public:
    TemporaryHome() {
        char pattern[] = "/tmp/zuv-startup-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
        fs::create_directories(path_ / "runtime");
        fs::permissions(path_ / "runtime", fs::perms::owner_all);
    }
    ~TemporaryHome() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

// A point of the panel's own aqua (0, 255, 255) in the 600 x 600 window, clear of its controls.
constexpr int kPanelX = 96 + 380;
constexpr int kPanelY = 200 + 24;

// Whether the screen shows the panel's aqua at its point (a 24-bit screen: blue, green, red, pad).
bool ShowsPanel(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, kPanelX, kPanelY, 1, 1, ~0U);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (reply == nullptr) return false;
    const std::uint8_t* pixel = xcb_get_image_data(reply);
    const bool aqua = xcb_get_image_data_length(reply) >= 3 && pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 0;
    std::free(reply);
    return aqua;
}

enum class Until { kWholeFrame, kPanel };

void StartTo(benchmark::State& state, const std::vector<std::string>& argv, Until until) {
    zuv::bench::XvfbScreen screen(kSide, kSide);
    zuv::bench::XUser user(screen.Display());
    for (auto _ : state) {
        TemporaryHome home;
        zuv::bench::DamageCounter damage(user.Connection(), user.Root());
        damage.WaitQuiet(milliseconds(50), milliseconds(2000));
        damage.Reset();
        zuv::bench::SpawnOptions options;
        options.argv = argv;
        options.environment = zuv::bench::EnvironmentWith({"DISPLAY=" + screen.Display(), "QT_QPA_PLATFORM=xcb",
                                                           "HOME=" + home.Path().string(),
                                                           "XDG_CONFIG_HOME=" + (home.Path() / "config").string(),
                                                           "XDG_RUNTIME_DIR=" + (home.Path() / "runtime").string()});
        options.cores = programCores;
        options.silent = true;
        const auto start = steady_clock::now();
        const pid_t pid = zuv::bench::Spawn(options);
        const auto deadline = start + kStartTimeout;
        if (until == Until::kWholeFrame) {
            while (damage.Pixels() < std::int64_t{kSide} * kSide && steady_clock::now() < deadline)
                damage.CountUntil(steady_clock::now() + milliseconds(1));
        } else {
            // Read once a millisecond from the first drawing on (a one-pixel round trip), so as
            // not to load the server while the program connects.
            bool shown = false;
            while (!shown && steady_clock::now() < deadline) {
                damage.CountUntil(steady_clock::now() + milliseconds(1));
                if (damage.Pixels() > 0) shown = ShowsPanel(user.Connection(), user.Root());
            }
        }
        const auto end = steady_clock::now();
        zuv::bench::Stop(pid);
        if (end >= deadline) {
            state.SkipWithError(until == Until::kWholeFrame ? "no whole frame reached the X server"
                                                            : "the panel did not reach the screen");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

void StartToFirstFrame(benchmark::State& state, const std::vector<std::string>& argv) {
    StartTo(state, argv, Until::kWholeFrame);
}

void StartToPanel(benchmark::State& state, const std::vector<std::string>& argv) {
    StartTo(state, argv, Until::kPanel);
}

// One timed start a repetition, 15 of them: the median is the figure.
void RegisterStart(const char* name, void (*timed)(benchmark::State&, const std::vector<std::string>&),
                   std::vector<std::string> argv) {
    benchmark::RegisterBenchmark(name, timed, std::move(argv))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(15);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--program-cores=", 0) == 0)
            programCores = zuv::bench::ParseCoreList(arg.substr(16));
        else if (arg.rfind("--zuv=", 0) == 0)
            zuvPath = arg.substr(6);
        else if (arg.rfind("--saver=", 0) == 0)
            saverPath = arg.substr(8);
        else
            rest.push_back(argv[i]);
    }
    std::vector<int> others;
    for (const int c : zuv::bench::AllowedCores()) {
        bool theirs = false;
        for (const int p : programCores) theirs = theirs || p == c;
        if (!theirs) others.push_back(c);
    }
    if (!others.empty()) zuv::bench::PinSelf(others);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    benchmark::AddCustomContext("session_bus",
                                bus != nullptr && *bus != 0 ? "yes" : "none (Qt launches one each start)");
    // A zuv that is not installed keeps its settings beside itself, where the fresh HOME of each
    // run does not reach: a file left there by another run sets the window's size and colours.
    const fs::path besideZuv = fs::path(zuvPath).parent_path() / "mirtolan.ini";
    benchmark::AddCustomContext("zuv_settings_beside_it", fs::exists(besideZuv) ? besideZuv.string() : "none");

    RegisterStart("Startup/floor", StartToFirstFrame, {floorPath});
    RegisterStart("Startup/qt-floor", StartToFirstFrame, {qtFloorPath});
    RegisterStart("Startup/zuv", StartToFirstFrame, {zuvPath});
    RegisterStart("Startup/zuv-panel", StartToPanel, {zuvPath});
    RegisterStart("Startup/zuv-saver", StartToFirstFrame, {saverPath, "-root", "-delay", "10000"});
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
