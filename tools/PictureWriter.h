#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Raster.h"

namespace zuv {

enum class PictureFormat { kPng, kPpm };

// Writes a raster as a picture file: rows top to bottom, RGB in the file (the raster holds
// BGR), no row padding. Errors throw std::runtime_error naming the file and the reason.
class PictureWriter {
public:
    // From the extension, case-insensitive: ".png" or ".ppm"; nothing for any other.
    static std::optional<PictureFormat> FormatFor(std::string_view path);

    // The format follows the extension. Written whole or not at all (see OutputFile); errors
    // throw OutputError.
    static void Write(const Raster& raster, const std::string& path);
    static void Write(const Raster& raster, const std::string& path, PictureFormat format);

    // Binary PPM (P6, maxval 255) into an open stream, in one write; false when it fails.
    static bool WritePpm(const Raster& raster, std::FILE* file);
    // The PPM file's bytes, header and all, into bytes (whose memory is kept from call to call).
    static void PpmBytes(const Raster& raster, std::vector<std::uint8_t>& bytes);
    // PNG, 8 bits a channel RGB; false with the reason in error when libpng refuses.
    static bool WritePng(const Raster& raster, std::FILE* file, std::string& error);
};

}  // namespace zuv
