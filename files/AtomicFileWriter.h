#pragma once

#include <string>
#include <string_view>

namespace zuv {

// Replaces a file's whole content at once: the new content goes to a temporary file in the same
// folder, is flushed to disk and then renamed over the old file. A reader, a crash or a second
// program saving at the same moment sees either the old file or a new one, never a mix.
//
// A symbolic link is followed, so the file it points to is replaced and the link stays, except
// a link that the kernel's fs.protected_symlinks would not let this process follow: one in a
// sticky, world-writable folder (/tmp) owned neither by this process's user nor by the folder's
// owner, as another user may plant to point at this user's files. Such a link is refused
// (FileWriteError::Declined), whatever the sysctl says, since the writer follows links itself.
// Folders on the way are the kernel's to follow. The new
// file keeps the old one's permission bits (and owner and group, where the process may set them);
// a file made from nothing gets 0666 less the umask, like any other new file.
//
// SIGXFSZ, which a write past RLIMIT_FSIZE raises and whose default action ends the program, is
// blocked in the calling thread for the length of the write; one that the write raised is then
// taken off the pending set, so the over-large write fails with EFBIG like a full disk.
//
// SIGHUP, SIGINT and SIGTERM with their default action (ending the program) are held back for
// the length of the replacement and then end it (see HeldTerminationSignals), so a logout, a kill
// or Ctrl+C never leaves the temporary file behind nor a half-written file in place.
class AtomicFileWriter {
public:
    // Throws FileWriteError when the file, or for a file not there yet its folder, may not
    // be written by this process. Checked before anything is written, because the rename would
    // otherwise replace a read-only file in a writable folder.
    static void CheckWritable(const std::string& path);

    // CheckWritable, then the replacement. Throws FileWriteError (the old file untouched and
    // no temporary file left behind) when any step fails.
    static void Replace(const std::string& path, std::string_view content);

    // The same save for a file that may be written in a folder that refuses a new file (owned by
    // root, mode 755): with a `keptCopy` named (a file in a folder this process may write), such
    // a file is rewritten in place instead. Its old content first goes whole to keptCopy (by
    // Replace), then the file is overwritten, cut to length and flushed, then the copy removed.
    // A kill at any moment leaves the old file, the new one, or the copy, which ReadablePath
    // then names; a copy already there is from a rewrite cut short and holds the last whole
    // content, so it is kept as it is until a save succeeds. Any other case, and an empty
    // keptCopy, is Replace. After a save that succeeded there is no copy.
    static void Save(const std::string& path, std::string_view content, const std::string& keptCopy);
    // CheckWritable for Save: the folder may refuse a new file when keptCopy is named and the
    // file itself may be written.
    static void CheckSavable(const std::string& path, const std::string& keptCopy);
    // The file to read `path`'s content from: keptCopy when it is there, since `path` may then
    // be half old, half new; else `path`.
    static std::string ReadablePath(const std::string& path, const std::string& keptCopy);

    // The file a write to `path` lands in: the end of a chain of symbolic links, else `path`
    // itself. Throws FileWriteError for a link on the way that is not followed (see above),
    // or for a chain too long.
    static std::string ResolveTarget(const std::string& path);
};

// The same replacement for content written piece by piece (a picture, a video): the temporary
// file is made, with the target's permissions, when this is made; the caller writes through
// Descriptor(); Commit() flushes it and renames it over the target. Destroyed uncommitted, it
// removes the temporary file and the target stays as it was. TemporaryPath() is for a signal
// handler that must remove the file when the process is cut short. SIGXFSZ is the caller's
// business here: ignore it so that an over-large write fails with EFBIG.
class FileReplacement {
public:
    // CheckWritable, then the temporary file. Throws FileWriteError.
    explicit FileReplacement(const std::string& path);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    int Descriptor() const { return fd_; }
    const std::string& TemporaryPath() const { return temporary_; }

    // Throws FileWriteError, the temporary file removed, when a step fails.
    void Commit();

private:
    [[noreturn]] void Fail(const char* what);

    std::string path_;
    std::string target_;
    std::string temporary_;
    int fd_ = -1;
};

}  // namespace zuv
