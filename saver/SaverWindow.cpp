/*
 * Opens the X connection and settles on one window to draw into, either an existing one or one it
 * creates. The constructor connects first, since both paths need the connection and its screen,
 * then chooses by the target option and the screensaver's value. Both paths check the visual
 * before they store depth and size, so a finished object describes a window that takes the saver's
 * pixel layout. Later sizes come in through SetSize, and close requests are recognised by the atom
 * stored when the window was made.
 */
#include "SaverWindow.h"

#include <xcb/shm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "SaverError.h"

namespace zuv {

namespace {

// Statuses carried by SaverError: kBadRequest where a window id is malformed or finds no window,
// kFailure where the display or the visual will not do.
constexpr int kBadRequest = 2;
constexpr int kFailure = 1;
// Blue sits in the low byte, so with the least significant byte first the pixel 0x00112233 lies in
// memory as 33 22 11 00, which is B, G, R, X.
constexpr std::uint32_t kRed = 0xff0000;
constexpr std::uint32_t kGreen = 0x00ff00;
constexpr std::uint32_t kBlue = 0x0000ff;
constexpr std::uint8_t kBitsPerPixel = 32;

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// XCB hands replies over as malloc'ed memory that the caller frees. A null reply gives an empty
// pointer, so callers test the result before they use it.
template <class Reply>
ReplyPtr<Reply> Own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

std::string Hex(std::uint32_t id) {
    // The literal's size counts its ending zero: 11 bytes, enough for the longest 32-bit id.
    char text[sizeof "0xffffffff"];
    std::snprintf(text, sizeof text, "0x%x", id);
    return text;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    // The 0 asks the server to create the atom if it does not exist yet. Waiting for the answer
    // here costs one round trip a call.
    auto reply = Own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

SaverWindow::SaverWindow(const SaverOptions& options, const std::string& screensaverWindow) {
    Connect(options.display);
    using Target = SaverOptions::Target;
    // A hack told -root draws into the screensaver's window when it runs under one.
    const bool screensaver =
        !screensaverWindow.empty() && (options.target == Target::kRoot || options.target == Target::kDefault);
    // An explicit window id is tested first, so it wins over XSCREENSAVER_WINDOW; a request for an
    // own window ignores the variable too.
    if (options.target == Target::kWindowId) {
        UseWindow(options.windowId);
    } else if (screensaver) {
        const auto id = SaverOptions::ParseWindowId(screensaverWindow);
        // A value that is set but unreadable, "0" included, is an error; drawing on the root
        // window instead would hide the mistake.
        if (!id) throw SaverError("XSCREENSAVER_WINDOW '" + screensaverWindow + "' is not a window id", kBadRequest);
        UseWindow(*id);
    } else if (options.target == Target::kRoot) {
        UseWindow(screen_->root);
    } else {
        MakeWindow();
    }
}

SaverWindow::~SaverWindow() {
    if (connection_) xcb_disconnect(connection_);
}

void SaverWindow::Connect(const std::string& display) {
    int screenNumber = 0;
    connection_ = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    // xcb_connect does not return null on failure; the connection's error state is what tells.
    if (xcb_connection_has_error(connection_)) {
        // With no display option the message shows DISPLAY, the name xcb_connect went by, or empty
        // quotes when that is unset.
        const char* shown = display.empty() ? std::getenv("DISPLAY") : display.c_str();
        throw SaverError(std::string("cannot open display '") + (shown ? shown : "") + "'", kFailure);
    }
    // FrameImage needs to know of MIT-SHM: asked now, the answer comes with the next round trip.
    xcb_prefetch_extension_data(connection_, &xcb_shm_id);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    // The screen part of the display name, such as the 1 in ":0.1", came back in screenNumber; the
    // list can only be walked to it step by step.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    // Points into the connection's own setup data, so it is valid until the disconnect and is not
    // freed.
    screen_ = screens.data;
}

void SaverWindow::UseWindow(xcb_window_t window) {
    window_ = window;
    // Both asked before either answer is awaited: one round trip.
    const xcb_get_window_attributes_cookie_t attributesAsked = xcb_get_window_attributes(connection_, window);
    const xcb_get_geometry_cookie_t geometryAsked = xcb_get_geometry(connection_, window);
    xcb_generic_error_t* error = nullptr;
    auto attributes = Own(xcb_get_window_attributes_reply(connection_, attributesAsked, &error));
    auto geometry = Own(xcb_get_geometry_reply(connection_, geometryAsked, nullptr));
    // The error's details are not used, since a missing reply is enough to tell; free accepts the
    // null left by a success.
    std::free(error);
    if (!attributes || !geometry) throw SaverError("no window " + Hex(window) + " on the display", kBadRequest);
    CheckVisual(attributes->visual);
    depth_ = geometry->depth;
    width_ = geometry->width;
    height_ = geometry->height;
    // Our own interest in the window, beside whatever its owner selected.
    // Not awaited: these two masks are never refused, and a window gone meanwhile comes back as
    // an error event, which ends the loop as its DestroyNotify would.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &events);
}

void SaverWindow::MakeWindow() {
    // Lets IsCloseRequest answer true; a window found by id belongs to another client, which
    // handles its own closing.
    own_ = true;
    window_ = xcb_generate_id(connection_);
    // The server reads these by rising mask bit, so the background pixel must stand before the
    // event mask.
    const std::uint32_t values[] = {screen_->black_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, kOwnWidth, kOwnHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                      values);
    // Instance and class, each ending in a zero byte: the program's name and the product's,
    // for window managers' rules and task bars.
    static constexpr char kClass[] = "zuv-saver\0Zuv";
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        sizeof kClass, kClass);
    static constexpr char kTitle[] = "Zuv";
    // WM_NAME is plain text with a length, so the literal's ending zero is left out, unlike in
    // WM_CLASS.
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        sizeof kTitle - 1, kTitle);
    // Announced before the window is mapped: a window manager that finds WM_DELETE_WINDOW here
    // sends a message on close instead of cutting the connection.
    const xcb_atom_t protocols = Atom(connection_, "WM_PROTOCOLS");
    deleteWindow_ = Atom(connection_, "WM_DELETE_WINDOW");
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, protocols, XCB_ATOM_ATOM, 32, 1, &deleteWindow_);
    xcb_map_window(connection_, window_);
    CheckVisual(screen_->root_visual);
    depth_ = screen_->root_depth;
    width_ = kOwnWidth;
    height_ = kOwnHeight;
}

