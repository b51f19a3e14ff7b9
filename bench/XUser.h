#pragma once

// Drives another program's window from outside, as a user at the X server would: finds the
// window a process shows, reads where it lies, and clicks at a point of it through the XTEST
// extension (the server sees a real pointer).
#include <sys/types.h>
#include <xcb/xcb.h>

#include <chrono>
#include <memory>
#include <string>

namespace zuv::bench {

struct WindowGeometry {
    int x = 0;  // on the root window
    int y = 0;
    int width = 0;
    int height = 0;
};

class XUser {
public:
    // Throws std::runtime_error when the display cannot be opened or lacks XTEST.
    explicit XUser(const std::string& display);

    xcb_connection_t* Connection() const { return connection_.get(); }
    xcb_window_t Root() const { return root_; }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

    // The largest viewable top-level window whose _NET_WM_PID is `pid`, waited for up to
    // `timeout`; XCB_WINDOW_NONE when none showed.
    xcb_window_t FindWindowOf(pid_t pid, std::chrono::milliseconds timeout) const;

    WindowGeometry Geometry(xcb_window_t window) const;

    // Press and release of the first button at (x, y) inside `window`.
    void Click(xcb_window_t window, int x, int y) const;

private:
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

}  // namespace zuv::bench
