#pragma once

// What a running process has cost so far, read from /proc: its CPU time (user and system, every
// thread, those that ended included) and its resident memory now and at its peak.
#include <sys/types.h>

#include <cstdint>

namespace zuv::bench {

// Seconds of CPU, to the kernel's clock tick (10 ms). Throws std::runtime_error when the
// process is gone.
double CpuSeconds(pid_t pid);

struct ResidentMemory {
    std::int64_t nowKb = 0;   // VmRSS
    std::int64_t peakKb = 0;  // VmHWM
};
ResidentMemory Resident(pid_t pid);

}  // namespace zuv::bench
