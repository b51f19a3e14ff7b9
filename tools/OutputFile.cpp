/*
 * Writes an output in one of two ways: straight into an existing FIFO or device through fd_, or
 * into a temporary file held by replacement_, which Commit puts in place. The later methods choose
 * by which of the two is set. A FileWriteError from the replacement leaves here as an OutputError
 * with the caller's path.
 */
#include "OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "AtomicFileWriter.h"
#include "InterruptWatch.h"
#include "FileWriteError.h"

namespace zuv {

OutputFile::OutputFile(const std::string& path) : path_(path) {
    try {
        // A link planted by another user is refused before anything follows it, even to a
        // FIFO or a device that would be written directly.
        AtomicFileWriter::ResolveTarget(path);
    } catch (const FileWriteError& error) {
        throw OutputError(path, error.Reason());
    }
    struct stat info {};
    // A path that stat cannot find, such as a new file, goes on to the replacement below, and so
    // does a directory.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
        fd_ = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) throw OutputError(path, std::strerror(errno));
        writePath_ = path;
        return;
    }
    try {
        InterruptWatch::StartOutput(path, [&] {
            replacement_ = std::make_unique<FileReplacement>(path);
            return replacement_->TemporaryPath();
        });
    } catch (const FileWriteError& error) {
        // StartOutput records the name before it calls create, and no destructor runs after this
        // throw, so the record is cleared here.
        InterruptWatch::EndOutput();
        throw OutputError(path, error.Reason());
    }
    writePath_ = replacement_->TemporaryPath();
}

int OutputFile::Descriptor() const { return replacement_ ? replacement_->Descriptor() : fd_; }

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    replacement_.reset();  // removes an uncommitted temporary file
    InterruptWatch::EndOutput();
}

void OutputFile::Commit() {
    if (!replacement_) {
        const int fd = fd_;
        // Forgotten before the close, so that the destructor cannot close the same number again
        // after a failure.
        fd_ = -1;
        if (::close(fd) != 0) throw OutputError(path_, std::strerror(errno));
        return;
    }
    try {
        InterruptWatch::FinishOutput([this] { replacement_->Commit(); });
    } catch (const FileWriteError& error) {
        throw OutputError(path_, error.Reason());
    }
}

void OutputFile::Fail(const std::string& reason) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Dropped before the throw, so the temporary file is gone even while this object lives on.
    replacement_.reset();
    throw OutputError(path_, reason);
}

}  // namespace zuv
