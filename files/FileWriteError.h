#pragma once

#include <stdexcept>
#include <string>

namespace zuv {

// A file that was not written. Path() is the name the caller gave, Reason() says why: the step
// and the system's words ("folder not writable: Permission denied"), or the program's own when it
// declined by itself (Declined(): no regular file, a link it will not follow), since then no
// system error tells the user why. what() is "<path>: <reason>", for a log; each front end words
// the failure its own way.
class FileWriteError : public std::runtime_error {
public:
    FileWriteError(const std::string& path, std::string reason) : FileWriteError(path, std::move(reason), false) {}

    static FileWriteError Declining(const std::string& path, std::string reason) {
        return FileWriteError(path, std::move(reason), true);
    }

    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }
    bool Declined() const { return declined_; }

private:
    FileWriteError(const std::string& path, std::string reason, bool declined)
        : std::runtime_error(path + ": " + reason), path_(path), reason_(std::move(reason)), declined_(declined) {}

    std::string path_;
    std::string reason_;
    bool declined_;
};

}  // namespace zuv
