/*
 * Finds the video module on disk, loads it with dlopen and calls its entry to make an encoding.
 * The first OpenVideoEncoding runs Load and keeps the result, an entry or a problem text, in a
 * static that later calls reuse. A failed search is therefore not repeated: each later call throws
 * the same text under its own target's path.
 */
#include "VideoModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "OutputFile.h"

namespace zuv {

namespace {

// Where an installed tool (bin/) finds its module, e.g. ../lib/x86_64-linux-gnu/zuv: set where
// tools/CMakeLists.txt installs both.
constexpr char kInstalledModuleFolder[] = ZUV_VIDEO_MODULE_FROM_TOOL;

struct LoadedModule {
    VideoModuleEntry entry = nullptr;
    std::string problem;  // why there is no entry
};

LoadedModule Load() {
    std::error_code error;
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {nullptr, "the video module cannot be looked for: /proc/self/exe: " + error.message()};
    const std::filesystem::path folder = tool.parent_path();
    const std::filesystem::path places[] = {folder / kVideoModuleName,
                                            folder / kInstalledModuleFolder / kVideoModuleName};
    for (const std::filesystem::path& place : places) {
        // Only an absent file moves the search on; one that is there but fails below ends it with
        // its own message.
        if (::access(place.c_str(), F_OK) != 0) continue;
        // RTLD_NOW resolves the module's functions here, so a missing one becomes this error
        // instead of ending the process in mid-encoding.
        void* const module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* why = ::dlerror();
            return {nullptr, "videos need zuv-render's video module, which did not load (" +
                                 std::string(why != nullptr ? why : place.string()) + ")"};
        }
        auto* const entry = reinterpret_cast<VideoModuleEntry>(::dlsym(module, kVideoModuleEntry));
        if (entry == nullptr) return {nullptr, "the video module " + place.string() + " lacks " + kVideoModuleEntry};
        return {entry, ""};
    }
    return {nullptr, "videos need zuv-render's video module " + std::string(kVideoModuleName) + ", not found in " +
                         folder.string() + " or " + (folder / kInstalledModuleFolder).string()};
}

}  // namespace

std::unique_ptr<VideoEncoding> OpenVideoEncoding(VideoTarget& target, const VideoSettings& settings) {
    static std::once_flag tried;
    static LoadedModule module;
    // Concurrent first callers wait here for the one running Load; if Load throws, the flag stays
    // unset and the next call tries again.
    std::call_once(tried, [] { module = Load(); });
    if (module.entry == nullptr) throw OutputError(target.Path(), module.problem);
    return std::unique_ptr<VideoEncoding>(module.entry(target, settings));
}

}  // namespace zuv
