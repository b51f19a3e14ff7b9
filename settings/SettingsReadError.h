#pragma once

#include <stdexcept>
#include <string>

namespace zuv {

// The settings file exists but could not be read whole (too large, not a regular file, an I/O
// error). The text names the file and the cause.
class SettingsReadError : public std::runtime_error {
public:
    explicit SettingsReadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zuv
