#pragma once

// Counts what reaches the X server in a window: every drawing into it (an image put, a copy)
// is reported by the DAMAGE extension as the rectangles it touched. Summed, those give the
// window's pixels delivered; divided by the window's area, whole frames, however the program
// splits a frame into requests.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>

namespace zuv::bench {

class DamageCounter {
public:
    // Watches `window` on `connection`, whose events it then takes. Throws std::runtime_error
    // when the server lacks DAMAGE.
    DamageCounter(xcb_connection_t* connection, xcb_window_t window);
    ~DamageCounter();
    DamageCounter(const DamageCounter&) = delete;
    DamageCounter& operator=(const DamageCounter&) = delete;

    // Takes the reports that come until `deadline` and adds their pixels.
    void CountUntil(std::chrono::steady_clock::time_point deadline);

    // Takes reports until none has come for `quiet`, or `timeout` has passed; true when quiet.
    bool WaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);

    std::int64_t Pixels() const { return pixels_; }
    void Reset() { pixels_ = 0; }

private:
    // Takes what has arrived, waiting up to `wait` for the first; true when a report came.
    bool Take(std::chrono::milliseconds wait);

    xcb_connection_t* connection_;
    std::uint32_t damage_ = 0;
    std::uint8_t notifyType_ = 0;
    std::int64_t pixels_ = 0;
};

}  // namespace zuv::bench
