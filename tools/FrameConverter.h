#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include "Raster.h"

struct SwsContext;

namespace zuv {

// Turns the renderer's BGR rows into an FFmpeg picture of another pixel format, for an encoder
// or a YUV stream. BGR24 itself is a plain copy, so a lossless RGB encoder gets the rendered
// bytes untouched.
class FrameConverter {
public:
    FrameConverter(std::int32_t width, std::int32_t height, AVPixelFormat format);
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    ~FrameConverter();

    // The converted picture, valid until the next Convert. Throws std::bad_alloc.
    AVFrame* Convert(const Raster& raster);

private:
    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;  // none for BGR24
};

}  // namespace zuv
