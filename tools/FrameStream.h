#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Raster.h"
#include "RenderOptions.h"

namespace zuv {

// Frames on standard output, for a player or another program: a PPM stream (one binary PPM
// after another, what FFmpeg's image2pipe and mpv read) or YUV4MPEG2 at 4:4:4 (BT.601, limited
// range, as its readers assume). A reader that has gone away (EPIPE; SIGPIPE is ignored) is the
// stream's end, not a failure.
//
// A frame goes out in bands of rows of about kBandBytes, each converted into a buffer that stays
// in the processor's cache and written at once: the kernel then copies into the pipe from the
// cache, not from a frame-sized buffer in memory (into cat at 3840 x 2160 on 2 cores: 47-71
// frames/s a frame a write, 82-116 in bands of 128 KiB; docs/video-export.md).
class FrameStream {
public:
    static constexpr std::size_t kBandBytes = std::size_t{128} << 10;

    FrameStream(StreamFormat format, std::int32_t width, std::int32_t height, int fps, std::FILE* out = stdout);
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;
    ~FrameStream();

    // False once the reader has gone. Other write errors throw OutputError.
    bool Add(const Raster& frame);
    bool Finish();
    // Whether standard output is a pipe (or a FIFO).
    bool IntoPipe() const { return intoPipe_; }

private:
    bool Check(bool written);
    bool Write(const std::uint8_t* bytes, std::size_t size);
    bool AddPpm(const Raster& frame);
    bool AddY4m(const Raster& frame);

    StreamFormat format_;
    std::FILE* out_;
    int fd_ = -1;  // out_'s descriptor, written directly once out_ is flushed
    bool intoPipe_ = false;
    std::vector<std::uint8_t> band_;  // one band as written, kept from frame to frame
};

}  // namespace zuv
