#include "FrameStream.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "FrameConverter.h"
#include "OutputFile.h"
#include "PictureWriter.h"

namespace zuv {

namespace {
const char* const kStandardOutput = "-";
}  // namespace

FrameStream::FrameStream(StreamFormat format, std::int32_t width, std::int32_t height, int fps, std::FILE* out)
    : format_(format), out_(out) {
    if (format_ != StreamFormat::Y4m) return;
    converter_ = std::make_unique<FrameConverter>(width, height, AV_PIX_FMT_YUV444P);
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

bool FrameStream::Add(const Raster& frame) {
    if (out_ == nullptr) return false;
    errno = 0;
    if (format_ == StreamFormat::Ppm) return Check(PictureWriter::WritePpm(frame, out_));

    static constexpr char kFrameMark[] = "FRAME\n";
    if (!Check(std::fwrite(kFrameMark, 1, sizeof kFrameMark - 1, out_) == sizeof kFrameMark - 1)) return false;
    const AVFrame* yuv = converter_->Convert(frame);
    const auto width = static_cast<std::size_t>(frame.Width());
    for (int plane = 0; plane < 3; ++plane) {
        for (std::int32_t y = 0; y < frame.Height(); ++y) {
            const std::uint8_t* row = yuv->data[plane] + static_cast<std::ptrdiff_t>(y) * yuv->linesize[plane];
            if (!Check(std::fwrite(row, 1, width, out_) == width)) return false;
        }
    }
    return true;
}

bool FrameStream::Finish() {
    if (out_ == nullptr) return false;
    errno = 0;
    return Check(std::fflush(out_) == 0);
}

}  // namespace zuv
