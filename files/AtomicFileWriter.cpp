#include "AtomicFileWriter.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileDescriptor.h"
#include "HeldTerminationSignals.h"
#include "PathParts.h"
#include "FileWriteError.h"

namespace zuv {

namespace {

std::string Failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// The umask without changing it for a moment, which umask(2) alone cannot do; Linux reports it
// in /proc/self/status since 4.7.
mode_t CurrentUmask() {
    constexpr mode_t kFallbackUmask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status)) found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    return kFallbackUmask;
}

// Blocks SIGXFSZ in this thread while alive; on the way out, takes off a SIGXFSZ that arrived
// meanwhile, unless it was pending or blocked already, which then is the caller's business.
class FileSizeSignalGuard {
public:
    FileSizeSignalGuard() {
        sigemptyset(&signal_);
        sigaddset(&signal_, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &signal_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGXFSZ) == 1;
    }
    FileSizeSignalGuard(const FileSizeSignalGuard&) = delete;
    FileSizeSignalGuard& operator=(const FileSizeSignalGuard&) = delete;
    ~FileSizeSignalGuard() {
        if (!wasPending_ && sigismember(&previous_, SIGXFSZ) != 1) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGXFSZ) == 1) {
                const timespec noWait{};
                sigtimedwait(&signal_, nullptr, &noWait);
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t signal_{};
    sigset_t previous_{};
    bool wasPending_ = false;
};

// A save cut short (the program killed, the machine off) leaves its temporary file behind.
// One this old belongs to no save still running (a save takes milliseconds), so a save that
// succeeds removes it.
constexpr time_t kStaleTemporarySeconds = 600;
constexpr std::size_t kTemporarySuffixLength = 6;  // mkostemp's XXXXXX

void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    const std::string prefix = "." + name + ".";
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName.size() != prefix.size() + kTemporarySuffixLength ||
            entryName.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + "/" + entryName;
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && now - info.st_mtime > kStaleTemporarySeconds)
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// The kernel's fs.protected_symlinks rule for the link `link` (lstat gave `info`): in a sticky,
// world-writable folder, only links of this user or of the folder's owner are followed.
bool IsProtectedLink(const std::string& link, const struct stat& info) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;  // the writer's later steps fail there
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && info.st_uid != ::geteuid() && info.st_uid != folder.st_uid;
}

bool WriteAll(int fd, std::string_view content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = ::write(fd, content.data() + done, content.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (wrote == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool ReadAll(int fd, std::string& content) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Whether the save of an existing, writable `target` has to go in place: its folder refuses
// the new file that a replacement needs.
bool NeedsRewriteInPlace(const std::string& target) {
    if (::access(FolderOf(target).c_str(), W_OK | X_OK) == 0) return false;
    struct stat info {};
    return ::stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(target.c_str(), W_OK) == 0;
}

void RemoveKeptCopy(const std::string& keptCopy) {
    if (::unlink(keptCopy.c_str()) != 0) return;
    const FileDescriptor folder(::open(FolderOf(keptCopy).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
}

}  // namespace

std::string AtomicFileWriter::ResolveTarget(const std::string& path) {
    // Linux's own bound on the links of one path (MAXSYMLINKS).
    constexpr int kMaxLinks = 40;
    std::string current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        if (IsProtectedLink(current, info))
            throw FileWriteError::Declining(path,
                                            "it is another user's link in a shared folder, which is not followed");
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return current;
        target.resize(static_cast<std::size_t>(length));
        // A link to a file not made yet: the file is made where the link points, and the link stays.
        current = target.front() == '/' ? target : FolderOf(current) + "/" + target;
    }
    errno = ELOOP;
    throw FileWriteError(path, Failure("cannot follow the link"));
}

void AtomicFileWriter::CheckWritable(const std::string& path) {
    const std::string target = ResolveTarget(path);
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode)) throw FileWriteError::Declining(path, "it is not a regular file");
        if (::access(target.c_str(), W_OK) != 0) throw FileWriteError(path, Failure("file not writable"));
    } else if (errno != ENOENT) {
        throw FileWriteError(path, Failure("cannot examine the file"));
    }
    // The rename needs the folder writable even when the file itself is.
    if (::access(FolderOf(target).c_str(), W_OK | X_OK) != 0)
        throw FileWriteError(path, Failure("folder not writable"));
}

