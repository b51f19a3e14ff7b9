// click-at WINDOW X Y: a left click at X,Y inside an X window, sent to the window itself as a
// press and a release. The test's way to click under a compositor that gives XWayland no input
// devices (XTEST there takes the X server down); Qt takes a sent click as a real one.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A whole number in [low, high] from TEXT, or false.
bool ParseNumber(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 0);
    return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
    long window = 0;
    long x = 0;
    long y = 0;
    if (argc != 4 || !ParseNumber(argv[1], 1, UINT32_MAX, window) || !ParseNumber(argv[2], 0, INT16_MAX, x) ||
        !ParseNumber(argv[3], 0, INT16_MAX, y)) {
        std::fprintf(stderr, "usage: click-at WINDOW_ID X Y\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "click-at: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    bool sent = true;
    for (const bool press : {true, false}) {
        xcb_button_press_event_t event{};  // a release has the same layout
        event.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        event.detail = 1;
        event.time = XCB_CURRENT_TIME;
        event.root = root;
        event.event = static_cast<xcb_window_t>(window);
        event.child = XCB_WINDOW_NONE;
        event.event_x = static_cast<std::int16_t>(x);
        event.event_y = static_cast<std::int16_t>(y);
        event.root_x = event.event_x;
        event.root_y = event.event_y;
        event.same_screen = 1;
        event.state = press ? 0 : XCB_BUTTON_MASK_1;  // the button is down as it is let go
        const xcb_void_cookie_t cookie = xcb_send_event_checked(connection, 0, event.event, XCB_EVENT_MASK_NO_EVENT,
                                                                reinterpret_cast<const char*>(&event));
        const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, cookie),
                                                                               &std::free);
        if (error) sent = false;
    }
    xcb_disconnect(connection);
    if (!sent) {
        std::fprintf(stderr, "click-at: cannot send to window %s\n", argv[1]);
        return 1;
    }
    return 0;
}
