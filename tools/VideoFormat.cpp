#include "VideoFormat.h"

#include "FileExtension.h"
#include "RenderOptions.h"

namespace zuv {

namespace {
constexpr int kMaxH264Crf = 51;
}  // namespace

std::optional<VideoContainer> VideoFormatFor(std::string_view path) {
    if (HasExtension(path, ".mp4")) return VideoContainer::Mp4;
    if (HasExtension(path, ".mkv")) return VideoContainer::Mkv;
    if (HasExtension(path, ".webm")) return VideoContainer::Webm;
    return std::nullopt;
}

std::string VideoFormatProblem(VideoContainer container, const RenderOptions& options) {
    if (container == VideoContainer::Webm && options.lossless) return "--lossless needs .mp4 or .mkv";
    if (container != VideoContainer::Webm && options.crf && *options.crf > kMaxH264Crf) {
        return "--crf for H.264 is at most " + std::to_string(kMaxH264Crf);
    }
    if (!options.lossless && (options.width % 2 != 0 || options.height % 2 != 0)) {
        return "a lossy video needs an even width and height (or --lossless)";
    }
    return "";
}

}  // namespace zuv
