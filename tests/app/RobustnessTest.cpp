// Hostile settings files, saves that cannot happen, and edits and sizes at their limits, all
// through the real window and the real file.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "../settings/FakeControls.h"
#include "CalcEdit.h"
#include "SettingsStore.h"
#include "IniFile.h"
#include "PictureBox.h"
#include "SettingsFileChecks.h"
#include "WindowFixture.h"
#include "SettingsWriteError.h"

namespace zuv {

namespace {

using namespace std::string_literals;
using robust::KeptAroundWhatIsWritten;

class RobustnessTest : public WindowFixture {};

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

using robust::EntriesIn;

constexpr QRect kScreenGeometry{0, 0, 1024, 768};

// ---------------------------------------------------------------------------------------
// Damaged files: the program starts, shows sane values and keeps the user's lines

enum class Opens { kSquare, kDesign, kFullScreen };

struct DamagedFile {
    const char* name;
    std::string content;
    Opens opens;
    int side;                   // for Square
    const char* sizeTextAfter;  // nullptr: not checked
    long double kr;             // NaN: not checked
};

constexpr long double kAny = NAN;
constexpr std::size_t kLongLine = 100 * 1000;

std::vector<DamagedFile> DamagedFiles() {
    const std::string longX(kLongLine, 'x');
    const std::string longDigits(kLongLine, '1');
    return {
        {"NUL in lines", "[TForm1]\nCvar_Text=2\0x\nnote=a\0b\ngol_Value=7\0\nkr_Value=5\n"s, Opens::kSquare, 600,
         "600", 5},
        {"NUL in the size",
         "[TForm1]\nEh_Text=65\0"
         "0\n"s,
         Opens::kDesign, 0, nullptr, 0},
        {"100 kB foreign line", "[TForm1]\nnote=" + longX + "\nkr_Value=3\n", Opens::kSquare, 600, "600", 3},
        {"100 kB variant text", "[TForm1]\nCvar_Text=" + longX + "\nkr_Value=3\n", Opens::kSquare, 600, "600", 3},
        {"100 kB size", "[TForm1]\nEh_Text=" + longDigits + "\n", Opens::kDesign, 0, nullptr, 0},
        // 2047 digits of ones: far too large a multiplier; the redraw and the show fail silently.
        {"100 kB multiplier", "[TForm1]\nkr_Value=" + longDigits + "\n", Opens::kDesign, 0, "600", kAny},
        {"100 kB line before the section", longX + "\n[TForm1]\nkr_Value=4\n", Opens::kSquare, 600, "600", 4},
        {"broken section header", "[MainWindow\nkr_Value=5\nEh_Text=650\n", Opens::kSquare, 600, "600", 0},
        {"section header only half", "TForm1]\nkr_Value=5\n", Opens::kSquare, 600, "600", 0},
        {"missing section header", "kr_Value=5\nEh_Text=650\n", Opens::kSquare, 600, "600", 0},
        {"header in blanks and any case", "  [ tform1 ]  \nKR_VALUE=5\n  eh_text = 650 \n", Opens::kSquare, 650, "650",
         5},
        {"byte order mark", "\xEF\xBB\xBF[TForm1]\nkr_Value=5\n", Opens::kSquare, 600, "600", kAny},
        {"keys without =", "[TForm1]\nkr_Value 5\nEh_Text\n=7\n=\n", Opens::kSquare, 600, "600", 0},
        {"repeated keys and sections", "[TForm1]\nkr_Value=5\nkr_Value=6\n[TForm1]\nkr_Value=7\nEh_Text=650\n",
         Opens::kSquare, 600, "600", 5},
        {"CRLF, no last line end", "[TForm1]\r\nkr_Value=5\r\nnote=kept", Opens::kSquare, 600, "600", 5},
        {"CR alone", "[TForm1]\rkr_Value=5\r", Opens::kSquare, 600, "600", 5},
        {"empty file", "", Opens::kSquare, 600, "600", 0},
        {"only line ends", "\n\n\r\n\n", Opens::kSquare, 600, "600", 0},
        {"huge exponent", "[TForm1]\nkr_Value=1e99999\ngol_Value=-1e99999\n", Opens::kSquare, 600, "600", 0},
        {"tiny number", "[TForm1]\nkr_Value=-1e-320\nzel_Value=1e-4950\n", Opens::kSquare, 600, "600", 0},
        {"nan and inf", "[TForm1]\nkr_Value=nan\nzel_Value=inf\ngol_Value=-NaN\n", Opens::kSquare, 600, "600", 0},
        {"hexadecimal multiplier", "[TForm1]\nkr_Value=0x7fffffff\n", Opens::kSquare, 600, "600", 0},
        {"largest 64-bit multiplier", "[TForm1]\nkr_Value=9223372036854775807\n", Opens::kSquare, 600, "600",
         9223372036854775807.0L},
        {"multiplier past 64 bits", "[TForm1]\nkr_Value=9.3e18\nEh_Text=650\n", Opens::kDesign, 0, "650", 9.3e18L},
        {"hexadecimal version", "[TForm1]\nFormVersion=0x7fffffff\nkr_Value=5\n", Opens::kSquare, 600, "600", 5},
        {"version too large", "[TForm1]\nFormVersion=1e99999\nkr_Value=5\n", Opens::kSquare, 600, "600", 5},
        {"version below zero", "[TForm1]\nFormVersion=-1\nkr_Value=5\n", Opens::kSquare, 600, "600", 0},
        {"size -40", "[TForm1]\nEh_Text=-40\n", Opens::kSquare, 449, "449", 0},
        {"size 0", "[TForm1]\nEh_Text=0\n", Opens::kSquare, 449, "449", 0},
        {"size 1", "[TForm1]\nEh_Text=1\n", Opens::kSquare, 449, "449", 0},
        {"size 100000", "[TForm1]\nEh_Text=100000\n", Opens::kSquare, 8192, "8192", 0},
        {"size abc", "[TForm1]\nEh_Text=abc\n", Opens::kDesign, 0, "abc", 0},
        {"size 0x7fffffff", "[TForm1]\nEh_Text=0x7fffffff\n", Opens::kSquare, 8192, "8192", 0},
        {"size 0x80000000", "[TForm1]\nEh_Text=0x80000000\n", Opens::kSquare, 449, "449", 0},
        {"size 1e99999", "[TForm1]\nEh_Text=1e99999\n", Opens::kDesign, 0, "1e99999", 0},
        {"size past 32 bits", "[TForm1]\nEh_Text=2147483648\n", Opens::kDesign, 0, "2147483648", 0},
        {"full screen, size -40", "[TForm1]\nEh_Text=-40\nCves_Checked=True\n", Opens::kFullScreen, 0, "-40", 0},
        {"full screen, size 0", "[TForm1]\nEh_Text=0\nCves_Checked=True\n", Opens::kFullScreen, 0, "0", 0},
        {"full screen, size 1", "[TForm1]\nEh_Text=1\nCves_Checked=True\n", Opens::kFullScreen, 0, "1", 0},
        {"full screen, size 100000", "[TForm1]\nEh_Text=100000\nCves_Checked=True\n", Opens::kFullScreen, 0, "100000",
         0},
        {"full screen, size abc", "[TForm1]\nEh_Text=abc\nCves_Checked=TRUE\n", Opens::kFullScreen, 0, "abc", 0},
    };
}

TEST_F(RobustnessTest, DamagedSettingsFilesOpenSanelyAndKeepTheUsersLines) {
    for (const DamagedFile& c : DamagedFiles()) {
        SCOPED_TRACE(c.name);
        NewFolder();
        WriteSettings(c.content);
        BuildWindow();
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(SaneWindow());
        switch (c.opens) {
            case Opens::kSquare:
                EXPECT_EQ(window->size(), QSize(c.side, c.side));
                break;
            case Opens::kDesign:
                EXPECT_EQ(window->size(), kDesignSize);
                break;
            case Opens::kFullScreen:
                EXPECT_EQ(window->geometry(), kScreenGeometry);
                break;
        }
        if (c.sizeTextAfter != nullptr) {
            EXPECT_EQ(window->Panel()->SizeEdit()->text().toStdString(), c.sizeTextAfter);
        }
        if (!std::isnan(c.kr)) {
            EXPECT_EQ(window->Panel()->KrEdit()->Value(), c.kr);
        }
        // The edits read as numbers, whatever the file held.
        for (CalcEdit* edit : {window->Panel()->KrEdit(), window->Panel()->ZelEdit(), window->Panel()->GolEdit()})
            EXPECT_FALSE(std::isnan(edit->Value()));
        EXPECT_TRUE(errors.empty()) << errors.front().text.toStdString();

        if (c.opens == Opens::kFullScreen) {
            // Leaving full screen applies the kept size, within bounds; the window then is what the size edit says.
            Click(window->Panel()->FullScreenBox());
            EXPECT_TRUE(SaneWindow());
        }
        CloseAndDestroy();
        EXPECT_TRUE(errors.empty());
        const std::string saved = ReadSettings();
        EXPECT_TRUE(KeptAroundWhatIsWritten(c.content, saved));

        // What was saved opens again and is saved the same way.
        BuildWindow();
        EXPECT_TRUE(SaneWindow());
        CloseAndDestroy();
        EXPECT_EQ(ReadSettings(), saved);
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(RobustnessTest, RandomBytesOpenSanelyAndKeepTheUsersLines) {
    constexpr int kFiles = 8;
    constexpr std::size_t kBytes = 4096;
    std::mt19937 random(7);
    for (int n = 0; n < kFiles; ++n) {
        std::string junk;
        if (n % 2 == 1) junk = "[TForm1]\n";
        for (std::size_t i = 0; i < kBytes; ++i) {
            junk += static_cast<char>(random() % 256);
            // Every so often a line end and a stored key, so the junk holds lines the store owns.
            if (n % 2 == 1 && random() % 64 == 0) {
                junk += "\n"s + robust::kStoredKeys[random() % std::size(robust::kStoredKeys)] + "=";
            }
        }
        SCOPED_TRACE(n);
        NewFolder();
        WriteSettings(junk);
        BuildWindow();
        EXPECT_TRUE(SaneWindow());
        EXPECT_TRUE(errors.empty());
        CloseAndDestroy();
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(KeptAroundWhatIsWritten(junk, ReadSettings()));
    }
}

// ---------------------------------------------------------------------------------------
// Files that are not to be read whole: defaults, and a save that refuses, naming the file

// 200 MB, sparse, so the test costs no disk.
TEST_F(RobustnessTest, HugeFileIsNeitherReadIntoMemoryNorDestroyed) {
    constexpr off_t kHugeSize = off_t{200} << 20;
    constexpr long kMaxGrowthKb = 150 * 1024;
    const int fd = ::open(Path().c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const char head[] = "[TForm1]\nkr_Value=5\n";
    ASSERT_EQ(::write(fd, head, sizeof head - 1), static_cast<ssize_t>(sizeof head - 1));
    ASSERT_EQ(::ftruncate(fd, kHugeSize), 0);
    ::close(fd);

    const long before = robust::VmRssKb();
    BuildWindow();
    const long after = robust::VmRssKb();
    std::printf("VmRSS before the window %ld kB, after it %ld kB\n", before, after);
    EXPECT_LT(after - before, kMaxGrowthKb);
    EXPECT_TRUE(SaneWindow());
    EXPECT_EQ(window->size(), QSize(600, 600));
    EXPECT_EQ(window->Panel()->KrEdit()->Value(), 0);  // not read
    EXPECT_TRUE(errors.empty());

    CloseAndDestroyReportingTheFileTwice();
    EXPECT_EQ(std::filesystem::file_size(Path()), static_cast<std::uintmax_t>(kHugeSize));
    EXPECT_EQ(ReadSettings().substr(0, sizeof head - 1), head);
    EXPECT_EQ(EntriesIn(Folder()), 1u);
}

TEST_F(RobustnessTest, WhatIsNoFileIsKeptAndReportedAtCloseAndDestroy) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); }},
        {"FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"link to itself", [](const std::string& path) { ASSERT_EQ(::symlink(path.c_str(), path.c_str()), 0); }},
        {"link to /dev/zero", [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewFolder();
        c.make(Path());
        struct stat made {};
        ASSERT_EQ(::lstat(Path().c_str(), &made), 0);
        BuildWindow();
        EXPECT_TRUE(SaneWindow());
        EXPECT_EQ(window->size(), QSize(600, 600));
        EXPECT_TRUE(errors.empty());
        CloseAndDestroyReportingTheFileTwice();
        struct stat still {};
        ASSERT_EQ(::lstat(Path().c_str(), &still), 0);
        EXPECT_EQ(still.st_mode, made.st_mode);
        EXPECT_EQ(still.st_ino, made.st_ino);
        EXPECT_EQ(EntriesIn(Folder()), 1u);
    }
}

// A file just below the size a start reads would grow past it with the keys a save
// adds, and from the next start on be refused as too large, every value lost. The save refuses,
// naming the file, what no later start would read.
TEST_F(RobustnessTest, SaveNeverWritesAFileTooLargeForTheNextStart) {
    constexpr std::size_t kReadBound = zuv::IniFile::kMaxFileBytes;
    constexpr std::size_t kRoomLeft = 50;  // less than the stored keys take
    std::string original = "; ";
    original += std::string(kReadBound - kRoomLeft - original.size() - 1, 'n') + "\n";
    WriteSettings(original);
    BuildWindow();
    window->SetEditValue(window->Panel()->KrEdit(), 5);
    window->close();
    if (errors.empty()) {
        delete window;
        window = nullptr;
        // Saved: then the next start must have the value.
        BuildWindow();
        EXPECT_EQ(window->Panel()->KrEdit()->Value(), 5)
            << "the saved file is " << std::filesystem::file_size(Path()) << " bytes";
        EXPECT_TRUE(errors.empty());
    } else {
        // Refused: then the user is told which file, and it is as it was.
        EXPECT_EQ(ReportsOfTheFile(), 1);
        delete window;
        window = nullptr;
        EXPECT_EQ(ReadSettings(), original);
    }
}

// A settings file that is a link to a file not made yet (a user keeping it among other
// dotfiles) stays a link: the first save makes the file where it points.
TEST_F(RobustnessTest, LinkToAFileNotMadeYetStaysALinkAndTheFileIsMadeWhereItPoints) {
    const std::string target = Folder() + "/kept-elsewhere.ini";
    ASSERT_EQ(::symlink("kept-elsewhere.ini", Path().c_str()), 0);
    BuildWindow();
    window->SetEditValue(window->Panel()->KrEdit(), 5);
    CloseAndDestroy();
    EXPECT_TRUE(errors.empty());
    struct stat link {};
    ASSERT_EQ(::lstat(Path().c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    ASSERT_TRUE(std::filesystem::exists(target));
    EXPECT_NE(zuv::test::ReadFile(target).find("kr_Value=5\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Saves that cannot happen, as a user without root's rights

TEST_F(RobustnessTest, SaveThatMayNotHappenIsReportedTwiceAndChangesNothing) {
    const std::string original = "; the user's own note\n[TForm1]\nkr_Value=5\nEh_Text=650\n[Other]\nx=1\n";
    struct Case {
        const char* name;
        mode_t folderMode;
        mode_t fileMode;
        bool fileIsNobodys;
        bool readable;  // by nobody
    };
    const Case cases[] = {
        {"read-only file in a writable folder", 0777, 0444, true, true},
        // With no per-user folder to keep a copy in (XDG_CONFIG_HOME below).
        {"writable file in a read-only folder", 0555, 0666, false, true},
        {"unreadable file", 0777, 0200, true, false},
        {"folder that may not be entered", 0000, 0644, false, false},
    };
    // A folder nobody can make, so a rewrite in place has nowhere to keep the old content.
    ::setenv("XDG_CONFIG_HOME", "/proc/self/zuv-none", 1);
    const std::shared_ptr<void> unset(nullptr, [](void*) { ::unsetenv("XDG_CONFIG_HOME"); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewFolder();
        WriteSettings(original);
        ASSERT_EQ(::chmod(Path().c_str(), c.fileMode), 0);
        if (c.fileIsNobodys && ::geteuid() == 0) {
            ASSERT_EQ(::chown(Path().c_str(), zuv::test::kNobody, zuv::test::kNobody), 0);
        }
        ASSERT_EQ(::chmod(Folder().c_str(), c.folderMode), 0);
        {
            const robust::AsNobody nobody;
            if (!nobody.Works()) GTEST_SKIP() << "cannot become nobody";
            BuildWindow();
            EXPECT_TRUE(SaneWindow());
            EXPECT_EQ(window->Panel()->KrEdit()->Value(), c.readable ? 5 : 0);
            EXPECT_EQ(window->size(), c.readable ? QSize(650, 650) : QSize(600, 600));
            EXPECT_TRUE(errors.empty());
            window->SetEditValue(window->Panel()->GolEdit(), 17);  // something the save would have written
            window->close();
            EXPECT_FALSE(window->isVisible());  // the close goes on
            EXPECT_EQ(ReportsOfTheFile(), 1);
            delete window;
            window = nullptr;
            EXPECT_EQ(ReportsOfTheFile(), 2);
            EXPECT_EQ(errors.size(), 2u);
        }
        ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
        EXPECT_EQ(ReadSettings(), original);
        EXPECT_EQ(EntriesIn(Folder()), 1u);
    }
}

// The same writable file in a folder that refuses a new file, now with a per-user folder that
// may be written: the save goes in place, the user's own lines kept, and leaves no copy behind.
TEST_F(RobustnessTest, WritableFileInAReadOnlyFolderIsSavedInPlaceWithAPerUserFolder) {
    const std::string original = "; the user's own note\n[TForm1]\nkr_Value=5\nEh_Text=650\n[Other]\nx=1\n";
    const zuv::test::TempDir config;
    ASSERT_EQ(::chmod(config.Path().c_str(), 0777), 0);
    NewFolder();
    WriteSettings(original);
    ASSERT_EQ(::chmod(Path().c_str(), 0666), 0);
    ASSERT_EQ(::chmod(Folder().c_str(), 0555), 0);
    ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
    {
        const robust::AsNobody nobody;
        if (!nobody.Works()) GTEST_SKIP() << "cannot become nobody";
        BuildWindow();
        window->SetEditValue(window->Panel()->GolEdit(), 17);
        window->close();
        delete window;
        window = nullptr;
    }
    ::unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(::chmod(Folder().c_str(), 0755), 0);
    EXPECT_TRUE(errors.empty());
    const std::string saved = ReadSettings();
    EXPECT_NE(saved.find("; the user's own note\n"), std::string::npos);
    EXPECT_NE(saved.find("gol_Value=17\n"), std::string::npos);
    EXPECT_NE(saved.find("[Other]\nx=1\n"), std::string::npos);
    EXPECT_EQ(EntriesIn(Folder()), 1u);
    EXPECT_EQ(EntriesIn(config.Path() + "/zuv"), 0u);
}

// The real boxes, each answered when it is up: the one at the close, and the one inside the
// destruction, while the drift timer goes on ticking in the box's loop; the program ends.
TEST_F(RobustnessTest, RealErrorBoxesAtCloseAndDestroyAndTheProgramEnds) {
    constexpr int kPollMs = 20;
    constexpr int kDriftTicksWanted = 2;
    BuildWindow();
    window->SetChecked(window->Panel()->DriftKrRadio(), true);  // kr becomes 10
    window->Panel()->StartButton()->click();
    ASSERT_TRUE(window->DriftTimer()->isActive());
    emit window->Picture()->Clicked();  // stops; the save question is answered No
    ASSERT_FALSE(window->FrameTimer()->isActive());
    const std::string path = Folder() + "/missing/mirtolan.ini";
    window->Store().filePath = path;
    int driftTicks = 0;
    QObject::connect(window->DriftTimer(), &QTimer::timeout, [&] { ++driftTicks; });

    ErrorBox::SetPresenter({});
    std::vector<QString> texts;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Answered once the drift has ticked inside it, so a tick in the box's loop is seen too.
        if (box == nullptr || driftTicks < kDriftTicksWanted * static_cast<int>(texts.size() + 1)) return;
        texts.push_back(box->text());
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(kPollMs);
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(texts.size(), 1u);
    delete window;
    window = nullptr;
    ASSERT_EQ(texts.size(), 2u);
    const QString expected = QString::fromStdString("Unable to write to " + path + ".");
    EXPECT_EQ(texts[0], expected);
    EXPECT_EQ(texts[1], expected);
    EXPECT_GE(driftTicks, 2 * kDriftTicksWanted);
}

// RLIMIT_FSIZE binds root as well; the writer blocks the SIGXFSZ that would end the program.
TEST_F(RobustnessTest, FileSizeLimitAtTheCloseIsReportedTwiceAndTheProgramEnds) {
    constexpr rlim_t kLimit = 100;  // the old file fits, the new one does not
    const std::string original = "[TForm1]\nkr_Value=5\n; kept\n";
    ASSERT_LT(original.size(), kLimit);
    WriteSettings(original);
    BuildWindow();
    ASSERT_EQ(window->Panel()->KrEdit()->Value(), 5);

    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const rlimit limited{kLimit, previous.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    window->close();
    const int atClose = ReportsOfTheFile();
    delete window;
    window = nullptr;
    const int atDestroy = ReportsOfTheFile();
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &previous), 0);

    EXPECT_EQ(atClose, 1);
    EXPECT_EQ(atDestroy, 2);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(ReadSettings(), original);
    EXPECT_EQ(EntriesIn(Folder()), 1u);
    sigset_t pending;
    sigpending(&pending);
    EXPECT_NE(sigismember(&pending, SIGXFSZ), 1);
}

// ---------------------------------------------------------------------------------------
// Saves cut short and saves at the same moment, on the store alone (no window in a child)

// A big file, so that a save takes long enough to be cut in the middle.
std::string BigSettingsFile() {
    constexpr std::size_t kFillerLines = 4000;
    constexpr std::size_t kFillerValueLength = 40;  // some 200 kB in all
    std::string file = "[TForm1]\nCvar_Text=start\n[Filler]\n";
    for (std::size_t i = 0; i < kFillerLines; ++i) {
        file += "line" + std::to_string(i) + "=" + std::string(kFillerValueLength, 'f') + "\n";
    }
    return file;
}

// What one copy of the program writes over `original` with the variant text `variant`.
std::string SavedWith(const std::string& original, const std::string& variant) {
    const zuv::test::TempDir scratch;
    const std::string path = scratch.File("mirtolan.ini");
    zuv::test::WriteFile(path, original);
    zuv::test::FakeControls controls;
    zuv::SettingsStore store(controls);
    store.filePath = path;
    store.RestoreSettings();
    controls.texts["Cvar"] = variant;
    store.SaveSettings();
    return zuv::test::ReadFile(path);
}

TEST(RobustSave, KilledInTheMiddleOfASaveLeavesTheOldFileOrTheNewWhole) {
    constexpr int kKills = 150;
    constexpr int kSavesToSpan = 3;  // the kills fall anywhere in the first three saves
    const zuv::test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    const std::string original = BigSettingsFile();
    const std::string variants[] = {std::string(1500, 'a'), std::string(1500, 'b')};
    const auto started = std::chrono::steady_clock::now();
    const std::string versions[] = {SavedWith(original, variants[0]), SavedWith(original, variants[1])};
    // How long a save takes here (the sanitizer build is several times slower).
    const auto saveUs =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count() / 2 +
        1;
    zuv::test::WriteFile(path, original);

    std::mt19937 random(11);
    int oldSeen = 0;
    int newSeen = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            zuv::test::FakeControls controls;
            zuv::SettingsStore store(controls);
            store.filePath = path;
            store.RestoreSettings();
            ::close(ready[1]);  // the saves begin now
            try {
                for (unsigned round = 0;; ++round) {
                    controls.texts["Cvar"] = variants[round % 2];
                    store.SaveSettings();
                }
            } catch (...) {
                ::_exit(1);
            }
        }
        ASSERT_GT(pid, 0);
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 0);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (kSavesToSpan * saveUs)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended on its own";
        const std::string now = zuv::test::ReadFile(path);
        const bool old = now == original;
        const bool whole = now == versions[0] || now == versions[1];
        ASSERT_TRUE(old || whole) << "after kill " << kill << ": a file of " << now.size() << " bytes";
        oldSeen += old;
        newSeen += whole;
    }
    std::printf("after %d kills: the first file %d times, a new one %d times, %zu temporary files left\n", kKills,
                oldSeen, newSeen, EntriesIn(dir.Path()) - 1);
    EXPECT_GT(newSeen, 0);
}

// A save cut short (the program killed, the machine off) leaves its temporary
// ".mirtolan.ini.XXXXXX" beside the file; the kills above leave dozens. The next save removes
// those old enough to belong to no save still running.
TEST_F(RobustnessTest, StaleTemporaryFileOfASaveCutShortIsRemovedByTheNextSave) {
    constexpr int kHourAgo = -3600;
    WriteSettings("[TForm1]\nkr_Value=5\n");
    const std::string stale = Folder() + "/.mirtolan.ini.Ab12Cd";
    zuv::test::WriteFile(stale, "[TForm1]\nkr_Va");
    const timespec times[2] = {{::time(nullptr) + kHourAgo, 0}, {::time(nullptr) + kHourAgo, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
    BuildWindow();
    CloseAndDestroy();
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_EQ(EntriesIn(Folder()), 1u);
}

TEST(RobustSave, TwoCopiesClosingAtOnceLeaveOneWholeFile) {
    constexpr int kRounds = 40;
    const zuv::test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    const std::string original = BigSettingsFile();
    const std::string variants[] = {"first copy", "second copy"};
    const std::string versions[] = {SavedWith(original, variants[0]), SavedWith(original, variants[1])};
    for (int round = 0; round < kRounds; ++round) {
        zuv::test::WriteFile(path, original);
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        pid_t copies[2];
        for (int copy = 0; copy < 2; ++copy) {
            copies[copy] = ::fork();
            if (copies[copy] == 0) {
                ::close(go[1]);
                zuv::test::FakeControls controls;
                zuv::SettingsStore store(controls);
                store.filePath = path;
                store.RestoreSettings();  // both read the old file when their windows open
                controls.texts["Cvar"] = variants[copy];
                char byte = 0;
                if (::read(go[0], &byte, 1) != 0) ::_exit(3);  // the start: the pipe is closed
                try {
                    store.SaveSettings();
                } catch (...) {
                    ::_exit(1);
                }
                ::_exit(0);
            }
            ASSERT_GT(copies[copy], 0);
        }
        ::close(go[0]);
        ::close(go[1]);  // both copies close their windows now
        for (const pid_t pid : copies) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        const std::string now = zuv::test::ReadFile(path);
        ASSERT_TRUE(now == versions[0] || now == versions[1]) << "round " << round << ": " << now.size() << " bytes";
        ASSERT_EQ(EntriesIn(dir.Path()), 1u);
    }
}

// ---------------------------------------------------------------------------------------
// The multiplier edits at their limits

TEST_F(RobustnessTest, MegabytePasteIntoAMultiplierIsCutAndStartRefusesIt) {
    constexpr int kMegabyte = 1 << 20;
    BuildWindow();
    QLineEdit* line = window->Panel()->KrEdit()->LineEdit();
    line->setFocus(Qt::TabFocusReason);
    QApplication::clipboard()->setText(QString(kMegabyte, u'7'));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->Panel()->KrEdit()->Text(), QString(CalcEdit::MaxTextLength, u'7'));
    // 64 sevens: the preview cannot load that multiplier, and says so once.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");

    // Garbage is refused as a whole.
    line->selectAll();
    QApplication::clipboard()->setText(QString(kMegabyte, u'x'));
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->Panel()->KrEdit()->Text(), QString(CalcEdit::MaxTextLength, u'7'));

    window->Panel()->VariantBox()->setFocus(Qt::TabFocusReason);  // the edit's reformat fails its redraw once more
    errors.clear();
    Click(window->Panel()->StartButton());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
    EXPECT_FALSE(window->FrameTimer()->isActive());
    EXPECT_TRUE(window->Panel()->isVisible());

    // Nothing is lost: the next run has the value, to the 18 digits the file keeps.
    char eighteenDigits[64];
    std::snprintf(eighteenDigits, sizeof eighteenDigits, "%.17Le", window->Panel()->KrEdit()->Value());
    CloseAndDestroy();
    BuildWindow();
    EXPECT_EQ(window->Panel()->KrEdit()->Value(), std::strtold(eighteenDigits, nullptr));
}

TEST_F(RobustnessTest, MultipliersAtTheEdgeOfSixtyFourBitsTypedThenStart) {
    struct Case {
        const char* typed;
        bool starts;
        std::int32_t share;  // when it starts
    };
    const Case cases[] = {
        {"-0", true, 0},
        {"9223372036854775807", true, -1},
        {"-9223372036854775808", true, 0},
        {"9223372036854775808", false, 0},
        {"9.3e18", false, 0},
        {"-9.3e18", false, 0},
        {"1e4000", false, 0},
        {"1e99999", false, 0},
    };
    BuildWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* line = window->Panel()->KrEdit()->LineEdit();
        line->setFocus(Qt::TabFocusReason);
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, c.typed);
        ASSERT_EQ(window->Panel()->KrEdit()->Text().toStdString(), c.typed);
        window->Panel()->VariantBox()->setFocus(Qt::TabFocusReason);
        errors.clear();
        Click(window->Panel()->StartButton());
        if (c.starts) {
            EXPECT_TRUE(errors.empty());
            EXPECT_TRUE(window->FrameTimer()->isActive());
            EXPECT_EQ(window->State().shares.blue, c.share);
            Click(window->Picture());  // stop
            EXPECT_FALSE(window->FrameTimer()->isActive());
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
            EXPECT_FALSE(window->FrameTimer()->isActive());
            EXPECT_FALSE(window->DriftTimer()->isActive());
            EXPECT_TRUE(window->Panel()->isVisible());
        }
    }
}

// ---------------------------------------------------------------------------------------
// Sizes at their bounds

TEST_F(RobustnessTest, SizeButtonsAtTheBoundsKeepTheWindowWhereTheSizeEditSaysAndSave) {
    struct Case {
        const char* saved;
        QPushButton* (SettingsPanel::*button)() const;
        int presses;
        int side;
    };
    const Case cases[] = {
        {"60", &SettingsPanel::ShrinkButton, 3, kMinSide},
        {"8150", &SettingsPanel::GrowButton, 2, 8192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        NewFolder();
        WriteSettings("[TForm1]\nEh_Text="s + c.saved + "\n");
        BuildWindow();
        for (int i = 0; i < c.presses; ++i) {
            Click((window->Panel()->*c.button)());
            EXPECT_TRUE(SaneWindow());
            EXPECT_EQ(window->Panel()->SizeEdit()->text(), QString::number(window->height()));
            EXPECT_EQ(window->Picture()->size(), window->size());
            EXPECT_EQ(window->Picture()->Bitmap().Width(), window->width());
            EXPECT_EQ(window->Picture()->Bitmap().Height(), window->height());
        }
        EXPECT_EQ(window->size(), QSize(c.side, c.side));
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(window->Store().active);
        CloseAndDestroy();
        EXPECT_NE(ReadSettings().find("Eh_Text=" + std::to_string(c.side) + "\n"), std::string::npos);
    }
}

}  // namespace

}  // namespace zuv
