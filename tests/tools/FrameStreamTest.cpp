// The streams' bytes when a frame is written in several bands: sizes whose rows cross band
// boundaries, rows wider than a band, padded rows (a width that is no multiple of 4).
#include "FrameStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PixelRows.h"
#include "Raster.h"

namespace zuv {
namespace {

Raster Noise(std::int32_t width, std::int32_t height, std::uint32_t seed) {
    Raster raster(width, height);
    std::uint32_t state = seed;
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = raster.Row(y);
        for (std::size_t i = 0; i < raster.Stride(); ++i) {
            state = state * 1664525u + 1013904223u;
            row[i] = static_cast<std::uint8_t>(state >> 24);  // the padding too: none of it may be written
        }
    }
    return raster;
}

std::string PpmOf(const Raster& raster) {
    std::string bytes = "P6\n" + std::to_string(raster.Width()) + " " + std::to_string(raster.Height()) + "\n255\n";
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        const std::uint8_t* row = raster.Row(y);
        for (std::int32_t x = 0; x < raster.Width(); ++x)
            bytes += {char(row[3 * x + 2]), char(row[3 * x + 1]), char(row[3 * x])};
    }
    return bytes;
}

// The planes as the kernel gives them row by row, one after another (the kernel is checked
// against the matrix in PixelRowsTest).
std::string Y4mFrameOf(const Raster& raster) {
    const auto width = static_cast<std::size_t>(raster.Width());
    const std::size_t samples = width * static_cast<std::size_t>(raster.Height());
    std::vector<std::uint8_t> planes(3 * samples);
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width;
        BgrToYuvPlane(raster.Row(y), width, YuvPlane::kY, &planes[at]);
        BgrToYuvPlane(raster.Row(y), width, YuvPlane::kCb, &planes[samples + at]);
        BgrToYuvPlane(raster.Row(y), width, YuvPlane::kCr, &planes[2 * samples + at]);
    }
    return "FRAME\n" + std::string(planes.begin(), planes.end());
}

std::string Written(StreamFormat format, const std::vector<Raster>& frames) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    {
        FrameStream stream(format, frames[0].Width(), frames[0].Height(), 25, file);
        for (const Raster& frame : frames) EXPECT_TRUE(stream.Add(frame));
        EXPECT_TRUE(stream.Finish());
    }
    std::string bytes;
    std::rewind(file);
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
    std::fclose(file);
    return bytes;
}

struct Size {
    std::int32_t width, height;
};
// A band holds 128 KiB of the stream: 145 rows of 301 RGB pixels, 10 of 4000; a 44000-pixel RGB
// row and a 140000-sample plane row are bands of one row; 1 x 1 is less than any band.
constexpr Size kSizes[] = {{301, 500}, {4000, 40}, {44000, 3}, {140000, 2}, {1, 1}};

TEST(FrameStream, APpmStreamIsEveryFramesRgbRowsWhateverTheBands) {
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<Raster> frames = {Noise(size.width, size.height, 1), Noise(size.width, size.height, 2)};
        EXPECT_TRUE(Written(StreamFormat::kPpm, frames) == PpmOf(frames[0]) + PpmOf(frames[1]));
    }
}

TEST(FrameStream, AY4mStreamIsEveryFramesPlanesWhateverTheBands) {
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::vector<Raster> frames = {Noise(size.width, size.height, 3), Noise(size.width, size.height, 4)};
        const std::string header =
            "YUV4MPEG2 W" + std::to_string(size.width) + " H" + std::to_string(size.height) + " F25:1 Ip A1:1 C444\n";
        EXPECT_TRUE(Written(StreamFormat::kY4m, frames) == header + Y4mFrameOf(frames[0]) + Y4mFrameOf(frames[1]));
    }
}

}  // namespace
}  // namespace zuv
