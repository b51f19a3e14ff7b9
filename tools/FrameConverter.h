#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "Raster.h"
#include "VideoFormat.h"

struct SwsContext;

namespace zuv {

// Turns the renderer's BGR rows into an FFmpeg picture of an encoder's pixel format, through
// libswscale at its accurate rounding; Y'CbCr by the BT.709 matrix at limited range. BGR24 itself is a plain copy,
// so a lossless RGB encoder gets the rendered bytes untouched. A picture larger than the frame
// (an odd side made even) repeats the frame's last column and row.
class FrameConverter {
public:
    FrameConverter(std::int32_t width, std::int32_t height, AVPixelFormat format, PictureSize picture);
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    ~FrameConverter();

    // The converted picture, valid until the next Convert. Throws std::bad_alloc.
    AVFrame* Convert(const Raster& raster);

private:
    // The frame with its last column and row repeated out to the picture's size.
    const std::uint8_t* Padded(const Raster& raster);

    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;      // none for BGR24
    std::vector<std::uint8_t> padded_;  // BGR at the picture's size; empty when it is the frame's
};

}  // namespace zuv
