// The video module (tools/VideoModule.h): FFmpeg is loaded for a video and for nothing else,
// and a tool without its module still makes pictures and streams.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "RenderOptions.h"
#include "ToolProcess.h"
#include "VideoFormat.h"

namespace zuv {
namespace {

namespace fs = std::filesystem;

class VideoModuleTest : public ToolTest {};

// The dynamic loader's own record (LD_DEBUG=files) of every library the run opened.
TEST_F(VideoModuleTest, OnlyAVideoLoadsFfmpeg) {
    struct Case {
        std::vector<std::string> args;
        bool loadsFfmpeg;
    };
    const Case cases[] = {
        {{"--version"}, false},
        {{"still", "--size", "8x8", "-o", Out("p.png")}, false},
        {{"frames", "--size", "8x8", "--count", "2", "-o", Out("f%d.ppm")}, false},
        {{"frames", "--size", "8x8", "--count", "2", "-o", "-"}, false},
        {{"frames", "--size", "8x8", "--count", "2", "-o", Out("v.mkv"), "--lossless"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ToolLaunch launch = Launch(c.args);
        launch.environment = {{"LD_DEBUG", "files"}};
        const ToolRun run = Run(launch);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("libavcodec") != std::string::npos, c.loadsFfmpeg);
        EXPECT_EQ(run.err.find("zuv-video.so") != std::string::npos, c.loadsFfmpeg);
    }
}

// The tool copied alone into a folder: no module beside it nor where it is installed.
TEST_F(VideoModuleTest, WithoutItsModuleAVideoIsRefusedAndPicturesStillWork) {
    const fs::path tool = dir_ / "bin" / "zuv-render";
    fs::create_directory(dir_ / "bin");
    fs::copy_file(ZUV_RENDER_PATH, tool);
    std::ofstream(Out("v.mp4")) << "old";

    const ToolRun video = Run(Launch({"frames", "--size", "8x8", "--count", "3", "-o", Out("v.mp4")}), tool);
    EXPECT_EQ(video.status, 1);  // as for any file that cannot be written
    EXPECT_EQ(video.err, "zuv-render: cannot write '" + Out("v.mp4") +
                             "': videos need zuv-render's video module zuv-video.so, not found in " +
                             (dir_ / "bin").string() + " or " + (dir_ / "bin" / ZUV_VIDEO_MODULE_FROM_TOOL).string() +
                             "\n");
    EXPECT_EQ(ReadFileText(Out("v.mp4")), "old");
    EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});

    const ToolRun picture = Run(Launch({"still", "--size", "8x8", "-o", Out("p.png")}), tool);
    EXPECT_EQ(picture.status, 0) << picture.err;
    EXPECT_TRUE(fs::exists(Out("p.png")));
    const ToolRun stream = Run(Launch({"frames", "--size", "8x8", "--count", "2", "-o", "-"}), tool);
    EXPECT_EQ(stream.status, 0) << stream.err;
    EXPECT_EQ(stream.out.size(), 2 * (std::string("P6\n8 8\n255\n").size() + 8 * 8 * 3));
}

// A module that is there but cannot load (here: not a library at all) is named with the
// loader's reason.
TEST_F(VideoModuleTest, AModuleThatCannotLoadIsReported) {
    const fs::path tool = dir_ / "bin" / "zuv-render";
    const fs::path module = dir_ / "bin" / ZUV_VIDEO_MODULE_FROM_TOOL / "zuv-video.so";
    fs::create_directories(module.parent_path());
    fs::copy_file(ZUV_RENDER_PATH, tool);
    std::ofstream(module) << "not a library";

    const ToolRun video = Run(Launch({"frames", "--size", "8x8", "--count", "3", "-o", Out("v.webm")}), tool);
    EXPECT_EQ(video.status, 1);
    const std::string said = "zuv-render: cannot write '" + Out("v.webm") +
                             "': videos need zuv-render's video module, which did not load (" + module.string() + ": ";
    EXPECT_TRUE(video.err.starts_with(said)) << video.err;
    EXPECT_FALSE(fs::exists(Out("v.webm")));
}

// The size rule, written out so that reading a command line needs no FFmpeg, against FFmpeg's
// own check on each side of its bound.
TEST(VideoFormat, RefusesExactlyTheSizesFfmpegRefuses) {
    const auto ffmpegTakes = [](std::int64_t width, std::int64_t height) {
        return av_image_check_size2(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                    std::numeric_limits<std::int64_t>::max(), AV_PIX_FMT_NONE, 0, nullptr) >= 0;
    };
    av_log_set_level(AV_LOG_QUIET);  // its refusals are expected here
    constexpr std::int64_t kLimit = std::int64_t{1} << 28;
    for (const std::int64_t width : {1, 2, 127, 128, 1000, 16255, 16256, 65535, 1000000, 2080800}) {
        // The tallest picture FFmpeg takes at this width, and one row more.
        const std::int64_t tallest = (kLimit - 1) / (width + 128) - 128;
        for (const std::int64_t height : {tallest, tallest + 1}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            if (height < 1) continue;
            RenderOptions options;
            options.width = static_cast<std::int32_t>(width);
            options.height = static_cast<std::int32_t>(height);
            EXPECT_EQ(VideoFormatProblem(VideoContainer::kWebm, options).empty(), ffmpegTakes(width, height));
        }
    }
}

}  // namespace
}  // namespace zuv
