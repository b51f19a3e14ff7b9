#pragma once

// A video file decoded through FFmpeg's libraries, every frame as BGR rows (the raster's own
// layout), for comparing an export with the engine's pictures.
#include <cstdint>
#include <string>
#include <vector>

namespace zuv {

struct DecodedVideo {
    std::string codec;  // FFmpeg's name of the stream's codec
    int width = 0;
    int height = 0;
    double frameRate = 0;                           // the stream's average rate
    double duration = 0;                            // seconds, the container's
    std::vector<std::vector<std::uint8_t>> frames;  // BGR, rows without padding; Y'CbCr as a player shows it
    long long frameCount = 0;

    // Fails the current test (and returns what it has) when the file cannot be read.
    static DecodedVideo Read(const std::string& path);
};

}  // namespace zuv
