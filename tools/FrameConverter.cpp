/*
 * Keeps one AVFrame and refills it from each raster. The constructor settles the path once: an
 * empty padded_ means the raster is read directly, and a null scaler_ means its bytes are copied
 * as they are. Convert first makes the frame writable, then gets its source rows from Padded, and
 * last copies or scales them. The frame it returns still belongs to the converter, so the caller
 * must not free it.
 */
#include "FrameConverter.h"

#include <algorithm>
#include <cstring>
#include <new>

extern "C" {
#include <libswscale/swscale.h>
}

namespace zuv {

namespace {

constexpr int kFrameAlignment = 32;
constexpr std::size_t kBytesPerPixel = 3;
constexpr int kUnitFixed16 = 1 << 16;  // brightness 0, contrast and saturation 1 in swscale's 16.16

}  // namespace

FrameConverter::FrameConverter(std::int32_t width, std::int32_t height, AVPixelFormat format, PictureSize picture) {
    frame_ = av_frame_alloc();
    if (frame_ == nullptr) throw std::bad_alloc();
    frame_->format = format;
    frame_->width = picture.width;
    frame_->height = picture.height;
    if (av_frame_get_buffer(frame_, kFrameAlignment) < 0) {
        // The destructor does not run when a constructor throws, so the frame has to be freed by
        // hand before this throw.
        av_frame_free(&frame_);
        throw std::bad_alloc();
    }
    if (picture.width != width || picture.height != height) {
        padded_.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
                       kBytesPerPixel);
    }
    // Leaves scaler_ null, which Convert takes as the sign for a plain copy.
    if (format == AV_PIX_FMT_BGR24) return;
    // Accurate rounding: without it swscale takes a shortcut for BGR24 to 4:2:0 that keeps
    // BT.601 whatever is asked and loses chroma (V-plane PSNR 23.5 dB against 28.7 through
    // ffmpeg's own conversion, CRF 23, 320 x 240).
    scaler_ = sws_getContext(picture.width, picture.height, AV_PIX_FMT_BGR24, picture.width, picture.height, format,
                             SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        av_frame_free(&frame_);
        throw std::bad_alloc();
    }
    const int* coefficients = sws_getCoefficients(SWS_CS_ITU709);
    // From full-range RGB to limited-range Y'CbCr; an RGB target ignores the matrix.
    sws_setColorspaceDetails(scaler_, coefficients, 1, coefficients, 0, 0, kUnitFixed16, kUnitFixed16);
}

FrameConverter::~FrameConverter() {
    sws_freeContext(scaler_);
    av_frame_free(&frame_);
}

const std::uint8_t* FrameConverter::Padded(const Raster& raster) {
    if (padded_.empty()) return raster.Data();
    // The raster's whole row is copied into a picture row, so it must not be wider than the
    // picture.
    const auto frameRow = static_cast<std::size_t>(raster.Width()) * kBytesPerPixel;
    const auto pictureRow = static_cast<std::size_t>(frame_->width) * kBytesPerPixel;
    for (std::int32_t y = 0; y < frame_->height; ++y) {
        std::uint8_t* row = padded_.data() + static_cast<std::size_t>(y) * pictureRow;
        // Rows past the raster's end repeat its last one: with 5 rows in a picture of 6, y = 5
        // reads row 4.
        std::memcpy(row, raster.Row(std::min(y, raster.Height() - 1)), frameRow);
        // Each added pixel copies the row's last real one: with 5 pixels in a picture 6 wide,
        // bytes 12 to 14 go to bytes 15 to 17.
        for (std::size_t x = frameRow; x < pictureRow; x += kBytesPerPixel) {
            std::memcpy(row + x, row + frameRow - kBytesPerPixel, kBytesPerPixel);
        }
    }
    return padded_.data();
}

AVFrame* FrameConverter::Convert(const Raster& raster) {
    // The encoder may still hold the last picture's buffers (reference counted): take new ones.
    if (av_frame_make_writable(frame_) < 0) throw std::bad_alloc();
    const std::uint8_t* source = Padded(raster);
    // Padded rows lie close together, while the raster's own rows may have a wider stride.
    const int sourceStride =
        padded_.empty() ? static_cast<int>(raster.Stride()) : frame_->width * static_cast<int>(kBytesPerPixel);
    if (scaler_ == nullptr) {
        const std::size_t rowBytes = static_cast<std::size_t>(frame_->width) * kBytesPerPixel;
        for (std::int32_t y = 0; y < frame_->height; ++y) {
            // The frame's linesize may exceed rowBytes because of alignment, so the picture cannot
            // be copied as one block.
            std::memcpy(frame_->data[0] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[0],
                        source + static_cast<std::ptrdiff_t>(y) * sourceStride, rowBytes);
        }
    } else {
        const std::uint8_t* sources[] = {source};
        const int strides[] = {sourceStride};
        sws_scale(scaler_, sources, strides, 0, frame_->height, frame_->data, frame_->linesize);
    }
    return frame_;
}

}  // namespace zuv
