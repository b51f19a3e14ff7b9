#pragma once

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "Raster.h"
#include "VideoFormat.h"
#include "VideoModule.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;
struct AVFrame;

namespace zuv {

class FrameConverter;

// One video file made through FFmpeg's libraries, frame by frame, into the tool's target (an
// OutputFile there, written whole or not at all): Finish() commits it; destroyed before that,
// nothing is left. Every failure, a missing encoder included, throws OutputError naming the
// file. Built into the video module (VideoModule.h), never into the tool itself.
class VideoEncoder final : public VideoEncoding {
public:
    VideoEncoder(VideoTarget& target, const VideoSettings& settings);
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    ~VideoEncoder() override;

    void Add(const Raster& frame) override;
    void Finish() override;

private:
    // The codec context's settings for this file; sliced: FFV1 in slices.
    void Describe(const VideoSettings& settings, PictureSize picture, AVPixelFormat pixels, bool sliced);
    void Send(const AVFrame* frame);
    [[noreturn]] void Fail(const std::string& what, int error);

    // FFmpeg's parts, freed by a destructor of their own, so a constructor that fails half way
    // frees what it made.
    struct Contexts {
        Contexts() = default;
        Contexts(const Contexts&) = delete;
        Contexts& operator=(const Contexts&) = delete;
        ~Contexts();
        AVFormatContext* format = nullptr;
        AVCodecContext* codec = nullptr;
        AVPacket* packet = nullptr;
    };

    VideoTarget& target_;  // outlives the encoder: the file is closed, then removed
    Contexts contexts_;
    AVFormatContext*& format_ = contexts_.format;
    AVCodecContext*& codec_ = contexts_.codec;
    AVPacket*& packet_ = contexts_.packet;
    AVStream* stream_ = nullptr;
    std::unique_ptr<FrameConverter> converter_;
    std::int64_t frames_ = 0;
    std::string encoder_;  // FFmpeg's name of it, for messages
};

}  // namespace zuv
