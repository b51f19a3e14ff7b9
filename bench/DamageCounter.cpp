/*
 * Subscribes to one window's damage and keeps a running sum of the reported areas. Take does the
 * reading, and the two public waits call it in a loop against a steady clock. The connection is
 * borrowed and must outlive this object.
 */
#include "DamageCounter.h"

#include <poll.h>
#include <xcb/damage.h>

#include <cstdlib>
#include <stdexcept>

namespace zuv::bench {

DamageCounter::DamageCounter(xcb_connection_t* connection, xcb_window_t window) : connection_(connection) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (extension == nullptr || extension->present == 0)
        throw std::runtime_error("the X server has no DAMAGE extension");
    // The server assigns extension event numbers at run time: a first_event of 91 makes the notify
    // type 91 + 0.
    notifyType_ = static_cast<std::uint8_t>(extension->first_event + XCB_DAMAGE_NOTIFY);
    // DAMAGE wants the version exchange before its other requests; the reply itself is not needed.
    std::free(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
    damage_ = xcb_generate_id(connection_);
    // Raw rectangles: one report per drawing, none merged away, nothing to acknowledge.
    xcb_damage_create(connection_, damage_, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(connection_);
}

DamageCounter::~DamageCounter() {
    xcb_damage_destroy(connection_, damage_);
    xcb_flush(connection_);
}

bool DamageCounter::Take(std::chrono::milliseconds wait) {
    bool reported = false;
    // Asked before sleeping, since xcb may already hold events in its own queue that poll() on the
    // socket would not show.
    xcb_generic_event_t* event = xcb_poll_for_event(connection_);
    if (event == nullptr) {
        pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
        ::poll(&readable, 1, static_cast<int>(wait.count()));
        event = xcb_poll_for_event(connection_);
    }
    for (; event != nullptr; event = xcb_poll_for_event(connection_)) {
        if ((event->response_type & 0x7f) == notifyType_) {
            const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            // Widened before multiplying, as 65535 x 65535 does not fit an int. Areas drawn twice
            // count twice.
            pixels_ += static_cast<std::int64_t>(notify->area.width) * notify->area.height;
            reported = true;
        }
        // Events of other kinds are dropped here too.
        std::free(event);
    }
    // A broken connection also yields no events, so without this test it would pass for a quiet
    // window.
    if (xcb_connection_has_error(connection_)) throw std::runtime_error("the X connection broke");
    return reported;
}

void DamageCounter::CountUntil(std::chrono::steady_clock::time_point deadline) {
    using std::chrono::steady_clock;
    for (auto now = steady_clock::now(); now < deadline; now = steady_clock::now()) {
        // Rounded up: 0.4 ms left waits 1 ms, where 0 would spin until the deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        Take(left);
    }
}

bool DamageCounter::WaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    using std::chrono::steady_clock;
    const auto deadline = steady_clock::now() + timeout;
    // Silence counts from the call, so a window that never draws is quiet after `quiet`.
    auto lastReport = steady_clock::now();
    while (steady_clock::now() < deadline) {
        // Short waits keep both limits checked about every 10 ms.
        if (Take(std::chrono::milliseconds(10))) lastReport = steady_clock::now();
        if (steady_clock::now() - lastReport >= quiet) return true;
    }
    return false;
}

}  // namespace zuv::bench
