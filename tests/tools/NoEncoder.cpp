// A library preloaded into zuv-render to stand for an FFmpeg built without some encoders: the
// names in ZUV_TEST_NO_ENCODER (comma-separated) are not found, every other name is asked of
// the real FFmpeg.
#include <dlfcn.h>

#include <cstdlib>
#include <string>

struct AVCodec;

extern "C" const AVCodec* avcodec_find_encoder_by_name(const char* name) {
    using Find = const AVCodec* (*)(const char*);
    static const Find real = reinterpret_cast<Find>(dlsym(RTLD_NEXT, "avcodec_find_encoder_by_name"));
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
