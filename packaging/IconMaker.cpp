// zuv_icon png|svg SIDE FILE: writes Zuv's round icon at SIDE pixels (see RoundIcon.h); run by
// the build for every icon the package holds.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "RoundIcon.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zuv_icon png|svg SIDE FILE\n");
        return 2;
    }
    const std::string kind = argv[1];
    const long side = std::strtol(argv[2], nullptr, 10);
    if ((kind != "png" && kind != "svg") || side < 1 || side > 4096) {
        std::fprintf(stderr, "usage: zuv_icon png|svg SIDE FILE\n");
        return 2;
    }
    try {
        const auto s = static_cast<std::int32_t>(side);
        const std::string bytes = kind == "png" ? zuv::RoundIconPng(s) : zuv::RoundIconSvg(s);
        std::FILE* file = std::fopen(argv[3], "wb");
        if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
            std::perror(argv[3]);
            return 1;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "zuv_icon: %s\n", error.what());
        return 1;
    }
    return 0;
}
