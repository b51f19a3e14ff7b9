#pragma once

// What a window manager learns of a window's full-screen state: the _NET_WM_STATE requests a
// client sends to the root window, in order, and the state property once the window is mapped
// (read when the map is taken, so later writes of the client's count too; with no manager on
// the display, nobody else writes it).
//
// A manager handles those requests when it gets to them, perhaps after the window's map, so a
// removal sent after an addition may undo a full screen the program still means to have.
// ManagerView watches from a connection of its own without being a manager: it selects on the
// root only what any number of clients may.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

namespace zuv {

class ManagerView {
public:
    enum class Request { kAdd, kRemove, kToggle };

    // Watches the display in DISPLAY; Watching() is false when it cannot be opened.
    ManagerView() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_.get()) != 0) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root;
        // StructureNotify is what the requests are sent to (with SubstructureRedirect, which
        // only the manager may select); SubstructureNotify brings the maps.
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_.get(), root_, XCB_CW_EVENT_MASK, &mask);
        state_ = Atom("_NET_WM_STATE");
        fullScreen_ = Atom("_NET_WM_STATE_FULLSCREEN");
        Sync();
    }

    bool Watching() const { return root_ != XCB_WINDOW_NONE; }

    // Takes every event the server has for this connection by now. The client's requests must
    // have reached the server first (Qt's own sync, as setWindowState does, or a round trip).
    void Take() {
        Sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
            Handle(event);
            std::free(event);
        }
    }

    // The full-screen requests about WINDOW so far, in order.
    std::vector<Request> FullScreenRequests(xcb_window_t window) const {
        std::vector<Request> requests;
        for (const Seen& seen : seen_) {
            if (seen.window == window && !seen.map) requests.push_back(seen.request);
        }
        return requests;
    }

    // The full-screen requests about WINDOW before its first map, and whether the state it
    // carried at that map named full screen.
    std::vector<Request> RequestsBeforeMap(xcb_window_t window) const {
        std::vector<Request> requests;
        for (const Seen& seen : seen_) {
            if (seen.window != window) continue;
            if (seen.map) break;
            requests.push_back(seen.request);
        }
        return requests;
    }
    bool MappedFullScreen(xcb_window_t window) const {
        for (const Seen& seen : seen_) {
            if (seen.window == window && seen.map) return seen.fullScreenAtMap;
        }
        return false;
    }
    void Forget() { seen_.clear(); }

private:
    struct Seen {
        xcb_window_t window;
        bool map;  // a map, else a request
        Request request;
        bool fullScreenAtMap;
    };

    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };

    xcb_atom_t Atom(const std::string& name) {
        const auto cookie = xcb_intern_atom(connection_.get(), 0, static_cast<uint16_t>(name.size()), name.c_str());
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(connection_.get(), cookie, nullptr), &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    void Sync() {
        std::free(xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
    }

    void Handle(const xcb_generic_event_t* event) {
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                const uint32_t* data = message->data.data32;
                if (message->type != state_ || message->format != 32) return;
                if (data[1] != fullScreen_ && data[2] != fullScreen_) return;
                const Request request = data[0] == 1   ? Request::kAdd
                                        : data[0] == 0 ? Request::kRemove
                                                       : Request::kToggle;
                seen_.push_back({message->window, false, request, false});
                return;
            }
            case XCB_MAP_NOTIFY: {
                const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
                if (map->event != root_) return;
                seen_.push_back({map->window, true, Request::kAdd, StateNamesFullScreen(map->window)});
                return;
            }
            default:
                return;
        }
    }

    bool StateNamesFullScreen(xcb_window_t window) {
        const auto cookie = xcb_get_property(connection_.get(), 0, window, state_, XCB_ATOM_ATOM, 0, 64);
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_.get(), cookie, nullptr), &std::free);
        if (!reply || reply->format != 32) return false;
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        for (uint32_t i = 0; i < reply->value_len; ++i) {
            if (atoms[i] == fullScreen_) return true;
        }
        return false;
    }

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t state_ = XCB_ATOM_NONE;
    xcb_atom_t fullScreen_ = XCB_ATOM_NONE;
    std::vector<Seen> seen_;
};

}  // namespace zuv
