/*
 * Follows settings through restore, change and save, using fake controls that record each setter
 * call and real files compared byte for byte. A restore reads the file into the controls; a save
 * then edits that file's text, replacing values that changed, adding missing entries and leaving
 * other lines alone. While the store is active a save does nothing until a restore has run, so the
 * tests restore first. A refused save throws SettingsWriteError, leaves the old file as it was and
 * does not set SaveDone, so the next window step tries again. Cases that need other permissions or
 * process limits run in a child and report by exit code.
 */
#include "SettingsStore.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "CharacterCut.h"
#include "FakeControls.h"
#include "IniFile.h"
#include "TempDir.h"

namespace zuv {
namespace {

using namespace std::string_literals;

// What a save writes when there was no file: the section, the version, then the stored entries in
// list order, each named control, underscore, property.
const std::string kFirstRunFile =
    "[TForm1]\n"
    "FormVersion=0\n"
    "Cvar_Text=1\n"
    "kr_Value=0\n"
    "zel_Value=1\n"
    "gol_Value=250\n"
    "cizmg_Checked=False\n"
    "cizmk_Checked=False\n"
    "cizmz_Checked=False\n"
    "Eh_Text=600\n"
    "Cves_Checked=False\n";

// A store on a fresh folder's mirtolan.ini, with the panel at its start-up values.
class SettingsStoreTest : public testing::Test {
protected:
    // The path and the controls are members declared before the store, so both are ready when it
    // is built and outlive it.
    SettingsStoreTest() { storage.filePath = path; }

    // A second run: new controls at start-up values, restored from the same file.
    test::FakeControls RestoreInNewRun() {
        test::FakeControls fresh;
        SettingsStore next(fresh);
        next.filePath = path;
        next.RestoreSettings();
        return fresh;
    }

