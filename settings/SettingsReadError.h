#pragma once

#include <stdexcept>
#include <string>

namespace zuv {

// The settings file exists but could not be read whole (too large, not a regular file, an I/O
// error). what() is "Unable to read <path>: <reason>"; Reason() alone reads on after a save's
// "Unable to write to <path>: ".
class SettingsReadError : public std::runtime_error {
public:
    SettingsReadError(const std::string& path, std::string reason)
        : std::runtime_error("Unable to read " + path + ": " + reason), reason_(std::move(reason)) {}

    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

}  // namespace zuv
