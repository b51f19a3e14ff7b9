#pragma once

#include <stdexcept>
#include <string>

namespace zuv {

// A save that did not happen. what() is the text the user sees, "Unable to write to <path>";
// Reason() says why, for a log or a test.
class SettingsWriteError : public std::runtime_error {
public:
    SettingsWriteError(const std::string& path, std::string reason)
        : std::runtime_error("Unable to write to " + path), path_(path), reason_(std::move(reason)) {}

    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string path_;
    std::string reason_;
};

}  // namespace zuv
