#include "VideoFormat.h"

#include <cstdint>

#include "FileExtension.h"
#include "RenderOptions.h"

namespace zuv {

namespace {
constexpr int kMaxH264Crf = 51;

// FFmpeg's picture check (av_image_check_size2, which every encoder and swscale apply) takes
// (width + 128) x (height + 128) below 2^28: 16255 x 16255 fits, 16256 x 16256 does not. It is
// written out here rather than asked of FFmpeg, so that reading the command line needs no FFmpeg
// (the video module is loaded only to encode); a test holds it to FFmpeg's own answers.
constexpr std::int64_t kPictureMargin = 128;
constexpr std::int64_t kPictureLimit = std::int64_t{1} << 28;
constexpr std::int32_t kLargestSquare = 16255;

bool FfmpegTakes(PictureSize picture) {
    return picture.width > 0 && picture.height > 0 &&
           (picture.width + kPictureMargin) * (picture.height + kPictureMargin) < kPictureLimit;
}
}  // namespace

std::optional<VideoContainer> VideoFormatFor(std::string_view path) {
    if (HasExtension(path, ".mp4")) return VideoContainer::kMp4;
    if (HasExtension(path, ".mkv")) return VideoContainer::kMkv;
    if (HasExtension(path, ".webm")) return VideoContainer::kWebm;
    return std::nullopt;
}

std::string VideoFormatProblem(VideoContainer container, const RenderOptions& options) {
    if (container == VideoContainer::kWebm && options.lossless) return "--lossless needs .mp4 or .mkv";
    if (container != VideoContainer::kWebm && options.crf && *options.crf > kMaxH264Crf) {
        return "--crf for H.264 is at most " + std::to_string(kMaxH264Crf);
    }
    const PictureSize picture = EncodedSize(container, options.lossless, options.width, options.height);
    // So that the encoders never meet a size they refuse with a bare "Invalid argument".
    if (!FfmpegTakes(picture)) {
        return std::to_string(options.width) + "x" + std::to_string(options.height) +
               " is larger than FFmpeg's encoders take: (width + 128) x (height + 128) must stay below "
               "268435456, e.g. " +
               std::to_string(kLargestSquare) + "x" + std::to_string(kLargestSquare);
    }
    return "";
}

}  // namespace zuv
