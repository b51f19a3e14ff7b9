// Runs the built zuv-render and compares its files with the engine's pictures made here.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../settings/TempDir.h"
#include "EngineFrames.h"
#include "LoadMultiplier.h"
#include "Raster.h"
#include "ReferenceRenderer.h"

namespace zuv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives empty Bytes rather than an exception, so a picture the tool
// failed to write shows up as a mismatch in the comparison.
Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
    const Bytes bytes = ReadAll(path);
    return {bytes.begin(), bytes.end()};
}

// The PPM built here independently of the tool's writer: header, then RGB from the BGR rows.
Bytes ExpectedPpm(const Raster& raster) {
    const std::string header =
        "P6\n" + std::to_string(raster.Width()) + " " + std::to_string(raster.Height()) + "\n255\n";
    // For a 7x5 raster the header "P6\n7 5\n255\n" is 11 bytes and the pixels 7 * 5 * 3 = 105, so
    // the expected file is 116 bytes.
    Bytes bytes(header.begin(), header.end());
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        // Each row is fetched through Row, so nothing here depends on how the raster lays one row
        // after another.
        const std::uint8_t* row = raster.Row(y);
        for (std::int32_t x = 0; x < raster.Width(); ++x) {
            const std::uint8_t* pixel = row + 3 * static_cast<std::size_t>(x);
            bytes.insert(bytes.end(), {pixel[2], pixel[1], pixel[0]});
        }
    }
    return bytes;
}

// Reads four bytes from `at`, highest first: 00 00 00 0D gives 13. There is no bounds check, so
// the caller must first make sure that at + 3 lies inside bytes.
std::uint32_t BigEndian32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           std::uint32_t{bytes[at + 3]};
}

struct RunResult {
    // Stays -1 unless the command ended with an exit status of its own.
    int status = -1;
    std::string out;
    std::string err;
};

class ZuvRenderTest : public ::testing::Test {
protected:
    // args go to the shell as written, so quote what needs it.
    RunResult Run(const std::string& args) const {
        // Both streams go to fixed names in the test's folder, and the next Run overwrites them;
        // what an earlier run printed survives only in its RunResult.
        const std::string command = std::string("'") + ZUV_RENDER_PATH + "' " + args + " >'" +
                                    (dir_ / "stdout").string() + "' 2>'" + (dir_ / "stderr").string() + "'";
        // Waits for the shell to finish, so both files are complete when they are read below.
        const int raw = std::system(command.c_str());
        RunResult result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = ReadText(dir_ / "stdout");
        result.err = ReadText(dir_ / "stderr");
        return result;
    }

    // Must stay declared before dir_, which is initialised from its path.
    const test::TempDir temp_;
    const std::filesystem::path dir_{temp_.Path()};
};

