#include "FrameImage.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>

#include "SaverError.h"
#include "StopSignals.h"

namespace zuv {

namespace {

constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kPutImageHeader = 24;  // with the big-requests length field
constexpr std::size_t kRequestUnit = 4;

}  // namespace

FrameImage::FrameImage(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth, bool allowShm)
    : connection_(connection), window_(window), depth_(depth) {
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window_, 0, nullptr);
    shm_ = allowShm && TryShm();
}

FrameImage::~FrameImage() {
    if (!xcb_connection_has_error(connection_)) WaitAll();
    for (Slot& slot : slots_) Release(slot);
    xcb_free_gc(connection_, gc_);
    xcb_flush(connection_);
}

bool FrameImage::TryShm() {
    // Asked for (prefetched) as the connection opened, so the reply is normally here already.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (!extension || !extension->present) return false;
    completionEvent_ = static_cast<std::uint8_t>(extension->first_event + XCB_SHM_COMPLETION);
    // A server on another machine refuses to attach our segments: Resize then goes on in plain
    // memory, which a trial segment beforehand would only have found out one round trip sooner.
    return true;
}

void FrameImage::Map(Slot& slot) {
    Buffer& buffer = slot.buffer;
    buffer.stride = static_cast<std::size_t>(buffer.width) * kBytesPerPixel;
    const std::size_t bytes = std::max<std::size_t>(buffer.stride * static_cast<std::size_t>(buffer.height), 1);
    if (!shm_) {
        try {
            slot.plain.assign(bytes, 0);
        } catch (const std::bad_alloc&) {
            throw SaverError(
                "out of memory for a frame of " + std::to_string(buffer.width) + "x" + std::to_string(buffer.height),
                1);
        }
        buffer.data = slot.plain.data();
        return;
    }
    // Marked for removal before anyone waits on the server, so the segment goes with the last
    // process that holds it whenever we end, a signal or a kill included (Linux lets the server
    // attach a segment so marked).
    const HeldStop held;
    slot.shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (slot.shmId < 0) throw SaverError("no shared memory segment of " + std::to_string(bytes) + " bytes", 1);
    void* address = shmat(slot.shmId, nullptr, 0);
    shmctl(slot.shmId, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) {
        slot.shmId = -1;
        throw SaverError("cannot map a shared memory segment", 1);
    }
    buffer.data = static_cast<std::uint8_t*>(address);
}

void FrameImage::Allocate() {
    for (Slot& slot : slots_) Map(slot);
    if (!shm_) return;
    // Both attachments are sent before either answer is awaited: one round trip, not two.
    std::array<xcb_void_cookie_t, 2> attached{};
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        slots_[i].segment = xcb_generate_id(connection_);
        attached[i] =
            xcb_shm_attach_checked(connection_, slots_[i].segment, static_cast<std::uint32_t>(slots_[i].shmId), 0);
    }
    bool refused = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, attached[i])) {
            std::free(error);
            slots_[i].segment = 0;
            refused = true;
        }
    }
    if (refused) throw SaverError("the X server does not attach our shared memory", 1);
}

void FrameImage::Release(Slot& slot) {
    if (slot.segment) xcb_shm_detach(connection_, slot.segment);
    if (slot.shmId >= 0) shmdt(slot.buffer.data);
    slot.segment = 0;
    slot.shmId = -1;
    slot.plain = {};
    slot.buffer.data = nullptr;
    slot.busy = false;
}

void FrameImage::WaitAll() {
    // The server copies a shared image while it handles the request, so once a later reply is
    // here every buffer is ours again. No completion is awaited: none comes for a window gone.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    for (Slot& slot : slots_) slot.busy = false;
}

void FrameImage::Resize(std::int32_t width, std::int32_t height) {
    // The first call finds nothing with the server and saves the round trip.
    if (std::any_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.busy; })) WaitAll();
    last_ = -1;
    for (Slot& slot : slots_) {
        Release(slot);
        slot.buffer.width = width;
        slot.buffer.height = height;
    }
    width_ = width;
    height_ = height;
    try {
        Allocate();
    } catch (const SaverError&) {
        if (!shm_) throw;
        // Past the system's shared memory limits, or a server that cannot reach our memory:
        // on through the connection.
        for (Slot& slot : slots_) Release(slot);
        shm_ = false;
        Allocate();
    }
}

const FrameImage::Buffer* FrameImage::Free() {
    Slot& slot = slots_[static_cast<std::size_t>(next_)];
    return slot.busy ? nullptr : &slot.buffer;
}

void FrameImage::Put() {
    Slot& slot = slots_[static_cast<std::size_t>(next_)];
    Send(slot);
    slot.busy = true;
    if (!shm_) slot.sequence = xcb_get_input_focus(connection_).sequence;
    last_ = next_;
    next_ = 1 - next_;
}

bool FrameImage::PutLast() {
    if (last_ < 0) return true;
    Slot& slot = slots_[static_cast<std::size_t>(last_)];
    if (slot.busy) return false;
    Send(slot);
    slot.busy = true;
    if (!shm_) slot.sequence = xcb_get_input_focus(connection_).sequence;
    return true;
}

void FrameImage::Send(const Slot& slot) {
    const Buffer& buffer = slot.buffer;
    if (buffer.width <= 0 || buffer.height <= 0) return;
    const auto width = static_cast<std::uint16_t>(buffer.width);
    if (shm_) {
        xcb_shm_put_image(connection_, window_, gc_, width, static_cast<std::uint16_t>(buffer.height), 0, 0, width,
                          static_cast<std::uint16_t>(buffer.height), 0, 0, depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 1,
                          slot.segment, 0);
        return;
    }
    const std::size_t maxBytes = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * kRequestUnit;
    const auto band = static_cast<std::int32_t>(std::max<std::size_t>((maxBytes - kPutImageHeader) / buffer.stride, 1));
    for (std::int32_t y = 0; y < buffer.height; y += band) {
        const std::int32_t rows = std::min(band, buffer.height - y);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, width, static_cast<std::uint16_t>(rows), 0,
                      static_cast<std::int16_t>(y), 0, depth_,
                      static_cast<std::uint32_t>(buffer.stride * static_cast<std::size_t>(rows)),
                      buffer.data + buffer.stride * static_cast<std::size_t>(y));
    }
}

bool FrameImage::Done(const xcb_generic_event_t& event) {
    if (!shm_ || (event.response_type & 0x7f) != completionEvent_) return false;
    const auto& completion = reinterpret_cast<const xcb_shm_completion_event_t&>(event);
    for (Slot& slot : slots_) {
        if (slot.segment == completion.shmseg) slot.busy = false;
    }
    return true;
}

void FrameImage::Poll() {
    if (shm_) return;
    for (Slot& slot : slots_) {
        if (!slot.busy) continue;
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        if (xcb_poll_for_reply(connection_, slot.sequence, &reply, &error)) {
            std::free(reply);
            std::free(error);
            slot.busy = false;
        }
    }
}

}  // namespace zuv
