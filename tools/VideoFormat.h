#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zuv {

struct RenderOptions;

// The video files zuv-render writes, chosen by the file name's extension: H.264 in .mp4 and
// .mkv, VP9 in .webm. Lossless: H.264 on RGB at QP 0 in .mp4, FFV1 on RGB in .mkv, each of
// which decodes to the rendered bytes exactly.
enum class VideoContainer { kMp4, kMkv, kWebm };

std::optional<VideoContainer> VideoFormatFor(std::string_view path);

// The picture an encoder is given for frames of width x height. H.264 at 4:2:0 takes even sides
// only (its cropping counts in pairs of pixels), so an odd side gets one more column or row, a
// copy of the last: nothing of the frame is cut. VP9 and the RGB codecs take any size.
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};
inline PictureSize EncodedSize(VideoContainer container, bool lossless, std::int32_t width, std::int32_t height) {
    if (lossless || container == VideoContainer::kWebm) return {width, height};
    return {width + width % 2, height + height % 2};
}

// Why the options cannot make such a file ("" when they can), checked before anything is
// rendered: the options' fit to the codec and the frame size FFmpeg takes.
std::string VideoFormatProblem(VideoContainer container, const RenderOptions& options);

}  // namespace zuv
