#pragma once

#include <stdexcept>
#include <string>

#include "FileWriteError.h"

namespace zuv {

// A save that did not happen. what() is the text the user sees: "Unable to write to <path>" when
// the system refused a step (a read-only folder, a full disk), and the same followed by ": " and
// the reason when the program declined on its own (Declined), since then nothing else would tell
// the user why. Reason() says why in both cases, for a log or a test.
class SettingsWriteError : public std::runtime_error {
public:
    SettingsWriteError(const std::string& path, std::string reason)
        : SettingsWriteError(path, std::move(reason), false) {}

    // The file could not be read whole, would grow past what a start reads, or is no regular file.
    static SettingsWriteError Declined(const std::string& path, std::string reason) {
        return SettingsWriteError(path, std::move(reason), true);
    }

    // The file library's failure in the settings' words.
    static SettingsWriteError From(const FileWriteError& error) {
        return SettingsWriteError(error.Path(), error.Reason(), error.Declined());
    }

    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    SettingsWriteError(const std::string& path, std::string reason, bool reasonShown)
        : std::runtime_error("Unable to write to " + path + (reasonShown ? ": " + reason : std::string())),
          path_(path),
          reason_(std::move(reason)) {}

    std::string path_;
    std::string reason_;
};

}  // namespace zuv
