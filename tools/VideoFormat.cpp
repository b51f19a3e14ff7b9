#include "VideoFormat.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <cstdint>
#include <limits>

#include "FfmpegLog.h"
#include "FileExtension.h"
#include "RenderOptions.h"

namespace zuv {

namespace {
constexpr int kMaxH264Crf = 51;

// The largest square FFmpeg's picture check (av_image_check_size) lets through: its rule is
// (width + 128) x (height + 128) below 2^28, so 16255 x 16255 fits and 16256 x 16256 does not.
constexpr std::int32_t kLargestSquare = 16255;
}  // namespace

std::optional<VideoContainer> VideoFormatFor(std::string_view path) {
    if (HasExtension(path, ".mp4")) return VideoContainer::kMp4;
    if (HasExtension(path, ".mkv")) return VideoContainer::kMkv;
    if (HasExtension(path, ".webm")) return VideoContainer::kWebm;
    return std::nullopt;
}

PictureSize EncodedSize(VideoContainer container, bool lossless, std::int32_t width, std::int32_t height) {
    if (lossless || container == VideoContainer::kWebm) return {width, height};
    return {width + width % 2, height + height % 2};
}

std::string VideoFormatProblem(VideoContainer container, const RenderOptions& options) {
    if (container == VideoContainer::kWebm && options.lossless) return "--lossless needs .mp4 or .mkv";
    if (container != VideoContainer::kWebm && options.crf && *options.crf > kMaxH264Crf) {
        return "--crf for H.264 is at most " + std::to_string(kMaxH264Crf);
    }
    const PictureSize picture = EncodedSize(container, options.lossless, options.width, options.height);
    // FFmpeg's own rule, asked of FFmpeg, so that the encoders never meet a size they refuse with
    // a bare "Invalid argument".
    FfmpegLog::Start();
    if (av_image_check_size2(static_cast<unsigned>(picture.width), static_cast<unsigned>(picture.height),
                             std::numeric_limits<std::int64_t>::max(), AV_PIX_FMT_NONE, 0, nullptr) < 0) {
        return std::to_string(options.width) + "x" + std::to_string(options.height) +
               " is larger than FFmpeg's encoders take: (width + 128) x (height + 128) must stay below "
               "268435456, e.g. " +
               std::to_string(kLargestSquare) + "x" + std::to_string(kLargestSquare);
    }
    return "";
}

}  // namespace zuv
