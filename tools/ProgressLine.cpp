/*
 * Draws and wipes a single status line on standard error. Update redraws it in place at a limited
 * rate, and Clear, which the destructor also calls, erases it if it was drawn.
 */
#include "ProgressLine.h"

#include <unistd.h>

#include <string>

namespace zuv {

ProgressLine::ProgressLine(long long total, bool enabled)
    : total_(total), enabled_(enabled && ::isatty(STDERR_FILENO) == 1), start_(Clock::now()) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Update(long long done) {
    if (!enabled_) return;
    const Clock::time_point now = Clock::now();
    // The first draw and the last one, where done reaches total_, skip the time limit.
    if (shown_ && now - lastDraw_ < kRedrawInterval && done < total_) return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // The rate is the average since construction: 200 of 1000 frames after 4 s give 50.0 frames/s
    // and 16 s left.
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
    char line[160];
    if (rate > 0) {
        const double left = static_cast<double>(total_ - done) / rate;
        std::snprintf(line, sizeof line, "\r\033[K%lld of %lld frames, %.1f frames/s, %.0f s left", done, total_, rate,
                      left);
    } else {
        std::snprintf(line, sizeof line, "\r\033[K%lld of %lld frames", done, total_);
    }
    const std::string text = line;
    if (::write(STDERR_FILENO, text.data(), text.size()) > 0) shown_ = true;
}

void ProgressLine::Clear() {
    if (!shown_) return;
    shown_ = false;
    // Back to the first column, then erase to the end of the line.
    static constexpr char kWipe[] = "\r\033[K";
    if (::write(STDERR_FILENO, kWipe, sizeof kWipe - 1) < 0) {
        // the terminal is gone; nothing to wipe
    }
}

}  // namespace zuv
