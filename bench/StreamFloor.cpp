// The floor of zuv-render's streams: a process that writes the same bytes once. Each of COUNT
// frames of FRAME_BYTES is filled byte by byte once (a new value each frame), in bands of the
// stream's size kept in the cache, and each band written to standard output as it is filled;
// a pipe there is widened as the tool widens it. Whatever this takes is the sink's and the
// memory's, not the renderer's.
// BAND_BYTES (default the stream's 128 KiB) as large as the frame fills a frame-sized buffer, as
// the engine benchmark's fill floor fills the raster.
// usage: zuv_stream_floor FRAME_BYTES COUNT [BAND_BYTES] > sink
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kBandBytes = std::size_t{128} << 10;  // FrameStream::kBandBytes
constexpr int kPipeBytes = 1 << 20;                         // what FrameStream asks of a pipe

bool WriteAll(const unsigned char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: zuv_stream_floor FRAME_BYTES COUNT [BAND_BYTES] > sink\n");
        return 2;
    }
    const std::size_t frameBytes = std::strtoull(argv[1], nullptr, 10);
    const long long count = std::strtoll(argv[2], nullptr, 10);
    const std::size_t bandBytes = argc == 4 ? std::strtoull(argv[3], nullptr, 10) : kBandBytes;
    if (frameBytes == 0 || bandBytes == 0) return 2;
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISFIFO(info.st_mode)) ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
    std::vector<unsigned char> band(std::min(bandBytes, frameBytes));
    for (long long frame = 0; frame < count; ++frame) {
        for (std::size_t at = 0; at < frameBytes; at += band.size()) {
            const std::size_t size = std::min(band.size(), frameBytes - at);
            std::memset(band.data(), static_cast<int>(frame & 0xFF), size);
            if (!WriteAll(band.data(), size)) {
                std::perror("zuv_stream_floor: write");
                return 1;
            }
        }
    }
    return 0;
}
