#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "Raster.h"
#include "VideoFormat.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;
struct AVFrame;

namespace zuv {

class FrameConverter;
class OutputFile;

struct VideoSettings {
    VideoContainer container = VideoContainer::kMp4;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int fps = 0;
    std::optional<int> crf;  // nothing: the encoder's default
    bool lossless = false;
    int threads = 0;  // 0: the encoder's choice
};

// One video file made through FFmpeg's libraries, frame by frame, written whole or not at all
// (an OutputFile): Finish() renames it into place; destroyed before that, nothing is left.
// Every failure, a missing encoder included, throws OutputError naming the file.
class VideoEncoder {
public:
    VideoEncoder(const std::string& path, const VideoSettings& settings);
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;
    ~VideoEncoder();

    void Add(const Raster& frame);
    void Finish();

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

    std::unique_ptr<OutputFile> output_;  // outlives the contexts: the file is closed, then removed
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
