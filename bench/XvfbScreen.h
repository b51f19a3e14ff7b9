#pragma once

// A private X server (Xvfb) with one screen of the size asked, 24-bit, on a display number it
// picks itself (-displayfd); stopped when the object goes. The server inherits this process's
// cores.
#include <sys/types.h>

#include <string>

namespace zuv::bench {

class XvfbScreen {
public:
    // Throws std::runtime_error when the server does not come up within 30 seconds.
    XvfbScreen(int width, int height);
    ~XvfbScreen();
    XvfbScreen(const XvfbScreen&) = delete;
    XvfbScreen& operator=(const XvfbScreen&) = delete;

    const std::string& Display() const { return display_; }  // ":N"
    pid_t Pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace zuv::bench
