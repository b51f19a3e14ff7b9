/*
 * Encodes a raster as PPM or PNG and puts it into a file that appears only when complete. Write
 * picks the format, opens an OutputFile and wraps a copy of its descriptor in a stdio stream,
 * which WritePpm or WritePng fills. The stream is closed before the commit, so that buffered data
 * and late write errors are dealt with while the target can still be left alone. PNG errors come
 * back from libpng by a long jump, which WritePngRows turns into a false result.
 */
#include "PictureWriter.h"

#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "FileExtension.h"
#include "OutputFile.h"
#include "PixelRows.h"

namespace zuv {

namespace {

constexpr std::size_t kBytesPerPixel = 3;
constexpr int kPngBitDepth = 8;
constexpr std::size_t kPngErrorCapacity = 256;

// libpng reports errors by longjmp; the message is kept here and the jump lands in
// WritePngRows, whose frame holds nothing that needs a destructor.
struct PngErrorSink {
    std::jmp_buf jump;
    char message[kPngErrorCapacity];
};

// libpng requires an error handler not to return, so this one saves the message and jumps; the
// text is copied first because libpng's own may not outlast the jump.
void PngError(png_structp png, png_const_charp message) {
    auto* sink = static_cast<PngErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", message);
    std::longjmp(sink->jump, 1);
}

void PngWarning(png_structp, png_const_charp) {}

bool WritePngRows(png_structp png, png_infop info, const Raster& raster, std::FILE* file, PngErrorSink* sink) {
    // The jump target must be set before the first libpng call below that can fail, and is valid
    // only while this function runs.
    if (setjmp(sink->jump) != 0) return false;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(raster.Width()), static_cast<png_uint_32>(raster.Height()),
                 kPngBitDepth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Set after the header is written and before the first row, since it changes how rows are
    // converted.
    png_set_bgr(png);  // the raster's rows are BGR; libpng swaps them to RGB on the way out
    for (std::int32_t y = 0; y < raster.Height(); ++y) {
        png_write_row(png, raster.Row(y));
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<PictureFormat> PictureWriter::FormatFor(std::string_view path) {
    if (HasExtension(path, ".png")) return PictureFormat::kPng;
    if (HasExtension(path, ".ppm")) return PictureFormat::kPpm;
    return std::nullopt;
}

void PictureWriter::PpmBytes(const Raster& raster, std::vector<std::uint8_t>& bytes) {
    const std::string header =
        "P6\n" + std::to_string(raster.Width()) + " " + std::to_string(raster.Height()) + "\n255\n";
    const auto width = static_cast<std::size_t>(raster.Width());
    const std::size_t rowBytes = width * kBytesPerPixel;
    // A 2x1 picture takes 17 bytes: 11 of header, "P6\n2 1\n255\n", and 6 of pixels.
    bytes.resize(header.size() + rowBytes * static_cast<std::size_t>(raster.Height()));
    std::memcpy(bytes.data(), header.data(), header.size());
    std::uint8_t* to = bytes.data() + header.size();
    // Without padding the rows are contiguous and convert in one run. With a width of 3 and a
    // stride of 12, the loop below takes 9 bytes a row and skips the other 3.
    if (raster.Stride() == rowBytes) {
        BgrToRgb(raster.Data(), to, width * static_cast<std::size_t>(raster.Height()));
        return;
    }
    for (std::int32_t y = 0; y < raster.Height(); ++y, to += rowBytes) BgrToRgb(raster.Row(y), to, width);
}

bool PictureWriter::WritePpm(const Raster& raster, std::FILE* file) {
    std::vector<std::uint8_t> bytes;
    PpmBytes(raster, bytes);
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool PictureWriter::WritePng(const Raster& raster, std::FILE* file, std::string& error) {
    PngErrorSink sink{};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, PngError, PngWarning);
    if (png == nullptr) {
        error = "libpng could not start";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        // With no info struct to free, only the write struct is released.
        png_destroy_write_struct(&png, nullptr);
        error = "libpng could not start";
        return false;
    }
    const bool ok = WritePngRows(png, info, raster, file, &sink);
    // Reached after success and after a jump alike, so both structs are freed on either path; the
    // message lives in sink and survives this.
    png_destroy_write_struct(&png, &info);
    if (!ok) error = std::string("libpng: ") + sink.message;
    return ok;
}

void PictureWriter::Write(const Raster& raster, const std::string& path) {
    const std::optional<PictureFormat> format = FormatFor(path);
    if (!format) {
        throw OutputError(path, "not a .png or .ppm file name");
    }
    Write(raster, path, *format);
}

void PictureWriter::Write(const Raster& raster, const std::string& path, PictureFormat format) {
    OutputFile output(path);
    // A stream of its own on a copy of the descriptor: closing it reports the last write's
    // error, and the descriptor stays for the flush to disk before the rename.
    const int fd = ::dup(output.Descriptor());
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
    if (file == nullptr) {
        // The reason is taken before close, which may change errno. The copy is closed by hand
        // because a failed fdopen does not take it over.
        const std::string reason = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        output.Fail(reason);
    }
    std::string reason;
    // Cleared so that an errno left from earlier work is not reported as this write's reason; EIO
    // stands in when none is set.
    errno = 0;
    bool ok = format == PictureFormat::kPpm ? WritePpm(raster, file) : WritePng(raster, file, reason);
    // A failed write of the stream says more (disk full, ...) than libpng's "Write Error".
    if (!ok && (reason.empty() || std::ferror(file) != 0)) {
        reason = std::strerror(errno != 0 ? errno : EIO);
    }
    errno = 0;
    // Closed even after a failed write, to release the stream, but then the first reason is kept.
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        reason = std::strerror(errno != 0 ? errno : EIO);
    }
    if (!ok) output.Fail(reason);
    output.Commit();
}

}  // namespace zuv
