/*
 * Starts, pins and stops child processes, and prepares the core lists and environments for them.
 * Spawn forks, sets up affinity, output and the inherited descriptor in the child, then replaces
 * it with the program. The caller owns the returned pid and hands it to Stop, which ends the
 * process and reaps it. The environment passed to Spawn is the child's whole environment, which
 * EnvironmentWith can build from this process's own.
 */
#include "Spawn.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zuv::bench {
namespace {

cpu_set_t ToSet(const std::vector<int>& cores) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int core : cores) CPU_SET(core, &set);
    return set;
}

// The pointers lead into the given strings, so those must outlive the result and stay unchanged.
// The null at the end is what exec needs to find the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

pid_t Spawn(const SpawnOptions& options) {
    if (options.argv.empty()) throw std::runtime_error("spawn: no program");
    // Everything the child needs is built before the fork: after it only exec-safe calls.
    std::vector<std::string> argvStrings = options.argv;
    std::vector<std::string> envStrings = options.environment;
    const std::vector<char*> argv = Pointers(argvStrings);
    const std::vector<char*> env = Pointers(envStrings);
    const cpu_set_t cores = ToSet(options.cores);
    const bool pin = !options.cores.empty();
    // Close-on-exec drops this descriptor in the new program, but the copies dup2 makes on stdout
    // and stderr do not carry the flag and stay open.
    const int nowhere = options.silent ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;

    const pid_t pid = ::fork();
    if (pid < 0 && nowhere >= 0) ::close(nowhere);
    if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        // A failure in the child shows only as exit status 127, since Spawn has already returned a
        // pid. _exit leaves the parent's copied stdio buffers unflushed and its exit handlers
        // unrun.
        if (pin && ::sched_setaffinity(0, sizeof cores, &cores) != 0) ::_exit(127);
        if (nowhere >= 0 && (::dup2(nowhere, STDOUT_FILENO) < 0 || ::dup2(nowhere, STDERR_FILENO) < 0)) ::_exit(127);
        // Cleared after the fork, so only this child's copy of the descriptor survives exec; the
        // parent's keeps its flag.
        if (options.keepOpen >= 0) {
            const int flags = ::fcntl(options.keepOpen, F_GETFD);
            ::fcntl(options.keepOpen, F_SETFD, flags & ~FD_CLOEXEC);
        }
        ::execvpe(argv[0], argv.data(), env.data());
        ::_exit(127);
    }
    if (nowhere >= 0) ::close(nowhere);
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // Zero means the child is still running. It gets five seconds to end on SIGTERM, checked every
    // 20 ms, before SIGKILL.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // The name keeps its equals sign, so an override of PATH= does not also replace PATHEXT=.
        const std::string name = text.substr(0, text.find('=') + 1);
        bool replaced = false;
        for (const std::string& o : overrides) replaced = replaced || o.compare(0, name.size(), name) == 0;
        if (!replaced) result.push_back(text);
    }
    result.insert(result.end(), overrides.begin(), overrides.end());
    return result;
}

std::vector<int> ParseCoreList(const std::string& text) {
    std::vector<int> cores;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(at, end - at);
        try {
            std::size_t used = 0;
            const int first = std::stoi(item, &used);
            int last = first;
            // For "2-4", used is 1 at the dash, last becomes 4 and used ends at 1 + 1 + 1 = 3, the
            // item's full length. Anything left over is rejected below.
            if (used < item.size() && item[used] == '-') {
                std::size_t usedLast = 0;
                last = std::stoi(item.substr(used + 1), &usedLast);
                used += 1 + usedLast;
            }
            if (used != item.size() || first < 0 || last < first || last >= CPU_SETSIZE)
                throw std::invalid_argument(item);
            for (int c = first; c <= last; ++c) cores.push_back(c);
        } catch (const std::logic_error&) {
            // stoi's invalid_argument and out_of_range are both logic_errors, so each bad item
            // ends here and the message quotes the whole list.
            throw std::invalid_argument("not a list of cores: \"" + text + "\"");
        }
        at = end + 1;
    }
    if (cores.empty()) throw std::invalid_argument("not a list of cores: \"" + text + "\"");
    return cores;
}

std::vector<int> AllowedCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) cores.push_back(c);
    return cores;
}

void PinSelf(const std::vector<int>& cores) {
    const cpu_set_t set = ToSet(cores);
    if (::sched_setaffinity(0, sizeof set, &set) != 0)
        throw std::runtime_error(std::string("sched_setaffinity: ") + std::strerror(errno));
}

}  // namespace zuv::bench
