#pragma once
// Whether the window has a display to open on, asked before QApplication exists: Qt's platform
// plugin aborts the program (status 134) with a page about plugins when it finds none.
//
// A display counts when the program can connect to it: the X server named by -display or
// DISPLAY, or the Wayland compositor's socket WAYLAND_DISPLAY (a path, or a name in
// XDG_RUNTIME_DIR). Empty variables count as unset. A platform the user chose (QT_QPA_PLATFORM,
// -platform) is not second-guessed: the caller skips the check then.

#include <string>

namespace zuv {

struct DisplayEnvironment {
    std::string xDisplay;        // -display's value, else DISPLAY
    std::string waylandDisplay;  // WAYLAND_DISPLAY
    std::string runtimeDir;      // XDG_RUNTIME_DIR
};

DisplayEnvironment ReadDisplayEnvironment(const std::string& displayArgument);

bool CanOpenX(const std::string& xDisplay);
bool CanOpenWayland(const std::string& waylandDisplay, const std::string& runtimeDir);

// The one line that says no display could be opened, and what DISPLAY is.
std::string NoDisplayMessage(const std::string& xDisplay);

}  // namespace zuv
