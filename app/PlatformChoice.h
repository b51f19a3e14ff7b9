#pragma once
// Which Qt platform the program runs on, decided before QApplication exists.
//
// A Wayland client cannot place its own window, and the borderless window must open centred
// on the screen. So in a Wayland session that also offers an X display (XWayland), the program
// asks Qt for xcb, unless the user has chosen a platform already (QT_QPA_PLATFORM, or a
// -platform argument). Empty variables count as unset.

namespace zuv {

struct PlatformEnvironment {
    const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
    const char* xDisplay = nullptr;        // DISPLAY
    const char* chosenPlatform = nullptr;  // QT_QPA_PLATFORM
};

// True when the program should run on XWayland; argv as main received it.
bool PrefersXWayland(const PlatformEnvironment& environment, int argc, const char* const* argv);

// Reads the environment and sets QT_QPA_PLATFORM=xcb when PrefersXWayland says so.
void ChoosePlatform(int argc, const char* const* argv);

}  // namespace zuv