void AtomicFileWriter::Replace(const std::string& path, std::string_view content) {
    // From before the temporary file exists until it is renamed or removed.
    const HeldTerminationSignals heldSignals;
    FileReplacement replacement(path);
    int writeError = 0;
    {
        const FileSizeSignalGuard guard;
        if (!WriteAll(replacement.Descriptor(), content)) writeError = errno;
    }
    if (writeError != 0) {
        errno = writeError;
        throw FileWriteError(path, Failure("cannot write the temporary file"));  // the replacement removes its file
    }
    replacement.Commit();
}

void AtomicFileWriter::CheckSavable(const std::string& path, const std::string& keptCopy) {
    if (!keptCopy.empty() && NeedsRewriteInPlace(ResolveTarget(path))) return;
    CheckWritable(path);
}

std::string AtomicFileWriter::ReadablePath(const std::string& path, const std::string& keptCopy) {
    return !keptCopy.empty() && Exists(keptCopy) ? keptCopy : path;
}

void AtomicFileWriter::Save(const std::string& path, std::string_view content, const std::string& keptCopy) {
    const std::string target = ResolveTarget(path);
    if (keptCopy.empty() || !NeedsRewriteInPlace(target)) {
        Replace(path, content);
        if (!keptCopy.empty()) RemoveKeptCopy(keptCopy);  // no longer speaks for the file
        return;
    }
    // From before the copy is made until it is removed or left for the next start.
    const HeldTerminationSignals heldSignals;
    const FileDescriptor fd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (fd.Get() < 0) throw FileWriteError(path, Failure("cannot open the file"));
    if (!Exists(keptCopy)) {
        std::string old;
        if (!ReadAll(fd.Get(), old)) throw FileWriteError(path, Failure("cannot read the file"));
        try {
            Replace(keptCopy, old);
        } catch (const FileWriteError& error) {
            throw FileWriteError(path, "cannot keep a copy in " + keptCopy + ": " + error.Reason());
        }
    }
    int writeError = 0;
    {
        const FileSizeSignalGuard guard;
        if (::lseek(fd.Get(), 0, SEEK_SET) != 0 || !WriteAll(fd.Get(), content) ||
            ::ftruncate(fd.Get(), static_cast<off_t>(content.size())) != 0 || ::fsync(fd.Get()) != 0)
            writeError = errno;
    }
    if (writeError != 0) {
        // The file may now be half new: the copy stays, and the next start reads it.
        errno = writeError;
        throw FileWriteError(path, Failure("cannot rewrite the file in place"));
    }
    RemoveKeptCopy(keptCopy);
}

FileReplacement::FileReplacement(const std::string& path) : path_(path) {
    AtomicFileWriter::CheckWritable(path);
    target_ = AtomicFileWriter::ResolveTarget(path);
    struct stat old {};
    const bool existed = ::stat(target_.c_str(), &old) == 0;

    temporary_ = FolderOf(target_) + "/." + NameOf(target_) + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        temporary_.clear();
        throw FileWriteError(path, Failure("cannot create a temporary file"));
    }

    constexpr mode_t kPermissionBits = 07777;
    constexpr mode_t kNewFileMode = 0666;
    if (existed) {
        // Only root may give a file away; for anyone else the new file is simply theirs.
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // ignored on purpose: ownership is a nicety, the content is what matters
        }
        if (::fchmod(fd_, old.st_mode & kPermissionBits) != 0) Fail("cannot set the permissions");
    } else if (::fchmod(fd_, kNewFileMode & ~CurrentUmask()) != 0) {
        Fail("cannot set the permissions");
    }
}

FileReplacement::~FileReplacement() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void FileReplacement::Fail(const char* what) {
    const std::string reason = Failure(what);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(temporary_.c_str());
    temporary_.clear();
    throw FileWriteError(path_, reason);
}

void FileReplacement::Commit() {
    if (::fsync(fd_) != 0) Fail("cannot flush the temporary file");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("cannot close the temporary file");
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) Fail("cannot rename the temporary file");
    temporary_.clear();
    RemoveStaleTemporaries(FolderOf(target_), NameOf(target_));

    // The rename itself is on disk only once the folder is flushed; failing here loses nothing
    // that a crash right after a successful flush would not.
    const FileDescriptor folder(::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() >= 0) ::fsync(folder.Get());
}

}  // namespace zuv
