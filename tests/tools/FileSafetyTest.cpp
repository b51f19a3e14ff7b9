// zuv-render's outputs are whole or absent: a failed or interrupted write leaves an old file as
// it was and no temporary file. Each case runs the real binary.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolProcess.h"

namespace zuv {
namespace {

namespace fs = std::filesystem;

const std::string kOldContent = "the old picture";

class FileSafetyTest : public ToolTest {
protected:
    void PutOld(const std::string& name) const { std::ofstream(Out(name)) << kOldContent; }
};

TEST_F(FileSafetyTest, AFileSizeLimitKeepsTheOldPicture) {
    struct Case {
        std::vector<std::string> args;
        std::string old;   // the file there before
        std::string tail;  // what the line says after the reason
    };
    const std::string png = Out("a.png");
    const std::string ppm = Out("a.ppm");
    const Case cases[] = {
        {{"still", "--size", "300x300", "-o", png}, "a.png", ""},
        {{"still", "--size", "300x300", "-o", ppm}, "a.ppm", ""},
        {{"frames", "--size", "300x300", "--count", "3", "-o", Out("f-%d.ppm")}, "f-0.ppm", "; 0 of 3 frames written"},
    };
    constexpr rlim_t kLimit = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.old);
        PutOld(c.old);
        ToolLaunch launch = Launch(c.args);
        launch.fileSizeLimit = kLimit;
        const ToolRun run = Run(launch);
        EXPECT_EQ(run.status, 1);  // a failure at run time
        EXPECT_EQ(run.err, "zuv-render: cannot write '" + Out(c.old) + "': File too large" + c.tail + "\n");
        EXPECT_EQ(ReadFileText(Out(c.old)), kOldContent);
        EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    }
}

// Another user's link in /tmp-like folder, to a file the user may write: the kernel's
// fs.protected_symlinks would refuse to follow it, and so does the tool, run unprivileged
// (setpriv) so that only that rule stands in the way; nothing is written through it.
TEST_F(FileSafetyTest, AnotherUsersLinkInASharedFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    constexpr uid_t kPlanter = 65534;
    const fs::path shared = dir_ / "shared";
    const fs::path victims = dir_ / "victim";
    fs::create_directory(shared);
    fs::create_directory(victims);
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    ::chmod(shared.c_str(), 01777);
    ::chmod(victims.c_str(), 0777);
    const struct {
        const char* name;
        bool dangling;
    } cases[] = {{"to a file", false}, {"dangling", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = victims / "v.png";
        fs::remove(target);
        if (!c.dangling) {
            std::ofstream(target) << kOldContent;
            ::chmod(target.c_str(), 0666);
        }
        const fs::path link = shared / "spiral.png";
        fs::remove(link);
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), kPlanter, kPlanter), 0);
        const ToolRun run = Run(Launch({"--reuid=65533", "--regid=65533", "--clear-groups", ZUV_RENDER_PATH, "still",
                                        "--size", "8x8", "-o", link.string()}),
                                "/usr/bin/setpriv");
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err, "zuv-render: cannot write '" + link.string() +
                               "': it is another user's link in a shared folder, which is not followed\n");
        if (c.dangling) {
            EXPECT_FALSE(fs::exists(target));
        } else {
            EXPECT_EQ(ReadFileText(target), kOldContent);
        }
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

TEST_F(FileSafetyTest, ASeriesThatStopsPartWaySaysHowManyFramesItWrote) {
    fs::create_directory(Out("f-2.ppm"));  // a folder in the third frame's way
    const ToolRun run = Run(Launch({"frames", "--size", "8x8", "--count", "4", "-o", Out("f-%d.ppm")}));
    EXPECT_EQ(run.status, 1);  // a failure at run time
    EXPECT_EQ(run.err,
              "zuv-render: cannot write '" + Out("f-2.ppm") + "': it is not a regular file; 2 of 4 frames written\n");
    EXPECT_TRUE(fs::is_regular_file(Out("f-1.ppm")));
    EXPECT_FALSE(fs::exists(Out("f-3.ppm")));
}

TEST_F(FileSafetyTest, ReplacingKeepsTheTargetsPermissions) {
    PutOld("a.png");
    fs::permissions(Out("a.png"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const ToolRun run = Run(Launch({"still", "--size", "4x4", "-o", Out("a.png")}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(ReadFileText(Out("a.png")), kOldContent);
    EXPECT_EQ(fs::status(Out("a.png")).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(FileSafetyTest, ASignalMidWriteRemovesTheTemporaryAndKeepsTheOldPicture) {
    struct Case {
        int signal;
        const char* name;
        int status;
    };
    // SIGHUP: the terminal closed during an export; SIGQUIT: Ctrl+\.
    const Case cases[] = {
        {SIGHUP, "SIGHUP", 129}, {SIGINT, "SIGINT", 130}, {SIGQUIT, "SIGQUIT", 131}, {SIGTERM, "SIGTERM", 143}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PutOld("big.png");
        // Large enough that the PNG's compression takes a while after its first bytes.
        const pid_t pid = StartTool(Launch({"still", "--size", "6000x6000", "-o", Out("big.png")}));
        const bool writing = AwaitCondition([&] {
            for (const std::string& name : Temporaries(dir_ / "out")) {
                std::error_code ignored;
                if (fs::file_size(dir_ / "out" / name, ignored) > 0) return true;
            }
            return false;
        });
        ::kill(pid, c.signal);
        const int status = WaitTool(pid);
        ASSERT_TRUE(writing) << "no temporary file with content appeared";
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(ReadFileText(dir_ / "stderr"),
                  "zuv-render: cannot write '" + Out("big.png") + "': interrupted by " + c.name + "\n");
        EXPECT_EQ(ReadFileText(Out("big.png")), kOldContent);
        EXPECT_EQ(Temporaries(dir_ / "out"), std::vector<std::string>{});
    }
}

TEST_F(FileSafetyTest, AFullStandardOutputFailsTheRun) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::vector<std::string> cases[] = {{"--help"}, {"--version"}, {"still", "--size", "2x2", "--stats"}};
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.front());
        ToolLaunch launch = Launch(args);
        launch.stdoutPath = "/dev/full";
        const ToolRun run = Run(launch);
        EXPECT_EQ(run.status, 1);  // a failure at run time
        EXPECT_EQ(run.err, "zuv-render: cannot write standard output: No space left on device\n");
    }
}

}  // namespace
}  // namespace zuv
