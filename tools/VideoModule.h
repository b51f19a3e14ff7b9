#pragma once

// zuv-render's video files are made by a module of its own, zuv-video.so, the one part of the
// tool that links FFmpeg: loaded with dlopen only when a run writes a video, so that pictures,
// streams and --version never pay for binding FFmpeg's libraries (some 50 ms a run: Debian
// links libavcodec and libavformat with BIND_NOW, and they bring 136 libraries).
//
// The module is looked for at fixed places beside the executable, never through the
// environment or the current folder: zuv-video.so in the executable's own folder (the build
// tree), then ../lib/<multiarch>/zuv/zuv-video.so from it (installed; ZUV_VIDEO_MODULE_FROM_TOOL,
// set by tools/CMakeLists.txt). Found or not, it is loaded at most
// once and never unloaded.
//
// The tool keeps the file (an OutputFile, known to the InterruptWatch): the module writes
// through a VideoTarget and never sees how the file is made whole or removed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Raster.h"
#include "VideoFormat.h"

namespace zuv {

struct VideoSettings {
    VideoContainer container = VideoContainer::kMp4;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int fps = 0;
    std::optional<int> crf;  // nothing: the encoder's default
    bool lossless = false;
    int threads = 0;  // 0: the encoder's choice
};

// The tool's side of a video file. Open makes the temporary file (called once, after the
// encoder is known to exist); Fail and Open throw OutputError naming Path().
class VideoTarget {
public:
    virtual const std::string& Path() const = 0;
    virtual void Open() = 0;
    virtual const std::string& WritePath() const = 0;  // after Open
    [[noreturn]] virtual void Fail(const std::string& reason) = 0;
    virtual void Commit() = 0;

protected:
    ~VideoTarget() = default;
};

// The module's side: frames in order, then Finish once. Every failure throws OutputError.
class VideoEncoding {
public:
    virtual ~VideoEncoding() = default;
    virtual void Add(const Raster& frame) = 0;
    virtual void Finish() = 0;
};

// The module's one exported function, by this name and type.
inline constexpr char kVideoModuleEntry[] = "zuv_open_video_encoding";
using VideoModuleEntry = VideoEncoding* (*)(VideoTarget& target, const VideoSettings& settings);
inline constexpr char kVideoModuleName[] = "zuv-video.so";

// An encoding for the target, through the module. A module that is missing or cannot load
// (FFmpeg's libraries absent) throws OutputError naming target.Path() and saying why.
std::unique_ptr<VideoEncoding> OpenVideoEncoding(VideoTarget& target, const VideoSettings& settings);

}  // namespace zuv
