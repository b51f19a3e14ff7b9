/*
 * Tries the X server and the Wayland socket by really connecting, then closes the connection at
 * once, so nothing stays open for Qt to inherit. ReadDisplayEnvironment gathers the names the two
 * checks take as arguments, and NoDisplayMessage words the failure.
 */
#include "DisplayCheck.h"

#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>

namespace zuv {
namespace {

std::string Variable(const char* name) {
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

DisplayEnvironment ReadDisplayEnvironment(const std::string& displayArgument) {
    return {displayArgument.empty() ? Variable("DISPLAY") : displayArgument, Variable("WAYLAND_DISPLAY"),
            Variable("XDG_RUNTIME_DIR")};
}

bool CanOpenX(const std::string& xDisplay) {
    if (xDisplay.empty()) return false;
    xcb_connection_t* connection = xcb_connect(xDisplay.c_str(), nullptr);
    // xcb_connect reports a failure through the connection's error state, not by a null pointer.
    const bool open = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);  // also frees a connection in error
    return open;
}

bool CanOpenWayland(const std::string& waylandDisplay, const std::string& runtimeDir) {
    if (waylandDisplay.empty()) return false;
    if (waylandDisplay[0] != '/' && runtimeDir.empty()) return false;
    // "wayland-0" in "/run/user/1000" becomes "/run/user/1000/wayland-0"; an absolute path needs
    // no folder.
    const std::string path = waylandDisplay[0] == '/' ? waylandDisplay : runtimeDir + "/" + waylandDisplay;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that exactly fills sun_path is refused too, as the copy below includes the
    // terminating null.
    if (path.size() >= sizeof(address.sun_path)) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const bool open = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(socket);
    return open;
}

std::string NoDisplayMessage(const std::string& xDisplay) {
    const std::string what = "DISPLAY names the X server to show the window on, e.g. :0";
    if (xDisplay.empty()) return "zuv: no display to open the window on: DISPLAY is not set (" + what + ")";
    return "zuv: no display to open the window on: cannot open the X display \"" + xDisplay + "\" (" + what + ")";
}

}  // namespace zuv
