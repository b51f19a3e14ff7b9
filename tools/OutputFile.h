#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace zuv {

class FileReplacement;

// A file the tool makes, written whole or not at all: the content goes to a temporary file in
// the target's folder (see FileReplacement), known to the InterruptWatch while it exists, and is
// renamed over the target by Commit(). Destroyed uncommitted, nothing of it is left and an old
// target is as it was. A name that is there already and is not a regular file (/dev/null, a
// FIFO) is written directly: there is nothing to replace.
//
// Every failure throws OutputError, "cannot write '<path>': <reason>".
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    int Descriptor() const;
    // The name the content is written under now, for a library that opens files by name.
    const std::string& WritePath() const { return writePath_; }
    const std::string& Path() const { return path_; }

    void Commit();
    // Throws OutputError with the reason, the temporary file removed.
    [[noreturn]] void Fail(const std::string& reason);

private:
    std::string path_;
    std::string writePath_;
    std::unique_ptr<FileReplacement> replacement_;
    int fd_ = -1;  // owned only when written directly
};

class OutputError : public std::runtime_error {
public:
    OutputError(const std::string& path, const std::string& reason)
        : std::runtime_error("cannot write '" + path + "': " + reason) {}
    // The same error with a note after it: "...: <reason>; <note>".
    static OutputError Noted(const OutputError& error, const std::string& note) {
        return OutputError(std::string(error.what()) + "; " + note);
    }

private:
    explicit OutputError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace zuv