// Finds the visual by its id in the screen's lists, because a visual's depth is known only from
// the list it stands in. Returns quietly for a usable one and throws for the rest.
void SaverWindow::CheckVisual(xcb_visualid_t visual) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    for (auto depths = xcb_screen_allowed_depths_iterator(screen_); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            const xcb_visualtype_t& type = *visuals.data;
            if (type.visual_id != visual) continue;
            const std::uint8_t depth = depths.data->depth;
            bool fourBytes = false;
            // Depth 24 tells how many bits carry colour, not how many a pixel takes: a server may
            // pack it into 24 bits, and only this table says so.
            for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem > 0; xcb_format_next(&formats)) {
                if (formats.data->depth == depth) fourBytes = formats.data->bits_per_pixel == kBitsPerPixel;
            }
            const bool trueColour =
                type._class == XCB_VISUAL_CLASS_TRUE_COLOR || type._class == XCB_VISUAL_CLASS_DIRECT_COLOR;
            if ((depth == 24 || depth == 32) && trueColour && fourBytes && type.red_mask == kRed &&
                type.green_mask == kGreen && type.blue_mask == kBlue &&
                setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) {
                return;
            }
            throw SaverError("the window's visual has depth " + std::to_string(depth) +
                                 "; zuv-saver needs a 24-bit TrueColor visual",
                             kFailure);
        }
    }
    // Reached when no depth of this screen lists the id, as can happen with a window on another
    // screen of the display.
    throw SaverError("the window's visual " + Hex(visual) + " is not one of the screen's", kFailure);
}

bool SaverWindow::IsCloseRequest(const xcb_client_message_event_t& event) const {
    // The format is tested before data32 is read, since only format 32 fills the data as 32-bit
    // words.
    return own_ && event.window == window_ && event.format == 32 && event.data.data32[0] == deleteWindow_;
}

}  // namespace zuv
