/*
 * Decides from three environment variables and the arguments, then hands the result to Qt through
 * the process environment, so ChoosePlatform must run before QApplication is constructed.
 */
#include "PlatformChoice.h"

#include <cstdlib>
#include <string_view>

namespace zuv {
namespace {

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// Qt reads "-platform NAME" and "--platform NAME" (and an "=" form of both).
bool NamesPlatform(std::string_view argument) {
    // One dash dropped, "--platform=xcb" is tested as "-platform=xcb"; "-platformtheme" matches
    // neither form.
    if (argument.starts_with("--")) argument.remove_prefix(1);
    return argument == "-platform" || argument.starts_with("-platform=");
}

}  // namespace

bool PrefersXWayland(const PlatformEnvironment& environment, int argc, const char* const* argv) {
    if (!IsSet(environment.waylandDisplay) || !IsSet(environment.xDisplay)) return false;
    if (IsSet(environment.chosenPlatform)) return false;
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr && NamesPlatform(argv[i])) return false;
    }
    return true;
}

void ChoosePlatform(int argc, const char* const* argv) {
    const PlatformEnvironment environment{std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                                          std::getenv("QT_QPA_PLATFORM")};
    // Overwriting matters when the variable exists but is empty, which PrefersXWayland takes as no
    // choice.
    if (PrefersXWayland(environment, argc, argv)) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace zuv
