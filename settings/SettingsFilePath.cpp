#include "SettingsFilePath.h"

namespace zuv {

std::string SettingsFilePath(const std::string& executablePath) {
    constexpr const char* kFileName = "mirtolan.ini";
    const std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos) return kFileName;
    std::string folder = executablePath.substr(0, slash);
    // "/usr//bin/zuv" and "//zuv": no doubled separator before the name; the root stays "/".
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder + "/" + kFileName;
}

}  // namespace zuv
