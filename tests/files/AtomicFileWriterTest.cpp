#include "AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "FileWriteError.h"
#include "TempDir.h"

namespace zuv {
namespace {

std::size_t EntriesIn(const std::string& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(AtomicFileWriter, ReplacesTheContentAndKeepsThePermissionBits) {
    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    test::WriteFile(path, "old content that is longer than the new one\n");
    ::chmod(path.c_str(), 0640);
    AtomicFileWriter::Replace(path, "new\n");
    EXPECT_EQ(test::ReadFile(path), "new\n");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file left
}

TEST(AtomicFileWriter, ANewFileGetsTheUmaskMode) {
    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    const mode_t previous = ::umask(027);
    AtomicFileWriter::Replace(path, "x");
    ::umask(previous);
    EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(AtomicFileWriter, WritesThroughASymbolicLink) {
    const test::TempDir dir;
    const std::string real = dir.File("real.ini");
    const std::string link = dir.File("mirtolan.ini");
    test::WriteFile(real, "old");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    AtomicFileWriter::Replace(link, "new");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::ReadFile(real), "new");
}

// fs.protected_symlinks' rule, kept whatever the sysctl says: in a sticky, world-writable folder
// only a link of the writer or of the folder's owner is followed. The writer is "nobody", the
// target is one nobody may write, so only the rule stands between them.
TEST(AtomicFileWriter, ALinkAnotherUserPlantedInASharedFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    constexpr uid_t kRoot = 0;
    constexpr uid_t kOther = 65533;  // neither the writer nor root
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool dangling;
        bool followed;
    } cases[] = {
        {"another user's link in /tmp", 01777, kRoot, kOther, false, false},
        {"another user's dangling link", 01777, kRoot, kOther, true, false},
        {"the writer's own link", 01777, kRoot, test::kNobody, false, true},
        {"the folder owner's link", 01777, kOther, kOther, false, true},
        {"a folder without the sticky bit", 0777, kRoot, kOther, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        const std::string victims = dir.File("victim");
        const std::string shared = dir.File("shared");
        ASSERT_EQ(::mkdir(victims.c_str(), 0777), 0);
        ::chmod(victims.c_str(), 0777);
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ::chmod(shared.c_str(), c.folderMode);
        const std::string target = victims + "/v.ini";
        if (!c.dangling) {
            test::WriteFile(target, "old");
            ::chmod(target.c_str(), 0666);
        }
        const std::string link = shared + "/mirtolan.ini";
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const int status = test::RunInChild([&] {
            try {
                AtomicFileWriter::Replace(link, "new");
                return 0;
            } catch (const FileWriteError& error) {
                return error.Path() == link && error.Declined() &&
                               error.Reason().find("link") != std::string::npos
                           ? 1
                           : 2;
            }
        }, true);
        if (status == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(status, c.followed ? 0 : 1);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        if (c.dangling) {
            EXPECT_FALSE(std::filesystem::exists(target));
        } else {
            EXPECT_EQ(test::ReadFile(target), c.followed ? "new" : "old");
        }
    }
}

// A chain is checked link by link: the writer's own link leading to a planted one is refused.
TEST(AtomicFileWriter, EveryLinkOfAChainIsChecked) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const test::TempDir dir;
    const std::string shared = dir.File("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ::chmod(shared.c_str(), 01777);
    const std::string target = dir.File("v.ini");
    test::WriteFile(target, "old");
    const std::string planted = shared + "/planted";
    ASSERT_EQ(::symlink(target.c_str(), planted.c_str()), 0);
    ASSERT_EQ(::lchown(planted.c_str(), 65533, 65533), 0);
    const std::string own = dir.File("mirtolan.ini");
    ASSERT_EQ(::symlink(planted.c_str(), own.c_str()), 0);
    EXPECT_THROW(AtomicFileWriter::Replace(own, "new"), FileWriteError);
    EXPECT_EQ(test::ReadFile(target), "old");
}

// Root ignores permissions, so the checks run in a child that is "nobody" when the test is root.
// The child answers with its exit code: 0 refused as it should be, 1 written, 2 wrong message.
int TryReplace(const std::string& path) {
    try {
        AtomicFileWriter::Replace(path, "new");
        return 1;
    } catch (const FileWriteError& error) {
        return error.Path() == path && !error.Declined() ? 0 : 2;
    }
}

TEST(AtomicFileWriter, RefusesAReadOnlyFolder) {
    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    test::WriteFile(path, "old");
    if (::geteuid() != 0) ::chmod(dir.Path().c_str(), 0555);  // root's 0755 folder is read-only to nobody
    EXPECT_REFUSED_AS_NOBODY([&] { return TryReplace(path); });
    EXPECT_REFUSED_AS_NOBODY([&] { return TryReplace(dir.File("new.ini")); });
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(test::ReadFile(path), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// The folder may be written, so only the up-front check keeps the rename from replacing the file.
TEST(AtomicFileWriter, RefusesAReadOnlyFileInAWritableFolder) {
    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    test::WriteFile(path, "old");
    ::chmod(path.c_str(), 0444);
    ::chmod(dir.Path().c_str(), 0777);
    EXPECT_REFUSED_AS_NOBODY([&] { return TryReplace(path); });
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(test::ReadFile(path), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// RLIMIT_FSIZE stops root as well; the write fails with EFBIG instead of SIGXFSZ ending the
// child, and the old file is still whole. The child reports 0 when all of that held.
TEST(AtomicFileWriter, AFileSizeLimitFailsTheWriteAndKeepsTheOldFile) {
    constexpr rlim_t kLimit = 64;
    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    const std::string old = "[TForm1]\nFormVersion=0\n";
    test::WriteFile(path, old);
    const std::string content(4096, 'x');
    const int status = test::RunInChild([&] {
        const rlimit limit{kLimit, kLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        try {
            AtomicFileWriter::Replace(path, content);
            return 1;
        } catch (const FileWriteError& error) {
            if (error.Path() != path || error.Reason().find("File too large") == std::string::npos) return 2;
        }
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGXFSZ) == 1) return 3;  // would end the program when unblocked
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::ReadFile(path), old);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// Writers racing over one file: every rename puts a whole file in place, so the file read at
// the end is exactly one writer's content.
TEST(AtomicFileWriter, WritersAtTheSameTimeLeaveOneWholeFile) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 50;
    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    const auto contentOf = [](int writer) { return std::string(10000 + writer * 1000, static_cast<char>('a' + writer)); };
    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                for (int round = 0; round < kRounds; ++round) AtomicFileWriter::Replace(path, contentOf(writer));
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string result = test::ReadFile(path);
    bool whole = false;
    for (int writer = 0; writer < kWriters; ++writer) whole = whole || result == contentOf(writer);
    EXPECT_TRUE(whole) << "a file of " << result.size() << " bytes";
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A logout, a kill or Ctrl+C in the middle of a save ends the program as it asks, but only once
// the save is done: a whole file in place and no temporary file beside it.
TEST(AtomicFileWriter, ASignalDuringASaveEndsTheProgramAfterIt) {
    constexpr std::size_t kContentBytes = std::size_t{4} << 20;
    const int kDelaysMs[] = {15, 40, 70};
    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    const std::string first(kContentBytes, 'a');
    const std::string second(kContentBytes, 'b');
    test::WriteFile(path, first);  // whole even when a signal comes before the first save ends
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        for (const int delayMs : kDelaysMs) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                try {
                    for (int round = 0;; ++round) AtomicFileWriter::Replace(path, round % 2 ? second : first);
                } catch (...) {
                    ::_exit(1);
                }
            }
            ASSERT_GT(pid, 0);
            ::usleep(static_cast<useconds_t>(delayMs) * 1000);
            ::kill(pid, signal);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << strsignal(signal);
            EXPECT_EQ(EntriesIn(dir.Path()), 1u) << strsignal(signal) << " after " << delayMs << " ms";
            const std::string result = test::ReadFile(path);
            EXPECT_TRUE(result == first || result == second) << "a file of " << result.size() << " bytes";
        }
    }
}

}  // namespace
}  // namespace zuv
