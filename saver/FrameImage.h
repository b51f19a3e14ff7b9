#pragma once

#include <xcb/xcb.h>
#include <xcb/shm.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zuv {

// Two images of the window's size, 32 bits a pixel (B, G, R, X), each drawn whole and put to
// the window in one go. In MIT-SHM segments when the server shares memory with us: the server
// copies from our memory, and a buffer is ours again when its completion event comes. Else
// (a remote display, no extension, or asked for) plain PutImage in bands the request size
// allows, and a round trip marks the buffer as sent.
class FrameImage {
public:
    struct Buffer {
        std::uint8_t* data = nullptr;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::size_t stride = 0;
    };

    FrameImage(xcb_connection_t* connection, xcb_window_t window, std::uint8_t depth, bool allowShm);
    ~FrameImage();
    FrameImage(const FrameImage&) = delete;
    FrameImage& operator=(const FrameImage&) = delete;

    // Waits for both buffers and makes them anew for the size, in plain memory from then on
    // when no shared segment of that size can be had. Throws SaverError when no memory can.
    void Resize(std::int32_t width, std::int32_t height);
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }

    // The buffer to draw next, nullptr while both are with the server.
    const Buffer* Free();
    // Puts the buffer Free() gave to the window; it is the server's until Done.
    void Put();
    // Puts the last buffer put again (an exposure while no frame comes); false while that
    // buffer is still with the server, so the caller tries again once it is back.
    bool PutLast();
    // Gives back a buffer on its completion event; false for an event of someone else's.
    bool Done(const xcb_generic_event_t& event);
    // A round trip for the plain buffers; called once a loop.
    void Poll();

private:
    struct Slot {
        Buffer buffer;
        bool busy = false;
        int shmId = -1;
        xcb_shm_seg_t segment = 0;
        std::vector<std::uint8_t> plain;
        unsigned int sequence = 0;  // the plain buffer's round trip
    };

    bool TryShm();
    void Release(Slot& slot);
    void Map(Slot& slot);  // the slot's memory, plain or a shared segment
    void Allocate();       // every slot's memory, and the segments attached
    void Send(const Slot& slot);
    void WaitAll();

    xcb_connection_t* connection_;
    xcb_window_t window_;
    std::uint8_t depth_;
    xcb_gcontext_t gc_ = 0;
    bool shm_ = false;
    std::uint8_t completionEvent_ = 0;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
    std::array<Slot, 2> slots_;
    int next_ = 0;
    int last_ = -1;
};

}  // namespace zuv