TEST_F(ZuvRenderTest, StillPpmIsTheEnginesPicture) {
    // Multipliers that differ in every byte, so a swapped channel shows.
    const RunResult run = Run("still --size 7x5 --kr 300 --zel -10 --gol 77.9 -o '" + (dir_ / "s.ppm").string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Raster raster(7, 5);
    // The expected fields show which option drives which channel: --kr is blue, --gol green and
    // --zel red. The L suffix keeps 77.9, which has no exact binary form, from being rounded to
    // double first.
    ReferenceRenderer::RenderStill(
        raster, {.blue = LoadMultiplier(300), .green = LoadMultiplier(77.9L), .red = LoadMultiplier(-10)});
    EXPECT_EQ(ReadAll(dir_ / "s.ppm"), ExpectedPpm(raster));
}

TEST_F(ZuvRenderTest, FramesAreTheTicksFromAFreshStart) {
    // The folder has to exist before the run: the tool reports a missing one as an error.
    std::filesystem::create_directory(dir_ / "dir");
    const RunResult run =
        Run("frames --size 5x4 --count 3 --variant 4 --threads 2 -o '" + (dir_ / "dir" / "f-%02d.ppm").string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;

    // Variant "4" at the start-up shares (0, 250, 1): Mult is the phase squared plus the
    // generator's next draw below their sum, 251, which from a fresh start gives 0, 7, 216.
    const ColourShares shares{.blue = 0, .green = 250, .red = 1};
    // The second argument is Mult: 0 * 0 + 0 = 0, 1 * 1 + 7 = 8, 2 * 2 + 216 = 220.
    const auto expected =
        EngineFrames(5, 4, {FrameState(0, 0, shares), FrameState(1, 8, shares), FrameState(2, 220, shares)});
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Raster raster(5, 4);
        // A 5-pixel row is 15 bytes and the expected frames are packed, so row y starts at y * 15.
        // Copying into a Raster lets ExpectedPpm build the file to compare.
        for (std::int32_t y = 0; y < 4; ++y) std::copy_n(expected[i].begin() + y * 15, 15, raster.Row(y));
        EXPECT_EQ(ReadAll(dir_ / "dir" / ("f-0" + std::to_string(i) + ".ppm")), ExpectedPpm(raster));
    }
    // Numbering starts at 0, so a count of 3 ends at f-02; a fourth file would mean one tick too
    // many.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "dir" / "f-03.ppm"));
}

TEST_F(ZuvRenderTest, PngHasSignatureAndSize) {
    // The upper-case extension must select PNG too, and unequal sides reveal a swapped width and
    // height.
    const RunResult run = Run("still --size 9x3 -o '" + (dir_ / "p.PNG").string() + "'");
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes png = ReadAll(dir_ / "p.PNG");
    constexpr std::size_t kIhdrEnd = 8 + 4 + 4 + 13;
    // An ASSERT, because the reads below index up to byte 23 and would run past the end of a
    // shorter file.
    ASSERT_GE(png.size(), kIhdrEnd);
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), signature);
    // The chunk's data length, which comes before its type and counts neither the type nor the
    // checksum.
    EXPECT_EQ(BigEndian32(png, 8), 13u);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(png, 16), 9u);  // width
    EXPECT_EQ(BigEndian32(png, 20), 3u);  // height
}

// 2 for a bad command line, 1 for a failure at run time, as zuv-saver.
TEST_F(ZuvRenderTest, BadArgumentsAndFailuresGiveOneLineAndTheirStatus) {
    struct Case {
        std::string args;
        int status;
        std::string error;
    };
    const std::string missing = (dir_ / "no" / "x.ppm").string();
    const std::string absent = (dir_ / "none.ini").string();
    // Whole messages are compared, final newline included, so an extra line fails the case. The
    // two --kr cases fail differently: 1e30 reads as a number but cannot be converted, while 0x10
    // is not accepted as a real number at all.
    const Case cases[] = {
        {"still --size 0x5", 2, "zuv-render: bad --size '0x5': expected WxH with positive numbers\n"},
        {"still --kr 1e30", 2, "zuv-render: --kr 1e30: Invalid floating point operation\n"},
        {"still --kr 0x10", 2, "zuv-render: bad --kr '0x10': expected a real number\n"},
        {"paint", 2, "zuv-render: unknown command 'paint': expected still or frames\n"},
        {"frames -o f.png", 2, "zuv-render: bad -o 'f.png': no frame number field such as %04d\n"},
        {"still --settings '" + absent + "'", 1, "zuv-render: cannot read '" + absent + "': no such file\n"},
        {"still --size 3x3 -o '" + missing + "'", 1,
         "zuv-render: cannot write '" + missing + "': folder not writable: No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const RunResult run = Run(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ZuvRenderTest, HelpAndVersionGoToStdout) {
    const RunResult version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zuv-render ") + ZUV_VERSION + "\n");
    const RunResult help = Run("--help");
    EXPECT_EQ(help.status, 0);
    // Searching backwards from position 0 can match only at the start, so this pins the opening
    // words and leaves the rest of the help free to change.
    EXPECT_EQ(help.out.rfind("Usage: zuv-render still", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

}  // namespace
}  // namespace zuv
