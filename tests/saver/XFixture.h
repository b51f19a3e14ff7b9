#pragma once

#include <gtest/gtest.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace zuv::test {

// A connection to the test's X server (DISPLAY), windows made on it, their pixels read back
// and their frames counted from outside with DAMAGE.
//
// The connection stays open for the whole suite: Xvfb resets when its last client leaves and
// refuses connections meanwhile, which would fail the saver's start in the next test.
class XFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            connection_ = xcb_connect(nullptr, nullptr);
            if (!xcb_connection_has_error(connection_)) return;
            xcb_disconnect(connection_);
            connection_ = nullptr;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a reset going on
        }
    }
    static void TearDownTestSuite() {
        if (connection_) xcb_disconnect(connection_);
        connection_ = nullptr;
    }

    void SetUp() override {
        if (!connection_) GTEST_SKIP() << "no X server (DISPLAY)";
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        auto version = xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
            nullptr);
        ASSERT_NE(version, nullptr) << "no DAMAGE extension";
        std::free(version);
        damageEvent_ = xcb_get_extension_data(connection_, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
    }
    xcb_window_t MakeWindow(std::uint16_t width, std::uint16_t height) {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t values[] = {screen_->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        xcb_map_window(connection_, window);
        Sync();
        return window;
    }

    void Resize(xcb_window_t window, std::uint16_t width, std::uint16_t height) {
        const std::uint32_t size[] = {width, height};
        xcb_configure_window(connection_, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        Sync();
    }

    void Destroy(xcb_window_t window) {
        xcb_destroy_window(connection_, window);
        Sync();
    }

    void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    // B, G, R, X rows without padding, as a depth-24 ZPixmap comes; empty on an error.
    std::vector<std::uint8_t> ReadPixels(xcb_window_t window, std::uint16_t width, std::uint16_t height) {
        auto reply = xcb_get_image_reply(
            connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
            nullptr);
        if (!reply) return {};
        const std::uint8_t* data = xcb_get_image_data(reply);
        std::vector<std::uint8_t> pixels(data, data + xcb_get_image_data_length(reply));
        std::free(reply);
        return pixels;
    }

    // Waits until `matches` holds for the window's pixels; the last reading otherwise.
    std::vector<std::uint8_t> AwaitPixels(xcb_window_t window, std::uint16_t width, std::uint16_t height,
                                          const std::function<bool(const std::vector<std::uint8_t>&)>& matches) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::uint8_t> pixels;
        do {
            pixels = ReadPixels(window, width, height);
            if (matches(pixels)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } while (std::chrono::steady_clock::now() < end);
        return pixels;
    }

    // Counts the window's frames from outside: one DAMAGE report a put image.
    xcb_damage_damage_t WatchDamage(xcb_window_t window) {
        const xcb_damage_damage_t damage = xcb_generate_id(connection_);
        xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        Sync();
        return damage;
    }

    // Damage reports for `window` until `count` came or the time is up; the number that came.
    int AwaitDamage(xcb_window_t window, int count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        int seen = 0;
        while (seen < count && std::chrono::steady_clock::now() < end) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            if ((event->response_type & 0x7f) == damageEvent_ &&
                reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == window) {
                ++seen;
            }
            std::free(event);
        }
        return seen;
    }

    // The first top-level window whose WM_NAME is `name`, once it is there; 0 when none came.
    xcb_window_t AwaitNamedWindow(const std::string& name) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            auto tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, screen_->root), nullptr);
            const xcb_window_t* children = tree ? xcb_query_tree_children(tree) : nullptr;
            for (int i = 0; tree && i < xcb_query_tree_children_length(tree); ++i) {
                auto title = xcb_get_property_reply(
                    connection_,
                    xcb_get_property(connection_, 0, children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64), nullptr);
                const bool match =
                    title && std::string(static_cast<const char*>(xcb_get_property_value(title)),
                                         static_cast<std::size_t>(xcb_get_property_value_length(title))) == name;
                std::free(title);
                // The window tests open zuv's own windows, also titled "Zuv", on the same screen.
                if (match && StringProperty(children[i], XCB_ATOM_WM_CLASS).rfind(std::string("zuv\0", 4), 0) == 0)
                    continue;
                if (match) {
                    const xcb_window_t found = children[i];
                    std::free(tree);
                    return found;
                }
            }
            std::free(tree);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // A window's STRING property as its bytes, zero bytes included; empty when it has none.
    std::string StringProperty(xcb_window_t window, xcb_atom_t property) {
        auto reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_STRING, 0, 256), nullptr);
        std::string value;
        if (reply) {
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        }
        std::free(reply);
        return value;
    }

    xcb_atom_t Atom(const char* name) {
        auto reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // What a window manager sends when the user closes a window.
    void RequestClose(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = Atom("WM_PROTOCOLS");
        message.data.data32[0] = Atom("WM_DELETE_WINDOW");
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        Sync();
    }

    static std::string Id(xcb_window_t window) { return std::to_string(window); }

    static inline xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    std::uint8_t damageEvent_ = 0;
};

}  // namespace zuv::test
