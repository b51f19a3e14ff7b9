#pragma once

// Runs the built zuv-render as a child process the test controls: its own file-size limit,
// its standard streams in files (or a given descriptor), a signal sent while it runs.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../settings/TempDir.h"

namespace zuv {

inline std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ToolRun {
    int status = -1;  // the exit status, or -1 when a signal ended the child
    std::string out;
    std::string err;
};

struct ToolLaunch {
    std::vector<std::string> args;
    std::filesystem::path stdoutPath;  // empty: /dev/null
    int stdoutFd = -1;                 // used instead of stdoutPath when set
    std::filesystem::path stderrPath;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    rlim_t addressSpaceLimit = RLIM_INFINITY;                      // bytes of memory the child may map
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child only
};

// fork and exec; the child's stdout and stderr go to the launch's files.
inline pid_t StartTool(const ToolLaunch& launch, const std::string& program = ZUV_RENDER_PATH) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), launch.args.begin(), launch.args.end());
    std::vector<char*> raw;
    for (std::string& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const rlimit limit{launch.fileSizeLimit, launch.fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const rlimit memory{launch.addressSpaceLimit, launch.addressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &memory);
    for (const auto& [name, value] : launch.environment) ::setenv(name.c_str(), value.c_str(), 1);
    const int out = launch.stdoutFd >= 0        ? launch.stdoutFd
                    : launch.stdoutPath.empty() ? ::open("/dev/null", O_WRONLY)
                                                : ::open(launch.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execv(raw[0], raw.data());
    ::_exit(127);
}

inline int WaitTool(pid_t pid) {
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Polls until `ready` holds or a few seconds pass; false on the timeout.
inline bool AwaitCondition(const std::function<bool()>& ready) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Hidden temporary files (".name.XXXXXX") in a folder.
inline std::vector<std::string> Temporaries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.front() == '.') names.push_back(name);
    }
    return names;
}

// A scratch folder with "out" in it, and the tool run with its streams in files there.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directory(dir_ / "out"); }

    ToolLaunch Launch(std::vector<std::string> args) const {
        ToolLaunch launch;
        launch.args = std::move(args);
        launch.stdoutPath = dir_ / "stdout";
        launch.stderrPath = dir_ / "stderr";
        return launch;
    }
    ToolRun Run(const ToolLaunch& launch, const std::string& program = ZUV_RENDER_PATH) const {
        ToolRun run;
        run.status = WaitTool(StartTool(launch, program));
        run.out = ReadFileText(dir_ / "stdout");
        run.err = ReadFileText(dir_ / "stderr");
        return run;
    }
    ToolRun Run(std::vector<std::string> args) const { return Run(Launch(std::move(args))); }
    std::string Out(const std::string& name) const { return (dir_ / "out" / name).string(); }

    const test::TempDir temp_;
    const std::filesystem::path dir_{temp_.Path()};
};

}  // namespace zuv
