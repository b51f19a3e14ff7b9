#include "SaverLoop.h"

#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "FpsOverlay.h"
#include "FrameImage.h"
#include "OptionValues.h"
#include "PixelView.h"
#include "Renderer.h"
#include "SaverError.h"

namespace zuv {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kMaxBehind = 5;  // frames the schedule may lag before it gives them up
// How long the last of -frames frames stays. A test reads it in well under a second; bounded,
// and not stretched by exposures, because on a root window nothing else would end the hold and
// on a busy screen the exposures never stop.
constexpr std::chrono::seconds kHoldFor{10};

enum class Outcome { kGoOn, kEnd };

class Loop {
public:
    Loop(const SaverOptions& options, SaverWindow& window, AnimationSequence& animation)
        : options_(options),
          window_(window),
          animation_(animation),
          image_(window.Connection(), window.Window(), window.Depth(), !options.noShm),
          delay_(std::chrono::microseconds(options.delay)) {}

    int Run() {
        xcb_connection_t* connection = window_.Connection();
        image_.Resize(window_.Width(), window_.Height());
        Clock::time_point due = Clock::now();
        while (true) {
            // Sending may read what the server sent meanwhile: flushed before the events are
            // taken, nothing waits unseen in the connection's queue while we sleep.
            xcb_flush(connection);
            if (HandleEvents() == Outcome::kEnd) return 0;
            if (xcb_connection_has_error(connection)) throw SaverError("lost the connection to the X server", 1);
            image_.Poll();
            if (image_.Width() != window_.Width() || image_.Height() != window_.Height()) {
                image_.Resize(window_.Width(), window_.Height());
                if (ready_) {
                    Draw(readyState_);  // again, at the new size
                } else if (Holding() && shown_) {
                    Draw(lastState_);
                    PutReady();
                }
                continue;
            }
            // The next frame is drawn as soon as a buffer is free, so that when its time comes
            // only the put is left: a wake-up late on a busy machine then costs no frame.
            const bool more = !options_.frames || drawn_ < *options_.frames;
            if (!ready_ && more && image_.Free()) {
                animation_.Next([this](const PatternState& state) { Draw(state); });
                ++drawn_;
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (ready_ && now >= due) {
                PutReady();
                ++frames_;
                if (Holding()) heldSince_ = now;
                due += delay_;
                // A frame or two late on a busy machine are made up at once; a longer stall
                // starts the schedule again from here rather than racing through it.
                if (now - due > kMaxBehind * delay_) due = now;
                continue;
            }
            if (exposed_ && image_.PutLast()) {
                exposed_ = false;
                continue;
            }
            const Clock::time_point holdEnd = heldSince_ + kHoldFor;
            if (Holding() && now >= holdEnd) return 0;
            // A drawn frame waits for its time, a held one for its end; otherwise a buffer to
            // come back, or events.
            Wait(ready_ ? &due : Holding() ? &holdEnd : nullptr);
        }
    }

private:
    bool Holding() const { return options_.frames && frames_ >= *options_.frames; }

    // Draws into the free buffer, which Free() has just found there.
    void Draw(const PatternState& state) {
        const FrameImage::Buffer* buffer = image_.Free();
        if (!buffer) return;
        // The engine writes B, G, R, 0xFF straight into the image the server reads.
        renderer_.RenderFrame(
            PixelView{buffer->data, buffer->width, buffer->height, buffer->stride, PixelLayout::kBgrx32}, state);
        if (options_.fps) fps_.Draw(buffer->data, buffer->width, buffer->height, buffer->stride);
        readyState_ = state;
        ready_ = true;
    }

    void PutReady() {
        image_.Put();
        if (options_.fps) fps_.Count(std::chrono::duration<double>(Clock::now().time_since_epoch()).count());
        lastState_ = readyState_;
        ready_ = false;
        shown_ = true;
    }

    Outcome HandleEvents() {
        xcb_connection_t* connection = window_.Connection();
        while (xcb_generic_event_t* raw = xcb_poll_for_event(connection)) {
            const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(raw, &std::free);
            if (Handle(*event) == Outcome::kEnd) return Outcome::kEnd;
        }
        return Outcome::kGoOn;
    }

    Outcome Handle(const xcb_generic_event_t& event) {
        if (image_.Done(event)) return Outcome::kGoOn;
        switch (event.response_type & 0x7f) {
            case 0: {
                // An error about our window: it went before we heard so.
                const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
                if (error.error_code == XCB_WINDOW || error.error_code == XCB_DRAWABLE) return Outcome::kEnd;
                return Outcome::kGoOn;
            }
            case XCB_CONFIGURE_NOTIFY: {
                const auto& configure = reinterpret_cast<const xcb_configure_notify_event_t&>(event);
                if (configure.window == window_.Window()) window_.SetSize(configure.width, configure.height);
                return Outcome::kGoOn;
            }
            case XCB_DESTROY_NOTIFY: {
                const auto& destroy = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
                return destroy.window == window_.Window() ? Outcome::kEnd : Outcome::kGoOn;
            }
            case XCB_EXPOSE:
                exposed_ = true;
                return Outcome::kGoOn;
            case XCB_CLIENT_MESSAGE:
                return window_.IsCloseRequest(reinterpret_cast<const xcb_client_message_event_t&>(event))
                           ? Outcome::kEnd
                           : Outcome::kGoOn;
            default:
                return Outcome::kGoOn;
        }
    }

    void Wait(const Clock::time_point* due) {
        pollfd descriptor{xcb_get_file_descriptor(window_.Connection()), POLLIN, 0};
        if (!due) {
            ppoll(&descriptor, 1, nullptr, nullptr);
            return;
        }
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(*due - Clock::now()).count();
        constexpr long long kPerSecond = 1'000'000'000;
        const long long nanoseconds = left > 0 ? left : 0;
        const timespec timeout{static_cast<std::time_t>(nanoseconds / kPerSecond),
                               static_cast<long>(nanoseconds % kPerSecond)};
        ppoll(&descriptor, 1, &timeout, nullptr);
    }

    const SaverOptions& options_;
    SaverWindow& window_;
    AnimationSequence& animation_;
    FrameImage image_;
    Renderer renderer_;
    FpsOverlay fps_;
    Clock::duration delay_;
    long long drawn_ = 0;      // ticks run
    long long frames_ = 0;     // frames put
    PatternState readyState_;  // the frame drawn and not yet put, while ready_
    bool ready_ = false;
    PatternState lastState_;
    bool shown_ = false;
    bool exposed_ = false;
    Clock::time_point heldSince_;  // when the last of -frames frames was put
};

}  // namespace

int RunSaver(const SaverOptions& options, SaverWindow& window, AnimationSequence& animation) {
    Loop loop(options, window, animation);
    return loop.Run();
}

}  // namespace zuv
