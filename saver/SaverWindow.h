#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <string>

#include "SaverOptions.h"

namespace zuv {

// The X connection and the window the saver draws into: found (-window-id, -root, the
// screensaver's XSCREENSAVER_WINDOW) or made (-window), checked to take 32-bit pixels in the
// order B, G, R, X, and watched for its size and its end. Throws SaverError.
class SaverWindow {
public:
    // A window of our own starts at this size.
    static constexpr std::uint16_t kOwnWidth = 800;
    static constexpr std::uint16_t kOwnHeight = 600;

    // `screensaverWindow`: XSCREENSAVER_WINDOW's value, or empty.
    SaverWindow(const SaverOptions& options, const std::string& screensaverWindow);
    ~SaverWindow();
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    xcb_connection_t* Connection() const { return connection_; }
    xcb_window_t Window() const { return window_; }
    std::uint8_t Depth() const { return depth_; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // The size a ConfigureNotify gave the window, set by the loop that reads the events.
    void SetSize(std::int32_t width, std::int32_t height) {
        width_ = width;
        height_ = height;
    }
    // True for a close request from the window manager to a window of our own.
    bool IsCloseRequest(const xcb_client_message_event_t& event) const;

private:
    void Connect(const std::string& display);
    void UseWindow(xcb_window_t window);
    void MakeWindow();
    void CheckVisual(xcb_visualid_t visual) const;

    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    xcb_window_t window_ = 0;
    bool own_ = false;
    xcb_atom_t deleteWindow_ = 0;
    std::uint8_t depth_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace zuv