    test::TempDir dir;
    std::string path = dir.File("mirtolan.ini");
    test::FakeControls controls;
    SettingsStore storage{controls};
};

TEST_F(SettingsStoreTest, AFirstRunRestoresNothingNewAndWritesTheElevenLines) {
    // A missing file still counts as a completed restore, which is what allows the save below.
    storage.RestoreSettings();
    EXPECT_TRUE(storage.RestoreDone());
    EXPECT_EQ(controls.numbers["gol"], 250);
    EXPECT_EQ(controls.texts["Eh"], "600");
    EXPECT_FALSE(controls.truths["Cves"]);
    EXPECT_FALSE(std::filesystem::exists(path));  // a restore never creates the file

    storage.SaveSettings();
    EXPECT_TRUE(storage.SaveDone());
    EXPECT_EQ(test::ReadFile(path), kFirstRunFile);
}

TEST_F(SettingsStoreTest, AHandEditedFileIsReadByTheRulesAndKeptAroundWhatIsWritten) {
    const std::string longValue(3000, '7');
    // A value is cut after 2047 characters when read, so the control gets that many of the 3000
    // sevens.
    const std::string longRead(2047, '7');
    // Section and key names match in any case, blanks and one pair of quotation marks around a
    // value are dropped, and a value that does not convert leaves the control at its start-up
    // value. The Cvar_Text under [Other] must not be picked up.
    test::WriteFile(path,
                    "; written by hand\r\n"
                    "[Other]\r\n"
                    "Cvar_Text=not ours\r\n"
                    "\r\n"
                    "[tform1]\r\n"
                    "FormVersion=abc\r\n"
                    "Cvar_Text=  \"3\"  \r\n"
                    "; the multipliers\r\n"
                    "kr_Value=abc\r\n"
                    "zel_Value= 2.5 \r\n"
                    "gol_Value=\r\n"
                    "cizmg_Checked=yes\r\n"
                    "CIZMK_CHECKED=TRUE\r\n"
                    "Eh_Text=" +
                        longValue +
                        "\r\n"
                        "junk line without equals\r\n"
                        "[Later]\r\n"
                        "x=1");
    storage.RestoreSettings();
    EXPECT_EQ(controls.texts["Cvar"], "3");
    EXPECT_EQ(controls.numbers["kr"], 0);  // "abc" does not convert
    EXPECT_EQ(controls.numbers["zel"], 2.5L);
    EXPECT_EQ(controls.numbers["gol"], 250);  // empty does not convert
    EXPECT_FALSE(controls.truths["cizmg"]);   // "yes" is no truth value
    EXPECT_TRUE(controls.truths["cizmk"]);
    EXPECT_EQ(controls.texts["Eh"], longRead);

    storage.SaveSettings();
    // Lines of our section are replaced where they stand, in the file's own CRLF style. The two
    // missing entries go in after the last entry of the section, ahead of the junk line.
    // CIZMK_CHECKED is rewritten with the program's spelling, and Eh_Text keeps all 3000
    // characters although the control held only 2047.
    EXPECT_EQ(test::ReadFile(path),
              "; written by hand\r\n"
              "[Other]\r\n"
              "Cvar_Text=not ours\r\n"
              "\r\n"
              "[tform1]\r\n"
              "FormVersion=0\r\n"
              "Cvar_Text=  \"3\"  \r\n"  // texts left as they were keep their bytes
              "; the multipliers\r\n"
              "kr_Value=0\r\n"
              "zel_Value=2.5\r\n"
              "gol_Value=250\r\n"
              "cizmg_Checked=False\r\n"
              "cizmk_Checked=True\r\n"
              "Eh_Text=" +
                  longValue +
                  "\r\n"
                  "cizmz_Checked=False\r\n"
                  "Cves_Checked=False\r\n"
                  "junk line without equals\r\n"
                  "[Later]\r\n"
                  "x=1");
}

// Values that differ from the start-up ones. The lower-case "true" at the end is read as true, but
// a save writes it as "True", so a file still equal to this text has not been saved over.
const std::string kChangedFile =
    "[TForm1]\n"
    "FormVersion=0\n"
    "Cvar_Text=2\n"
    "kr_Value=0\n"
    "zel_Value=-3.5\n"
    "gol_Value=1E-5\n"
    "cizmg_Checked=False\n"
    "cizmk_Checked=True\n"
    "cizmz_Checked=True\n"
    "Eh_Text=650\n"
    "Cves_Checked=true\n";

TEST_F(SettingsStoreTest, RestoreAssignsEveryEntryInListOrderThroughTheSetters) {
    test::WriteFile(path, kChangedFile);
    storage.RestoreSettings();
    const std::vector<std::string> expected = {
        "SetText Cvar 2",         "SetNumber kr 0.000000", "SetNumber zel -3.500000",
        "SetNumber gol 0.000010", "SetTruth cizmg 0",      "SetTruth cizmk 1",
        "SetTruth cizmz 1",       "SetText Eh 650",        "SetTruth Cves 1"};
    // The record prints six decimals, so 1E-5 appears as 0.000010; the exact value is compared
    // separately below.
    EXPECT_EQ(controls.calls, expected);
    EXPECT_EQ(controls.numbers["gol"], 1e-5L);
}

// A radio's click handler raises a zero multiplier to 10; it runs after kr was restored, so the
// 10 stands and is saved.
TEST_F(SettingsStoreTest, AValueThatAHandlerChangesDuringTheRestoreIsWhatIsSaved) {
    test::WriteFile(path, kChangedFile);
    // Runs after a setter. The file holds kr_Value=0 and cizmk_Checked=True, and kr comes earlier
    // in the list, so when cizmk is set the condition holds and kr becomes 10. Restoring in
    // another order would overwrite that 10 with the stored 0.
    controls.afterSet = [](test::FakeControls& c, const std::string& control) {
        if (control == "cizmk" && c.truths["cizmk"] && c.numbers["kr"] == 0) c.numbers["kr"] = 10;
    };
    storage.RestoreSettings();
    EXPECT_EQ(controls.numbers["kr"], 10);
    storage.SaveSettings();
    EXPECT_NE(test::ReadFile(path).find("\nkr_Value=10\n"), std::string::npos);
}

TEST_F(SettingsStoreTest, AFailingSetterOrAnUnknownEntryEndsOnlyThatEntry) {
    test::WriteFile(path, kChangedFile);
    controls.throwingSetters = {"kr", "cizmk", "Cves"};
    // Besides three entries whose setters throw, the list holds an unknown control, an unknown
    // property, a name without a property, and one valid entry with blanks and another case.
    storage.storedProperties = {"Cvar.Text", "kr.Value",      "Missing.Text",  "zel.Value", "gol.Colour",
                                "gol",       " gol . value ", "cizmk.Checked", "Eh.TEXT",   "Cves.Checked"};
    EXPECT_NO_THROW(storage.RestoreSettings());
    EXPECT_EQ(controls.texts["Cvar"], "2");
    EXPECT_EQ(controls.numbers["zel"], -3.5L);
    EXPECT_EQ(controls.numbers["gol"], 1e-5L);  // blanks around the names, property in any case
    EXPECT_EQ(controls.texts["Eh"], "650");
    // Setters that throw are still recorded, while the three unknown entries reach no setter at
    // all.
    const std::vector<std::string> expected = {
        "SetText Cvar 2",   "SetNumber kr 0.000000", "SetNumber zel -3.500000", "SetNumber gol 0.000010",
        "SetTruth cizmk 1", "SetText Eh 650",        "SetTruth Cves 1"};
    EXPECT_EQ(controls.calls, expected);

    // The unknown control and properties are skipped on saving too.
    std::filesystem::remove(path);
    // With the file gone, the save writes it from nothing. Entries whose setter threw are still on
    // the list and are saved, and " gol . value " is written under its plain name gol_Value.
    storage.SaveSettings();
    EXPECT_EQ(test::ReadFile(path),
              "[TForm1]\nFormVersion=0\nCvar_Text=2\nkr_Value=0\nzel_Value=-3.5\ngol_Value=1E-5\n"
              "cizmk_Checked=True\nEh_Text=650\nCves_Checked=True\n");
}

// Only a version that reads as negative blocks. 0xFFFFFFFF does so because it wraps to -1 in 32
// bits, and quotation marks do not hide the sign. Text that is no number, a missing line and a
// higher version such as 7 all let the restore go on.
TEST_F(SettingsStoreTest, AStoredVersionBelowZeroBlocksTheRestore) {
    const struct {
        const char* line;  // the FormVersion line, or none
        bool restores;
    } cases[] = {{"FormVersion=-1\n", false},
                 {"FormVersion=\"-1\"\n", false},
                 {"FormVersion=0xFFFFFFFF\n", false},
                 {"FormVersion=abc\n", true},
                 {"", true},
                 {"FormVersion= 0 \n", true},
                 {"FormVersion=0x0\n", true},
                 {"FormVersion=7\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::WriteFile(path, std::string("[TForm1]\n") + c.line + "Eh_Text=650\n");
        test::FakeControls fresh;
        SettingsStore store(fresh);
        store.filePath = path;
        store.RestoreSettings();
        // A blocked restore still counts as done; otherwise the save below would be turned away.
        EXPECT_TRUE(store.RestoreDone());
        EXPECT_EQ(fresh.texts["Eh"], c.restores ? "650" : "600");
        EXPECT_EQ(fresh.calls.empty(), !c.restores);
        // The next save writes the whole set with FormVersion 0.
        std::filesystem::remove(path);
        store.SaveSettings();
        // 23 characters are the two first lines: 9 for "[TForm1]" with its line end and 14 for
        // "FormVersion=0" with its own.
        EXPECT_EQ(test::ReadFile(path).substr(0, 23), "[TForm1]\nFormVersion=0\n");
    }
}

// Reading drops one outer pair of quotation marks, so a text that itself begins and ends with one
// is written with an extra pair: 'x' goes out as "'x'" and comes back as 'x'. A mark inside the
// text needs none. Outer blanks are not protected: "  padded  " comes back without them.
TEST_F(SettingsStoreTest, TextsKeepTheirQuotationMarksOverASaveAndARestore) {
    const struct {
        const char* text;
        const char* written;
        const char* restored;
    } cases[] = {
        {"\"word\"", "\"\"word\"\"", "\"word\""},
        {"'x'", "\"'x'\"", "'x'"},
        {"\"", "\"\"\"", "\""},
        {"a\"b", "a\"b", "a\"b"},
        {"  padded  ", "padded", "padded"},
        {"", "", ""},
        {"\xd0\x97\xd1\x83\xd0\xb2", "\xd0\x97\xd1\x83\xd0\xb2", "\xd0\x97\xd1\x83\xd0\xb2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::remove(path);
        controls.texts["Cvar"] = c.text;
        storage.RestoreSettings();
        // Set again after the restore, so this text is what gets saved whatever the restore did to
        // the control.
        controls.texts["Cvar"] = c.text;
        storage.SaveSettings();
        EXPECT_NE(test::ReadFile(path).find(std::string("\nCvar_Text=") + c.written + "\n"), std::string::npos);
        EXPECT_EQ(RestoreInNewRun().texts["Cvar"], c.restored);
    }
}

// The return values say whether a step did its work. With active off, the show, close and destroy
// steps all return false and touch neither controls nor file. With it on, close saves and destroy
// saves only if close has not, while a new restore makes a save due again.
TEST_F(SettingsStoreTest, TheWindowStepsFollowActiveAndSaveDone) {
    // No save before a restore while Active is on.
    storage.SaveSettings();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(storage.SaveOnClose());  // nor, through the guard, from the close step
    EXPECT_FALSE(std::filesystem::exists(path));

    storage.active = false;
    EXPECT_FALSE(storage.RestoreOnShow());
    EXPECT_FALSE(storage.RestoreDone());
    EXPECT_TRUE(controls.calls.empty());
    EXPECT_FALSE(storage.SaveOnClose());
    EXPECT_FALSE(storage.SaveOnDestroy());
    EXPECT_FALSE(std::filesystem::exists(path));

    storage.active = true;
    EXPECT_TRUE(storage.RestoreOnShow());
    EXPECT_TRUE(storage.RestoreDone());
    EXPECT_TRUE(storage.SaveOnClose());
    EXPECT_TRUE(storage.SaveDone());
    EXPECT_FALSE(storage.SaveOnDestroy());  // the close saved already

    EXPECT_TRUE(storage.RestoreOnShow());  // a restore clears SaveDone
    EXPECT_FALSE(storage.SaveDone());
    EXPECT_TRUE(storage.SaveOnDestroy());
    EXPECT_EQ(test::ReadFile(path), kFirstRunFile);
}

// Run as "nobody" when the test is root. Exit codes: 0 as it should be, others name the fault.
int SaveRefusedTwice(const std::string& path) {
    // Tries the close step and then the destroy step on a file that cannot be written. Codes 1 and
    // 2 mean that step did not throw, 3 a wrong message, 4 that a failed save was marked as done.
    test::FakeControls controls;
    SettingsStore storage(controls);
    storage.filePath = path;
    storage.RestoreOnShow();
    for (int step = 0; step < 2; ++step) {
        try {
            if (step == 0)
                storage.SaveOnClose();
            else
                storage.SaveOnDestroy();
            return 1 + step;  // saved
        } catch (const SettingsWriteError& error) {
            if (std::string(error.what()) != "Unable to write to " + path) return 3;
        }
        // SaveDone has to stay false here, or the destroy step would return without trying and the
        // second round would end with code 2.
        if (storage.SaveDone()) return 4;
    }
    return 0;
}

TEST_F(SettingsStoreTest, AReadOnlyFolderOrFileFailsBothSavesAndChangesNothing) {
    test::WriteFile(path, kChangedFile);
    // Without root the child is still the folder's owner, so the write permission has to be taken
    // away. With root the child is another user, for whom this step is not needed.
    if (::geteuid() != 0) ::chmod(dir.Path().c_str(), 0555);
    EXPECT_REFUSED_AS_NOBODY([&] { return SaveRefusedTwice(path); });
    ::chmod(dir.Path().c_str(), 0777);
    ::chmod(path.c_str(), 0444);
    // Now the folder is open and the file is read-only. Renaming a new file over it would work
    // whatever its mode, so the store has to respect the mode 0444 itself for this save to be
    // refused.
    EXPECT_REFUSED_AS_NOBODY([&] { return SaveRefusedTwice(path); });
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(test::ReadFile(path), kChangedFile);
}

// A mirtolan.ini link that another user planted beside the program in a sticky, world-writable
// folder: the save says why it declines and writes nothing where the link points.
TEST_F(SettingsStoreTest, AnotherUsersLinkInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "links of other users need root to make";
    const std::string shared = dir.File("shared");
    // The umask can strip bits from the mode given to mkdir, so chmod sets it again.
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ::chmod(shared.c_str(), 01777);
    const std::string victim = dir.File("private.ini");
    test::WriteFile(victim, kChangedFile);
    ::chmod(victim.c_str(), 0600);
    const std::string link = shared + "/mirtolan.ini";
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    // Changes the owner of the link itself; chown would follow it and change the target instead.
    ASSERT_EQ(::lchown(link.c_str(), 65533, 65533), 0);
    storage.filePath = link;
    storage.RestoreSettings();
    try {
        // The test runs as root here, so the target's mode 0600 would not stop a write. The
        // refusal has to come from looking at who owns the link.
        storage.SaveSettings();
        ADD_FAILURE() << "saved through the link";
    } catch (const SettingsWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + link +
                                    ": it is another user's link in a shared folder, which is not followed")
                                       .c_str());
    }
    EXPECT_EQ(test::ReadFile(victim), kChangedFile);
}

// A mirtolan.ini the user may write beside a program in root's folder (0755): the save goes in
// place through the kept copy, and the next start reads what was saved.
TEST_F(SettingsStoreTest, AWritableFileInAFolderThatRefusesANewFileIsSavedInPlace) {
    test::WriteFile(path, kChangedFile);
    ::chmod(path.c_str(), 0666);
    // The folder for the kept copy is made while the temporary folder is still writable, and
    // opened to everyone so that "nobody" can create the copy in it.
    const std::string keep = dir.File("kept");
    ASSERT_EQ(::mkdir(keep.c_str(), 0777), 0);
    ::chmod(keep.c_str(), 0777);
    if (::geteuid() != 0) ::chmod(dir.Path().c_str(), 0555);
    const int status = test::RunInChild(
        [&] {
            test::FakeControls changed;
            SettingsStore store(changed);
            store.filePath = path;
            // Where the old contents are kept while the file is rewritten; a rename cannot be used
            // because the folder takes no new file.
            store.keptCopyPath = keep + "/mirtolan.ini.kept";
            store.RestoreOnShow();
            changed.texts["Eh"] = "650";
            try {
                store.SaveOnClose();
            } catch (const SettingsWriteError&) {
                return 1;
            }
            return store.SaveDone() ? 0 : 2;
        },
        true);
    ::chmod(dir.Path().c_str(), 0755);
    if (status == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
    EXPECT_EQ(status, 0);
    EXPECT_NE(test::ReadFile(path).find("Eh_Text=650\n"), std::string::npos);
    // Once the save has succeeded, the kept copy is removed again.
    EXPECT_TRUE(std::filesystem::is_empty(keep));
}

TEST_F(SettingsStoreTest, AFileSizeLimitFailsTheSaveAndLeavesTheOldFileWhole) {
    constexpr rlim_t kLimit = 100;
    test::WriteFile(path, kChangedFile);
    // Done in a child because the limit applies to the whole process, and an unprivileged process
    // cannot raise its hard limit again.
    const int status = test::RunInChild([&] {
        storage.RestoreSettings();
        controls.texts["Cvar"] = std::string(500, 'c');  // the new file outgrows the limit
        const rlimit limit{kLimit, kLimit};
        // Set only after the restore. A write past the limit raises SIGXFSZ, which by default ends
        // the process, so reaching code 0 also shows that the failure arrived as an error and not
        // as that signal.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
        try {
            storage.SaveSettings();
            return 1;
        } catch (const SettingsWriteError& error) {
            if (std::string(error.what()) != "Unable to write to " + path) return 2;
        }
        return storage.SaveDone() ? 3 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test::ReadFile(path), kChangedFile);
}

// A 200 MB file (sparse, so the test costs no disk) is neither read nor overwritten.
TEST_F(SettingsStoreTest, AFileTooLargeToReadGivesDefaultsAndIsNotOverwritten) {
    // 200 << 20 is 209,715,200 bytes, far past the 32 MiB that a restore will read.
    constexpr off_t kHugeSize = off_t{200} << 20;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data, which is what keeps it sparse.
    ASSERT_EQ(::ftruncate(fd, kHugeSize), 0);
    ::close(fd);

    storage.RestoreSettings();
    // A file that could not be read still completes the restore: the controls keep their start-up
    // values, and the reason is kept in LastReadError.
    EXPECT_TRUE(storage.RestoreDone());
    EXPECT_EQ(controls.numbers["gol"], 250);
    EXPECT_NE(storage.LastReadError().find(path), std::string::npos) << storage.LastReadError();
    try {
        // Refused because the contents were never read: writing now would replace them with
        // defaults.
        storage.SaveSettings();
        FAIL() << "the unread file was overwritten";
    } catch (const SettingsWriteError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Unable to write to " + path + ": the file is larger than 32 MiB and was not read");
    }
    EXPECT_FALSE(storage.SaveDone());
    EXPECT_EQ(std::filesystem::file_size(path), static_cast<std::uintmax_t>(kHugeSize));
}

// Settings kept elsewhere are read while the file is not there yet, and the first save writes
// them, with that file's other lines, to the file; the fallback file is left as it was.
TEST_F(SettingsStoreTest, AFallbackFileCarriesOverUntilTheFileExists) {
    const std::string fallback = dir.File("fallback.ini");
    const std::string fallbackText = "; mine\n[TForm1]\nkr_Value=5\nEh_Text=650\n";
    test::WriteFile(fallback, fallbackText);
    // Read only while the file at filePath does not exist.
    storage.fallbackFilePath = fallback;
    storage.RestoreSettings();
    EXPECT_EQ(controls.numbers["kr"], 5);
    EXPECT_EQ(controls.texts["Eh"], "650");
    controls.numbers["kr"] = 6;
    storage.SaveSettings();
    const std::string saved = test::ReadFile(path);
    // The kr line is changed in place and the comment and section come along. Only the start is
    // compared, as the entries the fallback lacks follow after it.
    EXPECT_TRUE(saved.starts_with("; mine\n[TForm1]\nkr_Value=6\nEh_Text=650\n")) << saved;
    EXPECT_EQ(test::ReadFile(fallback), fallbackText);

    test::FakeControls fresh;
    SettingsStore next(fresh);
    next.filePath = path;
    next.fallbackFilePath = fallback;
    next.RestoreSettings();
    // Both files exist now; a 5 here would mean the fallback still had priority.
    EXPECT_EQ(fresh.numbers["kr"], 6);  // the file of its own now, not the fallback
}

// As a Qt edit shows bytes: UTF-8 decoded, each byte of a broken sequence a U+FFFD.
std::string AsUtf8Edit(const std::string& bytes) {
    std::string shown;
    for (std::size_t i = 0; i < bytes.size();) {
        // The length in bytes of the first character of the rest. It must be at least 1 for text
        // that is not empty, or the loop would not move on.
        const std::size_t length = CharacterCutLength(std::string_view(bytes).substr(i), 1);
        // A byte of 0x80 or above that stands alone is not valid UTF-8. The seven CP1251 bytes
        // used below are each such a byte, so they become seven U+FFFD of three bytes, 21 bytes in
        // all.
        const bool broken = length == 1 && static_cast<unsigned char>(bytes[i]) >= 0x80;
        shown += broken ? "\xef\xbf\xbd" : bytes.substr(i, length);
        i += length;
    }
    return shown;
}

// A byte-order mark, CR line ends, CP1251 text and a text past the cut all survive a run that
// changes nothing, and no second section is added; what the run does change is written.
TEST_F(SettingsStoreTest, WhatTheProgramLeavesAloneKeepsItsBytes) {
    const std::string cp1251 = "\xc2\xe0\xf0\xe8\xe0\xed\xf2";  // "Вариант"
    std::string longCyrillic;
    // 3000 characters of two bytes each, so a cut counted in bytes and one counted in characters
    // give different lengths.
    for (int i = 0; i < 3000; ++i) longCyrillic += "\xd0\x96";
    const std::string before =
        "\xef\xbb\xbf[TForm1]\r"
        "FormVersion=0\r"
        "Cvar_Text=" +
        cp1251 +
        "\r"
        "kr_Value=2.5\r"
        "cizmk_Checked=True\r"
        "Eh_Text= " +
        longCyrillic + " \r";
    // The entries missing from the text above, in list order and ending in a bare CR like the rest
    // of that file.
    const std::string added =
        "zel_Value=1\rgol_Value=250\rcizmg_Checked=False\rcizmz_Checked=False\r"
        "Cves_Checked=False\r";
    test::WriteFile(path, before);
    // The control now holds something other than the bytes it was given. To see that nothing
    // changed, the store has to compare with what the control showed after the restore, not with
    // the file; otherwise the save would write the replacement characters.
    controls.shownText = AsUtf8Edit;
    storage.RestoreSettings();
    EXPECT_EQ(controls.texts["Cvar"], AsUtf8Edit(cp1251));
    // The limit counts characters, each two bytes here, so no character is split.
    EXPECT_EQ(controls.texts["Eh"].size(), 2 * IniFile::kMaxValueLength);
    EXPECT_EQ(controls.numbers["kr"], 2.5L);
    storage.SaveSettings();
    // The original bytes are all still there, the blanks around the long text included, and the
    // missing entries follow.
    EXPECT_EQ(test::ReadFile(path), before + added);

    storage.RestoreSettings();
    controls.texts["Cvar"] = "2";
    storage.SaveSettings();
    std::string changed = before + added;
    // One changed text replaces its own value; the neighbouring long text keeps its full length
    // again.
    changed.replace(changed.find(cp1251), cp1251.size(), "2");
    EXPECT_EQ(test::ReadFile(path), changed);
}

// 16 MiB of other programs' sections around ours: read, and written back with only our lines new.
TEST_F(SettingsStoreTest, ASixteenMebibyteFileIsReadAndWritten) {
    constexpr std::size_t kSize = std::size_t{16} << 20;
    std::string others;
    // Stops at the first block that reaches 16 MiB, so the file is slightly larger than that but
    // well below the 32 MiB bound.
    for (int i = 0; others.size() < kSize; ++i)
        others += "[Other" + std::to_string(i) + "]\nsome_key=a value of an ordinary length, 1234567890\n";
    test::WriteFile(path, others + kChangedFile);
    storage.RestoreSettings();
    EXPECT_EQ(storage.LastReadError(), "");
    EXPECT_EQ(controls.texts["Eh"], "650");
    controls.texts["Eh"] = "700";
    storage.SaveSettings();
    std::string expected = others + kChangedFile;
    // Our section comes last, so searching from the end finds our line without scanning the
    // megabytes before it. 11 and 17 are the lengths of the two texts replaced.
    expected.replace(expected.rfind("Eh_Text=650"), 11, "Eh_Text=700");
    expected.replace(expected.rfind("Cves_Checked=true"), 17, "Cves_Checked=True");
    // A plain comparison, so that a failure does not print two texts of 16 MiB.
    EXPECT_TRUE(test::ReadFile(path) == expected);
}

// Where the program itself declines to write, the message says why after the usual words.
TEST_F(SettingsStoreTest, ASaveTheProgramDeclinesSaysWhy) {
    const std::string prefix = "Unable to write to " + path + ": ";
    enum class Make { kTooLarge, kUnreadable, kFolder, kGrowing };
    const struct {
        const char* name;
        Make make;
        std::string reason;
    } cases[] = {
        {"larger than the bound", Make::kTooLarge, "the file is larger than 32 MiB and was not read"},
        {"unreadable", Make::kUnreadable, "the file could not be opened: Permission denied"},
        {"a folder", Make::kFolder, "it is not a regular file"},
        {"growing past the bound", Make::kGrowing, "the file would grow past 32 MiB, more than a start reads"},
    };
    ::chmod(dir.Path().c_str(), 0777);  // "nobody" may write the folder, so only the file is in the way
    for (const auto& c : cases) {
        // The previous round may have left a file or a folder; remove_all handles both, and also
        // nothing at all in the first round.
        std::filesystem::remove_all(path);
        switch (c.make) {
            case Make::kTooLarge:
                test::WriteFile(path, "");
                // One byte past the bound, the smallest size that is refused.
                std::filesystem::resize_file(path, IniFile::kMaxFileBytes + 1);
                ::chmod(path.c_str(), 0666);
                break;
            case Make::kUnreadable:
                test::WriteFile(path, kChangedFile);
                ::chmod(path.c_str(), 0222);
                break;
            case Make::kFolder:
                std::filesystem::create_directory(path);
                break;
            case Make::kGrowing:
                // One semicolon, the filler and a line end make 98 bytes less than the bound, so
                // the file can still be read. The save has to add the section with a text of 200
                // characters, which takes it over.
                test::WriteFile(path, ";" + std::string(IniFile::kMaxFileBytes - 100, 'x') + "\n");
                ::chmod(path.c_str(), 0666);
                break;
        }
        // The child works on its own copy of the store and controls, so the next case starts from
        // the untouched ones here. It runs as "nobody" because root could read the file of mode
        // 0222.
        const int status = test::RunInChild(
            [&] {
                storage.RestoreSettings();
                controls.texts["Cvar"] = std::string(200, 'c');
                // The second attempt must be refused with the same words, so the first one may not
                // leave the store believing that it can write.
                for (int attempt = 0; attempt < 2; ++attempt) {
                    try {
                        storage.SaveSettings();
                        return 1;
                    } catch (const SettingsWriteError& error) {
                        if (error.what() != prefix + c.reason) return 2;
                    }
                }
                return 0;
            },
            true);
        if (status == test::kCannotDropPrivileges) GTEST_SKIP() << "cannot become nobody";
        EXPECT_EQ(status, 0) << c.name;
    }
    ::chmod(dir.Path().c_str(), 0755);
}

// Junk in the file never stops a restore or a save, and what a save wrote is what comes back.
TEST_F(SettingsStoreTest, ARandomFileIsSurvivedAndTheSaveReadsBack) {
    constexpr int kRounds = 200;
    // A fixed seed gives the same files in each run, so a failing round can be repeated.
    std::mt19937 random(3);
    // The s suffix keeps the zero byte and what follows it; a plain C string would end there.
    const std::string alphabet = "[]=;\"' \t\r\n\0TFormkr_ValueCizmk1.5eE-\xff"s;
    for (int round = 0; round < kRounds; ++round) {
        std::string junk;
        // Between 0 and 599 characters, so an empty file is possible too.
        const std::size_t length = random() % 600;
        for (std::size_t i = 0; i < length; ++i) junk += alphabet[random() % alphabet.size()];
        // Half of the rounds start inside our section, so that the junk is read as entries; in the
        // others it usually stands outside it.
        if (round % 2 == 0) junk = "[TForm1]\n" + junk;
        test::WriteFile(path, junk);
        test::FakeControls fresh;
        SettingsStore store(fresh);
        store.filePath = path;
        ASSERT_NO_THROW(store.RestoreSettings()) << testing::PrintToString(junk);
        ASSERT_NO_THROW(store.SaveSettings()) << testing::PrintToString(junk);
        // Compared with the controls as they stood after the save, since the junk may have changed
        // some of them during the restore.
        const test::FakeControls again = RestoreInNewRun();
        EXPECT_EQ(again.texts, fresh.texts) << testing::PrintToString(junk);
        EXPECT_EQ(again.numbers, fresh.numbers) << testing::PrintToString(junk);
        EXPECT_EQ(again.truths, fresh.truths) << testing::PrintToString(junk);
    }
}

TEST_F(SettingsStoreTest, NumbersReadUnderACommaLocaleAndAreWrittenWithAPoint) {
    const char* const kCommaLocales[] = {"de_DE.UTF-8", "de_DE.utf8",  "de_DE",       "ru_RU.UTF-8",
                                         "fr_FR.UTF-8", "nl_NL.UTF-8", "es_ES.UTF-8", "it_IT.UTF-8"};
    // Copied into a string, because later setlocale calls may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool found = false;
    for (const char* name : kCommaLocales) {
        const char* set = std::setlocale(LC_NUMERIC, name);
        // A locale that is not installed gives nullptr and changes nothing. One that is found must
        // also really use a comma, or the test would prove nothing.
        if (set != nullptr && std::localeconv()->decimal_point == std::string(",")) {
            found = true;
            break;
        }
    }
    if (!found) {
        // The locale belongs to the whole process, so it is put back before the skip leaves the
        // test.
        std::setlocale(LC_NUMERIC, previous.c_str());
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // One number with a comma and one with a point: both must be read while the locale's own
    // decimal sign is the comma.
    test::WriteFile(path, "[TForm1]\nzel_Value=2,5\ngol_Value=0.05\n");
    storage.RestoreSettings();
    EXPECT_EQ(controls.numbers["zel"], 2.5L);
    EXPECT_EQ(controls.numbers["gol"], 0.05L);
    storage.SaveSettings();
    const std::string saved = test::ReadFile(path);
    // Put back after the save but before the check, so that both the reading and the writing ran
    // under the comma.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_NE(saved.find("\nzel_Value=2.5\ngol_Value=0.05\n"), std::string::npos) << saved;
}

}  // namespace
}  // namespace zuv
