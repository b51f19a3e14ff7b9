#include "AtomicFileWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <thread>
#include <chrono>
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
        const int status = test::RunInChild(
            [&] {
                try {
                    AtomicFileWriter::Replace(link, "new");
                    return 0;
                } catch (const FileWriteError& error) {
                    return error.Path() == link && error.Declined() && error.Reason().find("link") != std::string::npos
                               ? 1
                               : 2;
                }
            },
            true);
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

// A settings file in a folder of root's (0755, which the writer "nobody" may not add to), and a
// folder anyone may write for the copy a rewrite in place keeps.
class AtomicFileWriterSave : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(::mkdir(keep.c_str(), 0777), 0);
        ::chmod(keep.c_str(), 0777);
    }

    const test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    const std::string keep = dir.File("kept");
    const std::string copy = keep + "/mirtolan.ini.kept";
};

// The file may be written, its folder (root's, 0755) refuses the writer "nobody" a new file:
// with a copy named the file is rewritten in place, the same file, and the copy is gone after.
TEST_F(AtomicFileWriterSave, AFolderThatRefusesANewFileGetsTheFileRewrittenInPlace) {
    const struct {
        const char* name;
        std::string keptCopy;
        const char* old;
        const char* content;
        int expected;  // 0 rewritten in place, 1 refused
    } cases[] = {
        {"shorter", copy, "[TForm1]\nEh_Text=600\nkr_Value=5\n", "[TForm1]\nEh_Text=650\n", 0},
        {"longer", copy, "[TForm1]\n", "[TForm1]\nEh_Text=650\nkr_Value=5\n", 0},
        {"no copy named", "", "[TForm1]\n", "new", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(path, c.old);
        ::chmod(path.c_str(), 0666);
        struct stat before {};
        ::stat(path.c_str(), &before);
        if (::geteuid() != 0) ::chmod(dir.Path().c_str(), 0555);
        const int status = test::RunInChild(
            [&] {
                try {
                    AtomicFileWriter::CheckSavable(path, c.keptCopy);
                    AtomicFileWriter::Save(path, c.content, c.keptCopy);
                    return 0;
                } catch (const FileWriteError& error) {
                    return error.Path() == path ? 1 : 2;
                }
            },
            true);
        ::chmod(dir.Path().c_str(), 0755);
        if (status == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(test::ReadFile(path), c.expected == 0 ? c.content : c.old);
        struct stat after {};
        ::stat(path.c_str(), &after);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_FALSE(std::filesystem::exists(copy));
    }
}

// Killed at any moment of rewrites in place, the saver leaves something whole to read: the file
// as one of its contents, or the copy that ReadablePath then names.
TEST_F(AtomicFileWriterSave, KilledDuringARewriteInPlaceLeavesAWholeContentToRead) {
    const std::string first = "[TForm1]\n" + std::string(20000, 'a') + "\n";
    const std::string second = "[TForm1]\n" + std::string(300, 'b') + "\n";
    constexpr int kRuns = 30;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        test::WriteFile(path, first);
        ::chmod(path.c_str(), 0666);
        if (::geteuid() != 0) ::chmod(dir.Path().c_str(), 0555);
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::geteuid() == 0 &&
                (::setgroups(0, nullptr) != 0 || ::setgid(test::kNobody) != 0 || ::setuid(test::kNobody) != 0))
                ::_exit(test::kCannotDropPrivileges);
            for (int round = 0;; ++round) {
                try {
                    AtomicFileWriter::Save(path, round % 2 ? first : second, copy);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(200 + run * 150));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::chmod(dir.Path().c_str(), 0755);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << WEXITSTATUS(status);
        const std::string read = test::ReadFile(AtomicFileWriter::ReadablePath(path, copy));
        EXPECT_TRUE(read == first || read == second) << read.size() << " bytes";
        std::filesystem::remove(copy);
    }
}

// The state a rewrite cut short leaves: the file half new, the copy whole. The copy is what is
// read, and it stays as it is through a rewrite that fails (here at a file size limit) instead
// of taking the half-new file's place; a rewrite that succeeds removes it.
TEST_F(AtomicFileWriterSave, ACopyLeftByARewriteCutShortIsReadAndKeptUntilASaveSucceeds) {
    const std::string whole = "[TForm1]\nEh_Text=650\n";
    test::WriteFile(path, "[TForm1]\nEh_Te");  // cut short
    ::chmod(path.c_str(), 0666);
    test::WriteFile(copy, whole);
    ::chmod(copy.c_str(), 0666);
    EXPECT_EQ(AtomicFileWriter::ReadablePath(path, copy), copy);
    if (::geteuid() != 0) ::chmod(dir.Path().c_str(), 0555);
    constexpr rlim_t kLimit = 64;
    const int failed = test::RunInChild(
        [&] {
            const rlimit limit{kLimit, kLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
            try {
                AtomicFileWriter::Save(path, std::string(4 * kLimit, 'x'), copy);
                return 1;
            } catch (const FileWriteError&) {
                return 0;
            }
        },
        true);
    EXPECT_EQ(test::ReadFile(copy), whole);
    const int saved = test::RunInChild(
        [&] {
            try {
                AtomicFileWriter::Save(path, "[TForm1]\nEh_Text=700\n", copy);
                return 0;
            } catch (const FileWriteError&) {
                return 1;
            }
        },
        true);
    ::chmod(dir.Path().c_str(), 0755);
    if (failed == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(test::ReadFile(path), "[TForm1]\nEh_Text=700\n");
    EXPECT_FALSE(std::filesystem::exists(copy));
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
    const auto contentOf = [](int writer) {
        return std::string(10000 + writer * 1000, static_cast<char>('a' + writer));
    };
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
