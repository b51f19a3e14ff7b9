// A library preloaded into zuv-render to stand for an FFmpeg built without some encoders: the
// names in ZUV_TEST_NO_ENCODER (comma-separated) are not found, every other name is asked of
// the real FFmpeg.
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <string>

struct AVCodec;

namespace {

using Find = const AVCodec* (*)(const char*);

// zuv-render loads FFmpeg with its video module, privately (RTLD_LOCAL), where RTLD_NEXT does
// not look: the real function is taken from the libavcodec already loaded.
Find RealFind() {
    if (void* next = dlsym(RTLD_NEXT, "avcodec_find_encoder_by_name")) return reinterpret_cast<Find>(next);
    std::string loaded;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (std::strstr(info->dlpi_name, "/libavcodec.so") == nullptr) return 0;
            *static_cast<std::string*>(found) = info->dlpi_name;
            return 1;
        },
        &loaded);
    void* const library = loaded.empty() ? nullptr : dlopen(loaded.c_str(), RTLD_NOW | RTLD_NOLOAD);
    return library != nullptr ? reinterpret_cast<Find>(dlsym(library, "avcodec_find_encoder_by_name")) : nullptr;
}

}  // namespace

extern "C" const AVCodec* avcodec_find_encoder_by_name(const char* name) {
    static const Find real = RealFind();
    const char* missing = std::getenv("ZUV_TEST_NO_ENCODER");
    if (name != nullptr && missing != nullptr) {
        // Appended, not `"," + std::string(...)`: GCC 12 at -O3 warns of an overlap there (-Wrestrict).
        std::string list = ",";
        list.append(missing).append(",");
        std::string key = ",";
        key.append(name).append(",");
        if (list.find(key) != std::string::npos) return nullptr;
    }
    return real != nullptr ? real(name) : nullptr;
}
