#include "FrameStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "OutputFile.h"
#include "PixelRows.h"

namespace zuv {

namespace {

const char* const kStandardOutput = "-";
constexpr char kFrameMark[] = "FRAME\n";
constexpr std::size_t kFrameMarkSize = sizeof kFrameMark - 1;
constexpr std::size_t kBytesPerPixel = 3;
// A pipe holds 64 KiB unless asked: a 4K frame (25 MB) would take some 400 hand-overs between
// this process and the reader. 1 MiB is what an unprivileged process may ask (pipe-max-size).
constexpr int kPipeBytes = 1 << 20;

bool IsPipe(int fd) {
    struct stat info {};
    return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

// Whole rows of `rowBytes` in a band, at least one.
std::int32_t BandRows(std::size_t rowBytes, std::int32_t height) {
    const std::size_t rows = std::max<std::size_t>(1, FrameStream::kBandBytes / std::max<std::size_t>(1, rowBytes));
    return static_cast<std::int32_t>(std::min<std::size_t>(rows, static_cast<std::size_t>(height)));
}

}  // namespace

FrameStream::FrameStream(StreamFormat format, std::int32_t width, std::int32_t height, int fps, std::FILE* out)
    : format_(format), out_(out), fd_(::fileno(out)), intoPipe_(IsPipe(fd_)) {
    // Best effort: a pipe that stays small only costs speed.
    if (intoPipe_) ::fcntl(fd_, F_SETPIPE_SZ, kPipeBytes);
    errno = 0;
    // Whatever out_ holds goes first; from here on the frames bypass its buffer.
    if (!Check(std::fflush(out_) == 0)) {
        out_ = nullptr;
        return;
    }
    if (format_ != StreamFormat::kY4m) return;
    const std::string header = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
                               std::to_string(fps) + ":1 Ip A1:1 C444\n";
    if (!Write(reinterpret_cast<const std::uint8_t*>(header.data()), header.size())) out_ = nullptr;
}

FrameStream::~FrameStream() = default;

bool FrameStream::Check(bool written) {
    if (written) return true;
    if (errno == EPIPE) return false;
    throw OutputError(kStandardOutput, std::strerror(errno != 0 ? errno : EIO));
}

bool FrameStream::Write(const std::uint8_t* bytes, std::size_t size) {
    while (size > 0) {
        errno = 0;
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (!Check(written > 0)) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FrameStream::AddPpm(const Raster& frame) {
    const std::string header =
        "P6\n" + std::to_string(frame.Width()) + " " + std::to_string(frame.Height()) + "\n255\n";
    const auto width = static_cast<std::size_t>(frame.Width());
    const std::size_t rowBytes = width * kBytesPerPixel;
    const std::int32_t bandRows = BandRows(rowBytes, frame.Height());
    band_.resize(header.size() + rowBytes * static_cast<std::size_t>(bandRows));
    // The header leads the first band; the rows of every band start after its place.
    std::memcpy(band_.data(), header.data(), header.size());
    std::uint8_t* const rows = band_.data() + header.size();
    const std::uint8_t* start = band_.data();
    for (std::int32_t y = 0; y < frame.Height(); y += bandRows) {
        const std::int32_t count = std::min(bandRows, frame.Height() - y);
        if (frame.Stride() == rowBytes) {
            BgrToRgb(frame.Row(y), rows, width * static_cast<std::size_t>(count));
        } else {
            for (std::int32_t r = 0; r < count; ++r) BgrToRgb(frame.Row(y + r), rows + r * rowBytes, width);
        }
        const std::uint8_t* const end = rows + rowBytes * static_cast<std::size_t>(count);
        if (!Write(start, static_cast<std::size_t>(end - start))) return false;
        start = rows;
    }
    return true;
}

// The planes follow one another, so each is taken from the frame in a pass of its own: into a
// pipe, three reads of the frame cost less than keeping Cb and Cr in a buffer until Y is out and
// then copying them into the pipe from memory (4K into cat, 200 frames: 2.97 s against 3.69 s,
// before the plane kernel was made faster).
bool FrameStream::AddY4m(const Raster& frame) {
    const auto width = static_cast<std::size_t>(frame.Width());
    const std::int32_t bandRows = BandRows(width, frame.Height());
    band_.resize(kFrameMarkSize + width * static_cast<std::size_t>(bandRows));
    std::memcpy(band_.data(), kFrameMark, kFrameMarkSize);
    std::uint8_t* const rows = band_.data() + kFrameMarkSize;
    const std::uint8_t* start = band_.data();
    for (const YuvPlane plane : {YuvPlane::kY, YuvPlane::kCb, YuvPlane::kCr}) {
        for (std::int32_t y = 0; y < frame.Height(); y += bandRows) {
            const std::int32_t count = std::min(bandRows, frame.Height() - y);
            if (frame.Stride() == width * kBytesPerPixel) {
                BgrToYuvPlane(frame.Row(y), width * static_cast<std::size_t>(count), plane, rows);
            } else {
                for (std::int32_t r = 0; r < count; ++r)
                    BgrToYuvPlane(frame.Row(y + r), width, plane, rows + r * width);
            }
            const std::uint8_t* const end = rows + width * static_cast<std::size_t>(count);
            if (!Write(start, static_cast<std::size_t>(end - start))) return false;
            start = rows;
        }
    }
    return true;
}

bool FrameStream::Add(const Raster& frame) {
    if (out_ == nullptr) return false;
    return format_ == StreamFormat::kPpm ? AddPpm(frame) : AddY4m(frame);
}

bool FrameStream::Finish() {
    if (out_ == nullptr) return false;
    errno = 0;
    return Check(std::fflush(out_) == 0);
}

}  // namespace zuv
