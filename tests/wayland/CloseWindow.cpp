// close-window WINDOW: asks an X window to close as a window manager's close button does, with
// a WM_DELETE_WINDOW message. The test's way to end the program under a compositor that gives
// XWayland no input devices to click with.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Asks the server for the atom's number and waits for the reply. The 0 has the server create a
// name it does not know yet, so XCB_ATOM_NONE comes back only when the request itself fails.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

int main(int argc, char** argv) {
    char* end = nullptr;
    // Base 0 takes both decimal and 0x-prefixed ids. With a wrong argument count window is 0 and
    // end stays null, so the zero test below must come before *end is read.
    const unsigned long window = argc == 2 ? std::strtoul(argv[1], &end, 0) : 0;
    if (window == 0 || *end != '\0') {
        std::fprintf(stderr, "usage: close-window WINDOW_ID\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "close-window: cannot open the display\n");
        return 1;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    // The data is five 32-bit values, which the server needs to know to swap bytes for a client of
    // the other byte order.
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window);
    message.type = Atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the message goes to the client that created the window, whatever
    // events it selected.
    const xcb_void_cookie_t sent = xcb_send_event_checked(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char*>(&message));
    // Waits until the server has handled the send; null means it was accepted, not that the window
    // has closed.
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(xcb_request_check(connection, sent),
                                                                           &std::free);
    xcb_disconnect(connection);
    // A failed atom lookup is noticed only here and ends like a refused send.
    if (error || message.type == XCB_ATOM_NONE || message.data.data32[0] == XCB_ATOM_NONE) {
        std::fprintf(stderr, "close-window: cannot send to window %s\n", argv[1]);
        return 1;
    }
    return 0;
}
