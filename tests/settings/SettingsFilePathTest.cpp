/*
 * Checks which settings file a given copy of the program ends up using. The first tests compare
 * plain path arithmetic; later ones add what the answer also depends on: folder permissions, the
 * environment, and whether the copy counts as installed. Permission checks run in a child process
 * as "nobody", because root can write into a folder of mode 0555, and environment changes stay in
 * a child so they cannot reach other tests. A child reports back through its exit code alone, 0
 * for a pass and other numbers for the step that failed. The last tests follow the chosen path
 * into a real save and into the name of the kept copy.
 */
#include "SettingsFilePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "FakeControls.h"
#include "SettingsStore.h"
#include "TempDir.h"

namespace zuv {
namespace {

// The last component of the path is swapped for the settings name, and the slashes before it
// collapse to one: "/opt/zuv dir//zuv" gives "/opt/zuv dir/mirtolan.ini". A bare "zuv" gives a
// bare file name, which is relative to the current folder.
TEST(SettingsFilePath, IsTheFileBesideTheProgram) {
    const struct {
        const char* executable;
        const char* settings;
    } cases[] = {
        {"/usr/bin/zuv", "/usr/bin/mirtolan.ini"},
        {"/zuv", "/mirtolan.ini"},
        {"//zuv", "/mirtolan.ini"},
        {"/opt/zuv dir//zuv", "/opt/zuv dir/mirtolan.ini"},
        {"build/app/zuv", "build/app/mirtolan.ini"},
        {"zuv", "mirtolan.ini"},
        {"/home/\xd0\xb7\xd1\x83\xd0\xb2/zuv", "/home/\xd0\xb7\xd1\x83\xd0\xb2/mirtolan.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsFilePath(c.executable), c.settings) << c.executable;
}

// A folder counts only if it starts with a slash, and trailing slashes are dropped before the tail
// is added. An unusable XDG_CONFIG_HOME falls back to HOME plus "/.config"; if HOME is unusable
// too, the result is an empty string, so callers must expect that.
TEST(UserSettingsFilePath, FollowsTheXdgConfigHomeElseHome) {
    const struct {
        const char* xdgConfigHome;
        const char* home;
        const char* settings;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/zuv/mirtolan.ini"},
        {"/cfg//", "/home/u", "/cfg/zuv/mirtolan.ini"},
        {"", "/home/u", "/home/u/.config/zuv/mirtolan.ini"},
        {"cfg", "/home/u/", "/home/u/.config/zuv/mirtolan.ini"},  // a relative one is ignored
        {"", "/", "/.config/zuv/mirtolan.ini"},
        {"", "", ""},
        {"", "home/u", ""},
        {"/cfg", "", "/cfg/zuv/mirtolan.ini"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserSettingsFilePath(c.xdgConfigHome, c.home), c.settings)
            << "XDG_CONFIG_HOME=" << c.xdgConfigHome << " HOME=" << c.home;
}

// Runs `body` as "nobody" and expects it to return 0; skips where root cannot drop privileges.
#define EXPECT_ZERO_AS_NOBODY(body, what)                                                            \
    do {                                                                                             \
        const int childStatus = zuv::test::RunInChild(body, true);                                   \
        if (childStatus == zuv::test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody"; \
        EXPECT_EQ(childStatus, 0) << what;                                                           \
    } while (false)

// The program in <tmp>/bin, a folder that "nobody" may or may not write.
class ChooseSettingsFileTest : public testing::Test {
protected:
    ChooseSettingsFileTest() { std::filesystem::create_directory(bin); }
    // A destructor's body runs before the members are destroyed, so the folder has its write
    // permission back by the time the temporary folder goes, even when a test was skipped halfway.
    ~ChooseSettingsFileTest() override { ::chmod(bin.c_str(), 0755); }

    // "nobody" is neither owner nor group here, so the last octal digit decides: 7 lets it create
    // files, 5 lets it only list and enter.
    void SetProgramFolderWritable(bool writable) { ::chmod(bin.c_str(), writable ? 0777 : 0555); }

    // Members are initialised in this order, and each path below is built from the one above it,
    // so the order must stay.
    test::TempDir dir;
    std::string bin = dir.File("bin");
    std::string program = bin + "/zuv";
    std::string beside = bin + "/mirtolan.ini";
};

// A writable folder or an entry already there keeps the file beside the program; otherwise the
// per-user file is taken. With no usable home folder the answer falls back to the file beside the
// program, even in a read-only folder, so it is not empty.
TEST_F(ChooseSettingsFileTest, BesideTheProgramWhereItMayBeWrittenOrIsThereElseThePerUserFile) {
    enum class Beside { kNothing, kFile, kDanglingLink };
    const struct {
        const char* name;
        bool folderWritable;
        Beside beside;
        const char* xdgConfigHome;
        const char* home;
        const char* expected;  // nullptr: the file beside the program
    } cases[] = {
        {"a writable folder", true, Beside::kNothing, "/cfg", "/home/u", nullptr},
        {"a read-only folder", false, Beside::kNothing, "/cfg", "/home/u", "/cfg/zuv/mirtolan.ini"},
        {"a file already there", false, Beside::kFile, "/cfg", "/home/u", nullptr},
        {"a link already there", false, Beside::kDanglingLink, "/cfg", "/home/u", nullptr},
        {"no XDG_CONFIG_HOME", false, Beside::kNothing, "", "/home/u", "/home/u/.config/zuv/mirtolan.ini"},
        {"a relative XDG_CONFIG_HOME", false, Beside::kNothing, "cfg", "/home/u", "/home/u/.config/zuv/mirtolan.ini"},
        {"no home at all", false, Beside::kNothing, "", "", nullptr},
    };
    for (const auto& c : cases) {
        // Removes what the previous case left; a link is removed itself, not its target. This
        // needs a writable folder, which the end of each round restores.
        std::filesystem::remove(beside);
        if (c.beside == Beside::kFile) test::WriteFile(beside, "[TForm1]\n");
        // The target is not created, so a check that follows links would report that nothing is
        // there. The case expects the link itself to count as an existing file.
        if (c.beside == Beside::kDanglingLink) std::filesystem::create_symlink(dir.File("gone.ini"), beside);
        // Comes after the entry is made, because without root nothing can be created in a folder
        // of mode 0555.
        SetProgramFolderWritable(c.folderWritable);
        const std::string expected = c.expected ? c.expected : beside;
        const auto choose = [&] { return ChooseSettingsFile(program, c.xdgConfigHome, c.home) == expected ? 0 : 1; };
        // The macro may skip, which returns from the whole test at once; the fixture's destructor
        // then resets the folder mode.
        EXPECT_ZERO_AS_NOBODY(choose, c.name);
        SetProgramFolderWritable(true);
    }
}

// The one-argument form reads the folders itself. The program folder is read-only and empty, so
// each call has to go to the per-user file, and the exit codes 1 to 3 tell which source of the
// home folder failed.
TEST_F(ChooseSettingsFileTest, TakesTheFoldersFromTheEnvironment) {
    SetProgramFolderWritable(false);
    EXPECT_ZERO_AS_NOBODY(
        [&] {
            ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
            if (ChooseSettingsFile(program) != "/cfg/zuv/mirtolan.ini") return 1;
            ::unsetenv("XDG_CONFIG_HOME");
            ::setenv("HOME", "/home/u", 1);
            if (ChooseSettingsFile(program) != "/home/u/.config/zuv/mirtolan.ini") return 2;
            // Without HOME the password database names the home folder.
            ::unsetenv("HOME");
            const std::string fromDatabase = ChooseSettingsFile(program);
            const std::string tail = "/.config/zuv/mirtolan.ini";
            // The home folder in the password database differs between systems, so only the shape
            // is checked: an absolute path with the usual tail.
            if (fromDatabase.front() != '/' || !fromDatabase.ends_with(tail)) return 3;
            return 0;
        },
        "XDG_CONFIG_HOME, HOME, password database");
}

// Folder names are matched as whole components from the root: "/usrlocal/zuv" and
// "/home/u/usr/zuv" do not count, while doubled slashes make no difference.
TEST(IsInstalledProgram, SystemFoldersAndTheBinFolderOfAPrefix) {
    test::TempDir dir;
    // Only "share" is created. The bin folders and programs in the table need not exist, since the
    // answer comes from the path and from this one neighbouring folder.
    std::filesystem::create_directories(dir.File("prefix/share"));
    const struct {
        std::string executable;
        bool installed;
    } cases[] = {
        {"/usr/bin/zuv", true},
        {"/usr/local/bin/zuv", true},
        {"/usr/games/zuv", true},
        {"//usr//bin/zuv", true},
        {"/opt/zuv/zuv", true},
        {"/bin/zuv", true},
        {"/home/u/.local/bin/zuv", true},
        {dir.File("prefix/bin/zuv"), true},  // a "share" beside it: an install's prefix
        {dir.File("build/bin/zuv"), false},  // no "share": a build tree
        {"/home/u/zuv-1.0/zuv", false},
        {"/home/u/usr/zuv", false},
        {"/usrlocal/zuv", false},
        {"build/app/zuv", false},
        {"zuv", false},
        {"/zuv", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsInstalledProgram(c.executable), c.installed) << c.executable;
}

// Root and anyone else alike: an installed copy never writes into its own folder, a copy of the
// user's own keeps its file beside it.
TEST_F(ChooseSettingsFileTest, AnInstalledProgramKeepsItsSettingsInTheUserFolderWhoeverRunsIt) {
    // The same for both users, since an absolute XDG_CONFIG_HOME wins over the differing home
    // folders passed below.
    const std::string user = "/cfg/zuv/mirtolan.ini";
    // All of these folders are opened to everyone, so a per-user answer below cannot be put down
    // to a folder that refuses writing. "prefix/share" is what makes "prefix/bin" an install, and
    // "build/bin" has no such neighbour.
    for (const char* folder : {"home/.local/bin", "prefix/bin", "prefix/share", "unpacked", "build/bin"}) {
        std::filesystem::create_directories(dir.File(folder));
        ::chmod(dir.File(folder).c_str(), 0777);
    }
    test::WriteFile(dir.File("home/.local/bin/mirtolan.ini"), "[TForm1]\n");
    test::WriteFile(dir.File("build/bin/mirtolan.ini"), "[TForm1]\n");
    const struct {
        std::string executable;
        std::string expected;
    } cases[] = {
        {"/usr/bin/zuv", user},
        {"/usr/local/bin/zuv", user},
        {"/opt/zuv/bin/zuv", user},
        {dir.File("home/.local/bin/zuv"), user},  // even with a file left beside it
        {dir.File("prefix/bin/zuv"), user},
        {dir.File("unpacked/zuv"), dir.File("unpacked/mirtolan.ini")},
        {dir.File("build/bin/zuv"), dir.File("build/bin/mirtolan.ini")},
    };
    for (const auto& c : cases) {
        // Asked once in this process, which is root only if the tests are, and once as "nobody";
        // both must agree.
        EXPECT_EQ(ChooseSettingsFile(c.executable, "/cfg", "/root"), c.expected) << "as root: " << c.executable;
        EXPECT_ZERO_AS_NOBODY([&] { return ChooseSettingsFile(c.executable, "/cfg", "/home/u") == c.expected ? 0 : 1; },
                              c.executable);
    }
}

// The result is empty unless both conditions hold: the copy is installed, and a regular file of
// the settings name lies beside it. A folder of that name does not count.
TEST(FileBesideInstalledProgram, IsARegularFileBesideAnInstalledCopy) {
    test::TempDir dir;
    for (const char* folder : {"home/.local/bin", "empty/.local/bin", "own"})
        std::filesystem::create_directories(dir.File(folder));
    test::WriteFile(dir.File("home/.local/bin/mirtolan.ini"), "[TForm1]\n");
    test::WriteFile(dir.File("own/mirtolan.ini"), "[TForm1]\n");
    std::filesystem::create_directory(dir.File("empty/.local/bin/mirtolan.ini"));  // no file
    const struct {
        std::string executable;
        std::string beside;
    } cases[] = {
        {dir.File("home/.local/bin/zuv"), dir.File("home/.local/bin/mirtolan.ini")},
        {dir.File("empty/.local/bin/zuv"), ""},
        {dir.File("own/zuv"), ""},  // not installed: that file is simply its file
    };
    for (const auto& c : cases) EXPECT_EQ(FileBesideInstalledProgram(c.executable), c.beside) << c.executable;
}

// The first save into the per-user file makes its folder; a save anywhere else makes nothing.
TEST(MakeUserSettingsFolder, TheFirstSaveMakesThePerUserFolderOnly) {
    test::TempDir dir;
    // A regular file used below as if it were a folder, so creating "plain/cfg" must fail and the
    // save with it.
    test::WriteFile(dir.File("plain"), "");
    const struct {
        const char* name;
        std::string xdgConfigHome;
        std::string file;  // empty: the per-user file
        bool saves;
    } cases[] = {
        {"missing folders", dir.File("cfg/deeper"), "", true},
        {"a file where a folder should be", dir.File("plain/cfg"), "", false},
        {"a missing folder beside the program", dir.File("cfg2"), dir.File("missing/mirtolan.ini"), false},
    };
    for (const auto& c : cases) {
        const std::string path = c.file.empty() ? UserSettingsFilePath(c.xdgConfigHome, "") : c.file;
        // The child sets the environment to the folder the path was built from. In the last case
        // the path lies outside that folder, so the save must not create anything for it.
        const int status = test::RunInChild([&] {
            ::setenv("XDG_CONFIG_HOME", c.xdgConfigHome.c_str(), 1);
            test::FakeControls controls;
            SettingsStore storage(controls);
            storage.filePath = path;
            // A save does nothing until a restore has run, so without this line no case would
            // write or throw.
            storage.RestoreSettings();
            try {
                storage.SaveSettings();
            } catch (const SettingsWriteError& error) {
                if (c.saves) return 1;
                return std::string(error.what()) == "Unable to write to " + path ? 0 : 2;
            }
            // Getting here means no exception: right for the saving case, and code 3 for the
            // others, where a silent return would hide the failure.
            return c.saves ? 0 : 3;
        });
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(std::filesystem::exists(path), c.saves) << c.name;
        if (c.saves) {
            struct stat info {};
            ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &info), 0);
            // The new folder belongs to the user alone: no access for group or others.
            EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

}  // namespace
// The copy a rewrite in place keeps: in the per-user folder, one name per settings file, none
// for the per-user file itself. Run in a child, which may change the environment freely.
TEST(KeptCopyFile, OneNamePerFileInThePerUserFolder) {
    const int status = zuv::test::RunInChild([] {
        ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
        const std::string first = KeptCopyFile("/opt/zuv/mirtolan.ini");
        const std::string second = KeptCopyFile("/opt/zuv2/mirtolan.ini");
        const std::string prefix = "/cfg/zuv/mirtolan.ini.kept-";
        // The name is the prefix plus exactly 16 more characters, and asking again for the same
        // path must give the same name, or a later run could not find the copy.
        if (!first.starts_with(prefix) || first.size() != prefix.size() + 16) return 1;
        if (second == first || !second.starts_with(prefix)) return 2;
        if (KeptCopyFile("/opt/zuv/mirtolan.ini") != first) return 3;
        if (!KeptCopyFile("/cfg/zuv/mirtolan.ini").empty()) return 4;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace zuv
