#include "FrameConverter.h"

#include <cstring>
#include <new>

extern "C" {
#include <libswscale/swscale.h>
}

namespace zuv {

namespace {
constexpr int kFrameAlignment = 32;
}  // namespace

FrameConverter::FrameConverter(std::int32_t width, std::int32_t height, AVPixelFormat format) {
    frame_ = av_frame_alloc();
    if (frame_ == nullptr) throw std::bad_alloc();
    frame_->format = format;
    frame_->width = width;
    frame_->height = height;
    if (av_frame_get_buffer(frame_, kFrameAlignment) < 0) {
        av_frame_free(&frame_);
        throw std::bad_alloc();
    }
    if (format != AV_PIX_FMT_BGR24) {
        // The flags ffmpeg's own conversion uses, so a video made here matches one made there.
        scaler_ = sws_getContext(width, height, AV_PIX_FMT_BGR24, width, height, format,
                                 SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (scaler_ == nullptr) {
            av_frame_free(&frame_);
            throw std::bad_alloc();
        }
    }
}

FrameConverter::~FrameConverter() {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
}

AVFrame* FrameConverter::Convert(const Raster& raster) {
    // The encoder may still hold the last picture's buffers (reference counted): take new ones.
    if (av_frame_make_writable(frame_) < 0) throw std::bad_alloc();
    if (scaler_ == nullptr) {
        const std::size_t rowBytes = static_cast<std::size_t>(raster.Width()) * 3;
        for (std::int32_t y = 0; y < raster.Height(); ++y) {
            std::memcpy(frame_->data[0] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[0], raster.Row(y),
                        rowBytes);
        }
    } else {
        const std::uint8_t* source[] = {raster.Data()};
        const int sourceStride[] = {static_cast<int>(raster.Stride())};
        sws_scale(scaler_, source, sourceStride, 0, raster.Height(), frame_->data, frame_->linesize);
    }
    return frame_;
}

}  // namespace zuv
