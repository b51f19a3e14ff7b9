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

// The matrix that turns the engine's RGB into Y'CbCr, both at limited (studio) range.
enum class YuvMatrix { Bt601, Bt709 };

// Turns the renderer's BGR rows into an FFmpeg picture of another pixel format, for an encoder
// or a YUV stream, through libswscale at its accurate rounding. BGR24 itself is a plain copy,
// so a lossless RGB encoder gets the rendered bytes untouched. A picture larger than the frame
// (an odd side made even) repeats the frame's last column and row.
class FrameConverter {
public:
    FrameConverter(std::int32_t width, std::int32_t height, AVPixelFormat format,
                   YuvMatrix matrix = YuvMatrix::Bt601, PictureSize picture = {});
    FrameConverter(const FrameConverter&) = delete;
    FrameConverter& operator=(const FrameConverter&) = delete;
    ~FrameConverter();

    // The converted picture, valid until the next Convert. Throws std::bad_alloc.
    AVFrame* Convert(const Raster& raster);

private:
    // The frame with its last column and row repeated out to the picture's size.
    const std::uint8_t* Padded(const Raster& raster);

    AVFrame* frame_ = nullptr;
    SwsContext* scaler_ = nullptr;  // none for BGR24
    std::vector<std::uint8_t> padded_;  // BGR at the picture's size; empty when it is the frame's
};

}  // namespace zuv
