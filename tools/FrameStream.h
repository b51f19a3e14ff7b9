#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "Raster.h"
#include "RenderOptions.h"

namespace zuv {

// Frames on standard output, for a player or another program: a PPM stream (one binary PPM
// after another, what FFmpeg's image2pipe and mpv read) or YUV4MPEG2 at 4:4:4 (BT.601, limited
// range, as its readers assume). Each frame goes out in one write. A reader that has gone away
// (EPIPE; SIGPIPE is ignored) is the stream's end, not a failure.
class FrameStream {
public:
    FrameStream(StreamFormat format, std::int32_t width, std::int32_t height, int fps, std::FILE* out = stdout);
    FrameStream(const FrameStream&) = delete;
    FrameStream& operator=(const FrameStream&) = delete;
    ~FrameStream();

    // False once the reader has gone. Other write errors throw OutputError.
    bool Add(const Raster& frame);
    bool Finish();

private:
    bool Check(bool written);
    void Y4mBytes(const Raster& frame);

    StreamFormat format_;
    std::FILE* out_;
    std::vector<std::uint8_t> bytes_;  // the frame as written, kept from frame to frame
};

}  // namespace zuv
