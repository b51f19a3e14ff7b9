#include "FrameStream.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "OutputFile.h"
#include "PictureWriter.h"
#include "PixelRows.h"

namespace zuv {

namespace {

const char* const kStandardOutput = "-";
constexpr char kFrameMark[] = "FRAME\n";
constexpr std::size_t kFrameMarkSize = sizeof kFrameMark - 1;
// A pipe holds 64 KiB unless asked: a 4K frame (25 MB) would take some 400 hand-overs between
// this process and the reader. 1 MiB is what an unprivileged process may ask (pipe-max-size).
constexpr int kPipeBytes = 1 << 20;

// Best effort: a pipe that stays small only costs speed.
void WidenPipe(std::FILE* out) {
    const int fd = ::fileno(out);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode)) ::fcntl(fd, F_SETPIPE_SZ, kPipeBytes);
}

}  // namespace

FrameStream::FrameStream(StreamFormat format, std::int32_t width, std::int32_t height, int fps, std::FILE* out)
    : format_(format), out_(out) {
    WidenPipe(out_);
    if (format_ != StreamFormat::kY4m) return;
    const std::string header = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) + " F" +
                               std::to_string(fps) + ":1 Ip A1:1 C444\n";
    errno = 0;
    if (!Check(std::fwrite(header.data(), 1, header.size(), out_) == header.size())) out_ = nullptr;
}

FrameStream::~FrameStream() = default;

bool FrameStream::Check(bool written) {
    if (written) return true;
    if (errno == EPIPE) return false;
    throw OutputError(kStandardOutput, std::strerror(errno != 0 ? errno : EIO));
}

void FrameStream::Y4mBytes(const Raster& frame) {
    const auto width = static_cast<std::size_t>(frame.Width());
    const std::size_t samples = width * static_cast<std::size_t>(frame.Height());
    bytes_.resize(kFrameMarkSize + 3 * samples);
    std::memcpy(bytes_.data(), kFrameMark, kFrameMarkSize);
    std::uint8_t* const y = bytes_.data() + kFrameMarkSize;
    for (std::int32_t row = 0; row < frame.Height(); ++row) {
        const std::size_t at = static_cast<std::size_t>(row) * width;
        BgrToYuv444(frame.Row(row), width, y + at, y + samples + at, y + 2 * samples + at);
    }
}

bool FrameStream::Add(const Raster& frame) {
    if (out_ == nullptr) return false;
    // The whole frame in one write: a write a row made the 4K stream cost more than its frames.
    if (format_ == StreamFormat::kPpm) {
        PictureWriter::PpmBytes(frame, bytes_);
    } else {
        Y4mBytes(frame);
    }
    errno = 0;
    return Check(std::fwrite(bytes_.data(), 1, bytes_.size(), out_) == bytes_.size());
}

bool FrameStream::Finish() {
    if (out_ == nullptr) return false;
    errno = 0;
    return Check(std::fflush(out_) == 0);
}

}  // namespace zuv
