/*
 * Merges Qt's view of the widget with the X server's visibility reports into one flag and calls
 * back only when it flips. Qt events and raw X events come in through two filters, and both end in
 * Update. The event mask and the handle's filter belong to one native window, so Listen has to run
 * again when that window is replaced.
 */
#include "WindowSight.h"

#include <cstdlib>
#include <utility>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace zuv {

namespace {

xcb_connection_t* XConnection() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

WindowSight::WindowSight(QWidget* window, std::function<void(bool seen)> changed)
    : QObject(window), window_(window), changed_(std::move(changed)) {
    window_->installEventFilter(this);
    if (XConnection() != nullptr) QCoreApplication::instance()->installNativeEventFilter(this);
    // A widget that already has its native window may have had its WinIdChange before the filter
    // was there. Otherwise Listen waits for that event.
    if (window_->testAttribute(Qt::WA_WState_Created)) Listen();
    // The starting state is stored without a callback; the owner asks Seen() for it.
    seen_ = Seen();
}

WindowSight::~WindowSight() {
    // The application object may already be gone when the widget destroys this child.
    if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowSight::Seen() const {
    const QWindow* handle = window_->windowHandle();
    return window_->isVisible() && !window_->isMinimized() && handle != nullptr && handle->isExposed() && !covered_;
}

void WindowSight::Update() {
    const bool seen = Seen();
    if (seen == seen_) return;
    // Stored before the call, so an Update from inside the callback compares with the new state.
    seen_ = seen;
    if (changed_) changed_(seen);
}

// Watches the window's expose events, and adds the visibility changes to the events Qt
// already asks the X server for.
void WindowSight::Listen() {
    if (QWindow* handle = window_->windowHandle()) {
        handle->removeEventFilter(this);
        handle->installEventFilter(this);
    }
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr) return;
    const auto window = static_cast<xcb_window_t>(window_->winId());
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr);
    if (attributes == nullptr) return;
    // Setting the mask replaces this client's whole mask, so Qt's bits are read back and kept:
    // 0x8000 (exposure) becomes 0x18000. Visibility alone would stop Qt's own events.
    const std::uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

bool WindowSight::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
            if (watched == window_) Listen();
            Update();
            break;
        case QEvent::Hide:
        case QEvent::WindowStateChange:
        case QEvent::Expose:
            Update();
            break;
        default:
            break;
    }
    return false;
}

bool WindowSight::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    constexpr std::uint8_t kSentFlag = 0x80;
    // The top bit marks events sent by another client: 0x8F and 0x0F both count as type 15.
    if ((event->response_type & ~kSentFlag) != XCB_VISIBILITY_NOTIFY) return false;
    const auto* visibility = reinterpret_cast<const xcb_visibility_notify_event_t*>(event);
    // The attribute is tested first because winId() would create a native window. The filter sees
    // the events of all the application's windows.
    if (!window_->testAttribute(Qt::WA_WState_Created) || visibility->window != window_->winId()) return false;
    // A partly covered window still counts as seen.
    covered_ = visibility->state == XCB_VISIBILITY_FULLY_OBSCURED;
    Update();
    return false;
}

}  // namespace zuv
