/*
 * Starts Xvfb through Spawn and learns its display number from a pipe: the constructor blocks
 * until the server writes that number, then keeps it as the display name. The process id is held
 * so that the destructor can stop the server.
 */
#include "XvfbScreen.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

#include "Spawn.h"

namespace zuv::bench {

XvfbScreen::XvfbScreen(int width, int height) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    SpawnOptions options;
    options.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    options.environment = EnvironmentWith({});
    // Both pipe ends close on exec, so the write end must be named here to reach Xvfb.
    options.keepOpen = fds[1];
    options.silent = true;  // it reports each display number it finds taken
    try {
        pid_ = Spawn(options);
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw;
    }
    ::close(fds[1]);
    // Xvfb writes the display number once it accepts clients.
    std::string number;
    // With the parent's write end closed, a server that exits early ends the loop at end of file.
    pollfd ready{fds[0], POLLIN, 0};
    constexpr int kStartMs = 30000;
    char c = 0;
    while (::poll(&ready, 1, kStartMs) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
        Stop(pid_);
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    display_ = ":" + number;
}

XvfbScreen::~XvfbScreen() { Stop(pid_); }

}  // namespace zuv::bench
