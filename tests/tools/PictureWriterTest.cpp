/*
 * Writes small pictures through PictureWriter and checks the files byte for byte or, for PNG, by
 * decoding them again with libpng. The pixels come from one 2 x 2 raster whose expected RGB is
 * spelled out once and shared by both formats. The rest covers the choice of format from the file
 * name and the exact error text when a file cannot be opened or the disk is full. Tests that need
 * files get a temporary folder from the fixture.
 */
#include "PictureWriter.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../settings/TempDir.h"
#include "Raster.h"

namespace zuv {
namespace {

// Four distinct pixels, each byte different, and junk in the row padding that must not
// reach the file (a 2-pixel row is 6 bytes, stored in 8).
Raster TwoByTwo() {
    Raster raster(2, 2);
    const std::uint8_t rows[2][8] = {
        {0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0xEE, 0xEE},
        {0x21, 0x22, 0x23, 0x31, 0x32, 0x33, 0xEE, 0xEE},
    };
    for (int y = 0; y < 2; ++y) {
        // Copies a whole stride, 8 bytes, so the two 0xEE bytes land in the padding. The source
        // rows are 8 wide to match; a longer stride would read past them.
        std::copy(rows[y], rows[y] + raster.Stride(), raster.Row(y));
    }
    return raster;
}

// RGB of TwoByTwo, top row first.
const std::vector<std::uint8_t> kTwoByTwoRgb = {0x03, 0x02, 0x01, 0x13, 0x12, 0x11, 0x23, 0x22, 0x21, 0x33, 0x32, 0x31};

// A file that cannot be opened reads as an empty vector, so it shows as a mismatch in the caller's
// comparison.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PictureWriterTest : public ::testing::Test {
protected:
    // Must stay declared before dir_, which is initialised from it: members are built in
    // declaration order.
    const zuv::test::TempDir temp_;
    const std::filesystem::path dir_{temp_.Path()};
};

TEST_F(PictureWriterTest, PpmIsHeaderThenRgbRowsTopDown) {
    const std::filesystem::path path = dir_ / "two.ppm";
    PictureWriter::Write(TwoByTwo(), path.string());
    const std::string header = "P6\n2 2\n255\n";
    std::vector<std::uint8_t> expected(header.begin(), header.end());
    expected.insert(expected.end(), kTwoByTwoRgb.begin(), kTwoByTwoRgb.end());
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(PictureWriterTest, PngDecodesToTheSameRgb) {
    const std::filesystem::path path = dir_ / "two.png";
    PictureWriter::Write(TwoByTwo(), path.string());

    png_image image{};
    // libpng's simplified reader refuses an image whose version is not set beforehand.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0) << image.message;
    // Set between the two read calls: the first fills in the file's own format, the second
    // converts to the one asked for here. PNG_IMAGE_SIZE depends on it too, giving 2 x 2 x 3 = 12
    // bytes.
    image.format = PNG_FORMAT_RGB;
    EXPECT_EQ(image.width, 2u);
    EXPECT_EQ(image.height, 2u);
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
    EXPECT_EQ(pixels, kTwoByTwoRgb);
}

TEST(PictureWriterFormatTest, ExtensionDecidesIgnoringCase) {
    struct Case {
        const char* path;
        std::optional<PictureFormat> format;
    };
    // The last extension decides, so a.png.gz has no format, and a bare "png" without a dot is not
    // an extension.
    const Case cases[] = {
        {"a.png", PictureFormat::kPng},
        {"dir.x/A.PnG", PictureFormat::kPng},
        {"a.ppm", PictureFormat::kPpm},
        {"A.PPM", PictureFormat::kPpm},
        {"a.jpg", std::nullopt},
        {"png", std::nullopt},
        {"a.png.gz", std::nullopt},
        {"a.pgm", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PictureWriter::FormatFor(c.path), c.format);
    }
}

TEST_F(PictureWriterTest, UnwritableFileNamesFileAndReason) {
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    const Case cases[] = {
        {dir_ / "missing" / "a.ppm", "folder not writable: No such file or directory"},
        {dir_ / "missing" / "a.png", "folder not writable: No such file or directory"},
        {dir_, "it is not a regular file"},
        {dir_ / "plain" / "a.ppm", "cannot examine the file: Not a directory"},
    };
    // Must exist before the loop runs: a regular file in the middle of a path is what makes the
    // system answer "Not a directory". The temporary stream closes at the end of the statement.
    std::ofstream(dir_ / "plain") << "x";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            // The format is passed outright because the folder's own path need not end in a
            // picture extension.
            PictureWriter::Write(TwoByTwo(), c.path.string(), PictureFormat::kPpm);
            ADD_FAILURE() << "wrote";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write '" + c.path.string() + "': " + c.reason);
        }
    }
}

TEST(PictureWriterFullDiskTest, ShortWriteGivesTheSystemsReason) {
    // /dev/full takes the open and refuses every write with ENOSPC; libpng alone would only
    // say "Write Error". Not being a regular file, it must survive the clean-up.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const PictureFormat format : {PictureFormat::kPpm, PictureFormat::kPng}) {
        try {
            PictureWriter::Write(Raster(64, 64), "/dev/full", format);
            ADD_FAILURE() << "wrote";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write '/dev/full': No space left on device");
        }
    }
    // With rights over /dev, a clean-up that removed its target would delete the device itself,
    // and the second format's write could then leave an ordinary file in its place.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace zuv
