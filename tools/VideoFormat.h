#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zuv {

struct RenderOptions;

// The video files zuv-render writes, chosen by the file name's extension: H.264 in .mp4 and
// .mkv, VP9 in .webm. Lossless: H.264 on RGB at QP 0 in .mp4, FFV1 on RGB in .mkv, each of
// which decodes to the rendered bytes exactly.
enum class VideoContainer { Mp4, Mkv, Webm };

std::optional<VideoContainer> VideoFormatFor(std::string_view path);

// Why the options cannot make such a file ("" when they can); the frame size is checked too,
// since 4:2:0 video needs even sides.
std::string VideoFormatProblem(VideoContainer container, const RenderOptions& options);

}  // namespace zuv
