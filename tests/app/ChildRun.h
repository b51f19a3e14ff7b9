#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace zuv {

// Programs the tests start as child processes: started, watched for readiness, and waited
// for with a deadline, so that a hang fails the test instead of stopping it.
namespace childrun {

// Starts argv[0] with these arguments; `beforeExec` runs in the child (a limit to set).
inline pid_t Start(const std::vector<std::string>& argv, const std::function<void()>& beforeExec = {}) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (beforeExec) beforeExec();
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Whether the process has a handler of its own for the signal (SigCgt in its status).
inline bool Catches(pid_t pid, int signal) {
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    std::FILE* status = std::fopen(path.c_str(), "re");
    if (status == nullptr) return false;
    char line[256];
    unsigned long long caught = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
        found = std::sscanf(line, "SigCgt: %llx", &caught) == 1;
    }
    std::fclose(status);
    return found && ((caught >> (signal - 1)) & 1U) != 0;
}

// Polls `ready` until it holds or the time is up.
inline bool WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

constexpr int kHung = -1;

// The exit status, 128 + the signal that ended it, or kHung when it had not ended in time
// (it is then killed).
inline int Wait(pid_t pid, std::chrono::milliseconds limit) {
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limit);
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return kHung;
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

// Kills the child, should a failed check leave it running when the test ends.
struct KillAtExit {
    pid_t pid;
    ~KillAtExit() {
        if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
};

}  // namespace childrun

}  // namespace zuv
