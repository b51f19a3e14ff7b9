/*
 * Finds and clicks another process's window over one xcb connection, which the constructor opens
 * and the other methods share along with the root window. FindWindowOf scans the root's children
 * and sizes up its matches with Geometry; Click uses Geometry again to turn a point in the window
 * into a point on the root. Every query waits for its reply on the spot, so these calls block on
 * the server.
 */
#include "XUser.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace zuv::bench {
namespace {

// xcb hands out replies allocated with malloc, so they are released with free, not delete; a null
// reply stays null and is what callers test for.
template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
    return Reply<T>(reply, &std::free);
}

// The 0 lets the server create the atom when the name is new, so XCB_ATOM_NONE comes back only
// when the request itself fails.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    const auto reply = Own(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A user's click is not one instant: the server and the toolkit see press and release apart.
constexpr auto kButtonHold = std::chrono::milliseconds(50);

}  // namespace

XUser::XUser(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr), &xcb_disconnect) {
    xcb_connection_t* c = connection_.get();
    // xcb_connect returns a connection object even on failure, so the error must be asked for;
    // connection_ disconnects it when this throws.
    if (xcb_connection_has_error(c)) throw std::runtime_error("cannot open display " + display);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    root_ = screen->root;
    screenWidth_ = screen->width_in_pixels;
    screenHeight_ = screen->height_in_pixels;
    const auto version = Own(xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 2), nullptr));
    if (!version) throw std::runtime_error("the X server has no XTEST extension");
}

xcb_window_t XUser::FindWindowOf(pid_t pid, std::chrono::milliseconds timeout) const {
    xcb_connection_t* c = connection_.get();
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The test comes last, so a zero timeout still gets one full scan.
    do {
        xcb_window_t best = XCB_WINDOW_NONE;
        long long bestArea = 0;
        const auto tree = Own(xcb_query_tree_reply(c, xcb_query_tree(c, root_), nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
                const xcb_window_t w = children[i];
                const auto attributes =
                    Own(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
                // A child can be destroyed after the tree was read; its null reply just skips it.
                if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
                const auto property = Own(
                    xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr));
                // One 32-bit CARDINAL is 4 bytes; a window without the property gives length 0,
                // and the check keeps the copy below within the value.
                if (!property || xcb_get_property_value_length(property.get()) != 4) continue;
                std::uint32_t owner = 0;
                std::memcpy(&owner, xcb_get_property_value(property.get()), sizeof owner);
                if (owner != static_cast<std::uint32_t>(pid)) continue;
                const WindowGeometry g = Geometry(w);
                const long long area = static_cast<long long>(g.width) * g.height;
                // After a 200 x 100 match (20000), a 600 x 600 one (360000) takes over; equal
                // areas keep the earlier child.
                if (area > bestArea) best = w, bestArea = area;
            }
        }
        if (best != XCB_WINDOW_NONE) return best;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < deadline);
    return XCB_WINDOW_NONE;
}

WindowGeometry XUser::Geometry(xcb_window_t window) const {
    xcb_connection_t* c = connection_.get();
    const auto geometry = Own(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // GetGeometry's position is relative to the parent, so the window's own (0, 0) is translated
    // to the root instead.
    const auto origin =
        Own(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root_, 0, 0), nullptr));
    if (!geometry || !origin) throw std::runtime_error("the window is gone");
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

void XUser::Click(xcb_window_t window, int x, int y) const {
    xcb_connection_t* c = connection_.get();
    const WindowGeometry g = Geometry(window);
    const auto rootX = static_cast<std::int16_t>(g.x + x);
    const auto rootY = static_cast<std::int16_t>(g.y + y);
    // Detail 0 makes the motion absolute: a window at (100, 50) clicked at (10, 20) moves the
    // pointer to (110, 70). The button events carry no position and land there. Without each flush
    // the requests could sit in the client's buffer through the pause.
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, rootX, rootY, 0);
    xcb_flush(c);
    std::this_thread::sleep_for(kButtonHold);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(c);
    std::this_thread::sleep_for(kButtonHold);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    // A round trip: the server has taken the events when this returns.
    Own(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

}  // namespace zuv::bench
