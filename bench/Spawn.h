#pragma once

// Starting and stopping the processes a benchmark drives from outside (the X server, the
// program under test). The child gets exactly the environment given, may be pinned to a set of
// cores (as `taskset -c` would) and may keep one extra descriptor open across exec.
#include <sys/types.h>

#include <string>
#include <vector>

namespace zuv::bench {

struct SpawnOptions {
    std::vector<std::string> argv;         // argv[0] is looked up on PATH
    std::vector<std::string> environment;  // "NAME=value" each; the whole environment
    std::vector<int> cores;                // empty: the parent's own set
    int keepOpen = -1;                     // a descriptor the child inherits, or -1
    bool silent = false;                   // output and errors to /dev/null
};

// Throws std::runtime_error when the process cannot be created; a failed exec ends the child
// with status 127.
pid_t Spawn(const SpawnOptions& options);

// SIGTERM, then SIGKILL when the process has not ended within a few seconds; reaps it.
void Stop(pid_t pid);

// The process's own environment with `overrides` ("NAME=value") put in place of same-named
// entries.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& overrides);

// "0,1,4-6" -> {0, 1, 4, 5, 6}. Throws std::invalid_argument on anything else.
std::vector<int> ParseCoreList(const std::string& text);

// The cores this process may run on.
std::vector<int> AllowedCores();

// Pins the calling process to `cores`; throws std::runtime_error when refused.
void PinSelf(const std::vector<int>& cores);

}  // namespace zuv::bench
