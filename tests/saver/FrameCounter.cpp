// zuv_frame_counter WINDOW SECONDS [ENOUGH]: counts the frames a window gets, from outside,
// as X DAMAGE reports that reach the window's bottom edge (a frame put in bands ends there),
// for SECONDS or until ENOUGH came. WINDOW "root" is the screen's root window. Prints the count and
// the seconds it counted; the status is 1 when ENOUGH was given and not reached, 2 for bad use.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: zuv_frame_counter WINDOW SECONDS [ENOUGH]\n");
        return 2;
    }
    const std::string named = argv[1];
    const double seconds = std::strtod(argv[2], nullptr);
    const long enough = argc == 4 ? std::strtol(argv[3], nullptr, 10) : -1;

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "zuv_frame_counter: no X server\n");
        return 2;
    }
    const xcb_window_t window = named == "root" ? xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root
                                                : static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
    const std::uint8_t notify = xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    const xcb_damage_damage_t damage = xcb_generate_id(connection);
    if (xcb_generic_error_t* error = xcb_request_check(
            connection,
            xcb_damage_create_checked(connection, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES))) {
        std::fprintf(stderr, "zuv_frame_counter: cannot watch window %s\n", argv[1]);
        std::free(error);
        return 2;
    }

    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    const int bottom = geometry ? geometry->height : 0;
    std::free(geometry);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    long count = 0;
    while (Clock::now() < end && (enough < 0 || count < enough)) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (!event) {
            if (xcb_connection_has_error(connection)) break;
            pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&descriptor, 1, 5);
            continue;
        }
        if ((event->response_type & 0x7f) == notify) {
            const auto* report = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            if (report->area.y + report->area.height >= bottom) ++count;
        }
        std::free(event);
    }
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%ld %.3f\n", count, spent);
    xcb_disconnect(connection);
    return enough >= 0 && count < enough ? 1 : 0;
}
