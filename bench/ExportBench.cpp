// What an export costs the user, measured from outside on two cores (taskset -c 0,1):
// 1. a 10-second 1920 x 1080 H.264 video (1000 frames at 100 a second), made in-process by
//    zuv-render against zuv-render's PPM stream piped into Debian's ffmpeg with the same
//    encoder settings (libx264, its default preset, CRF 23, 4:2:0), side by side in one run,
//    the two alternating so that the machine's load falls on both alike;
// 2. the progress line on and off, on a pseudo-terminal, the frames streamed to /dev/null.
// Needs taskset and ffmpeg on PATH. Arguments: [frames] [repetitions].
#include <fcntl.h>
#include <pty.h>
#include <sys/times.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Processor time of the children that ended so far, user and system: on a shared machine whose
// other load takes the two cores now and then, it moves much less than the time on the clock.
double ChildrenCpuSeconds() {
    tms now{};
    ::times(&now);
    return static_cast<double>(now.tms_cutime + now.tms_cstime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double RunShell(const std::string& command, double& cpu) {
    const double cpuBefore = ChildrenCpuSeconds();
    const Clock::time_point start = Clock::now();
    const int status = std::system(command.c_str());
    const double spent = Seconds(start);
    cpu = ChildrenCpuSeconds() - cpuBefore;
    if (status != 0) {
        std::fprintf(stderr, "failed (%d): %s\n", status, command.c_str());
        std::exit(1);
    }
    return spent;
}

// The tool on a pseudo-terminal as its standard error (what a user at a terminal has), its
// standard output to /dev/null; the terminal's output is read and dropped.
double RunOnTerminal(const std::vector<std::string>& args) {
    const Clock::time_point start = Clock::now();
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        std::vector<std::string> argv = args;
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        ::execvp(raw[0], raw.data());
        ::_exit(127);
    }
    char buffer[4096];
    while (::read(master, buffer, sizeof buffer) > 0) {}
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return Seconds(start);
}

void Report(const char* what, std::vector<double> times, double frames) {
    std::sort(times.begin(), times.end());
    std::printf("%-44s fastest %7.2f s (%6.1f frames/s), median %7.2f s\n", what, times.front(), frames / times.front(),
                times[times.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::atol(argv[1]) : 1000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 2;
    const std::string tool = ZUV_RENDER_PATH;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zuv-export-bench";
    std::filesystem::create_directories(folder);
    const std::string count = std::to_string(frames);
    const std::string common = " frames --size 1920x1080 --count " + count + " --quiet";

    const std::string inProcess =
        "taskset -c 0,1 '" + tool + "'" + common + " --crf 23 -o '" + (folder / "in-process.mp4").string() + "'";
    const std::string piped = "taskset -c 0,1 sh -c \"'" + tool + "'" + common +
                              " -o - | ffmpeg -loglevel error -y -f image2pipe -framerate 100 -c:v ppm -i - "
                              "-c:v libx264 -crf 23 -pix_fmt yuv420p '" +
                              (folder / "piped.mp4").string() + "'\"";
    std::printf("%ld frames of 1920x1080 at 100 frames/s, H.264 CRF 23, on cores 0 and 1\n", frames);
    std::vector<double> inProcessTimes, pipedTimes, inProcessCpu, pipedCpu;
    for (int i = 0; i < repetitions; ++i) {
        double cpu = 0;
        inProcessTimes.push_back(RunShell(inProcess, cpu));
        inProcessCpu.push_back(cpu);
        pipedTimes.push_back(RunShell(piped, cpu));
        pipedCpu.push_back(cpu);
    }
    Report("zuv-render -o video.mp4 (in-process)", inProcessTimes, static_cast<double>(frames));
    Report("zuv-render -o - | ffmpeg -f image2pipe", pipedTimes, static_cast<double>(frames));
    std::sort(inProcessCpu.begin(), inProcessCpu.end());
    std::sort(pipedCpu.begin(), pipedCpu.end());
    std::printf("processor time, least of the repetitions: in-process %.1f s, piped %.1f s\n", inProcessCpu.front(),
                pipedCpu.front());
    std::fflush(stdout);

    const std::vector<std::string> stream = {"taskset",   "-c",      "0,1", tool, "frames", "--size",
                                             "1920x1080", "--count", count, "-o", "-"};
    std::vector<std::string> quiet = stream;
    quiet.push_back("--quiet");
    std::vector<double> shownTimes, quietTimes;
    for (int i = 0; i < repetitions; ++i) {
        shownTimes.push_back(RunOnTerminal(stream));
        quietTimes.push_back(RunOnTerminal(quiet));
    }
    Report("PPM stream, progress line on a terminal", shownTimes, static_cast<double>(frames));
    Report("PPM stream, --quiet on a terminal", quietTimes, static_cast<double>(frames));
    std::filesystem::remove_all(folder);
    return 0;
}
