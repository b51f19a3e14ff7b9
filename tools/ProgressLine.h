#pragma once

#include <chrono>
#include <cstdio>

namespace zuv {

// One line on standard error while a long run goes on: frames done of the total, frames a
// second, time left. Drawn only when standard error is a terminal, at most ten times a second,
// and wiped at the end so the terminal is left as it was.
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRedrawInterval{100};

    ProgressLine(long long total, bool enabled);
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;
    ~ProgressLine();

    void Update(long long done);
    void Clear();

private:
    long long total_;
    bool enabled_;
    bool shown_ = false;
    Clock::time_point start_;
    Clock::time_point lastDraw_;
};

}  // namespace zuv
