// SIGHUP, SIGINT and SIGTERM close the window as "Выход" does: the settings are saved, and a
// signal that comes during the save leaves no temporary file behind.

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTimer>

#include "ChildRun.h"
#include "QuitOnSignal.h"
#include "SettingsFileChecks.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using namespace std::chrono_literals;

using robust::EntriesIn;

// The real program, a copy of its own in a fresh folder so that its settings file is made
// beside it; each signal once it has its handler.
TEST(QuitOnSignal, TheProgramClosesAndSavesOnEachSignal) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        const zuv::test::TempDir dir;
        const std::string program = dir.File("zuv");
        std::filesystem::copy_file(ZUV_TEST_PROGRAM, program);
        const pid_t pid = childrun::Start({program});
        ASSERT_GT(pid, 0);
        const childrun::KillAtExit cleanup{pid};
        ASSERT_TRUE(childrun::WaitUntil([&] { return childrun::Catches(pid, signal); }, 20s))
            << "the program never took the signal over";
        ::kill(pid, signal);
        EXPECT_EQ(childrun::Wait(pid, 20s), 0);
        ASSERT_TRUE(std::filesystem::exists(dir.File("mirtolan.ini")));
        EXPECT_NE(zuv::test::ReadFile(dir.File("mirtolan.ini")).find("Eh_Text=600\n"), std::string::npos);
        EXPECT_EQ(EntriesIn(dir.Path()), 2u);  // the program and its settings, no temporary file
    }
}

// A saved size that does not fit under an address-space limit opens the error box in the middle
// of the start; a signal then closes the box and the window, and the program ends with its save.
TEST(QuitOnSignal, ASignalDuringTheStartUpBoxEndsTheProgramWithItsSave) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit here";
#endif
    constexpr rlim_t kLimit = rlim_t{900} << 20;
    const zuv::test::TempDir dir;
    const std::string program = dir.File("zuv");
    std::filesystem::copy_file(ZUV_TEST_PROGRAM, program);
    zuv::test::WriteFile(dir.File("mirtolan.ini"), "[TForm1]\nEh_Text=8192\n");
    const pid_t pid = childrun::Start({program}, [] {
        const rlimit bound{kLimit, kLimit};
        ::setrlimit(RLIMIT_AS, &bound);
    });
    ASSERT_GT(pid, 0);
    const childrun::KillAtExit cleanup{pid};
    ASSERT_TRUE(childrun::WaitUntil([&] { return childrun::Catches(pid, SIGTERM); }, 20s));
    std::this_thread::sleep_for(500ms);  // into the box
    ::kill(pid, SIGTERM);
    EXPECT_EQ(childrun::Wait(pid, 20s), 0);
    const std::string saved = zuv::test::ReadFile(dir.File("mirtolan.ini"));
    EXPECT_NE(saved.find("Eh_Text=8192\n"), std::string::npos);  // the size kept for another start
    EXPECT_NE(saved.find("FormVersion="), std::string::npos);    // and the close saved
}

// Counts the places `what` occurs in `text`.
std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// A save that fails on a signal: no box, which nobody may be there to answer (a logout would
// wait for it); the failure goes to stderr once and the program ends as the signal asks.
TEST(QuitOnSignal, AFailingSaveGoesToStandardErrorAndTheProgramEnds) {
    const struct {
        const char* name;
        bool folderInTheWay;   // mirtolan.ini a folder
        rlim_t fileSizeLimit;  // 0: none; else the file cannot grow past it (as a full disk)
    } cases[] = {{"a folder named mirtolan.ini", true, 0}, {"a file size limit", false, 64}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const zuv::test::TempDir dir;
        const std::string program = dir.File("zuv");
        std::filesystem::copy_file(ZUV_TEST_PROGRAM, program);
        if (c.folderInTheWay) std::filesystem::create_directory(dir.File("mirtolan.ini"));
        // A pipe, not a file: a file's growth would meet the size limit too.
        int errors[2] = {-1, -1};
        ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
        const pid_t pid = childrun::Start({program}, [&] {
            ::dup2(errors[1], STDERR_FILENO);
            if (c.fileSizeLimit != 0) {
                const rlimit bound{c.fileSizeLimit, c.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &bound);
            }
        });
        ::close(errors[1]);
        ASSERT_GT(pid, 0);
        const childrun::KillAtExit cleanup{pid};
        ASSERT_TRUE(childrun::WaitUntil([&] { return childrun::Catches(pid, SIGTERM); }, 20s));
        ::kill(pid, SIGTERM);
        EXPECT_EQ(childrun::Wait(pid, 20s), 0);
        std::string written;
        char buffer[4096];
        for (ssize_t got; (got = ::read(errors[0], buffer, sizeof buffer)) > 0;)
            written.append(buffer, static_cast<std::size_t>(got));
        ::close(errors[0]);
        EXPECT_EQ(Occurrences(written, "zuv: Unable to write to " + dir.File("mirtolan.ini")), 1u) << written;
    }
}

// Two signals close together: the second, arriving while the program is on its way out, never
// ends it with 128 + the signal instead of the first's status.
TEST(QuitOnSignal, ASecondSignalEndsTheProgramWithTheFirstOnesStatus) {
    constexpr int kRuns = 20;  // the old fault showed in about a third of the runs
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        const zuv::test::TempDir dir;
        const std::string program = dir.File("zuv");
        std::filesystem::copy_file(ZUV_TEST_PROGRAM, program);
        const pid_t pid = childrun::Start({program});
        ASSERT_GT(pid, 0);
        const childrun::KillAtExit cleanup{pid};
        ASSERT_TRUE(childrun::WaitUntil([&] { return childrun::Catches(pid, SIGTERM); }, 20s));
        ::kill(pid, SIGTERM);
        // From at once to well into the way out, where the window and its save are gone.
        std::this_thread::sleep_for(std::chrono::microseconds(run * 500));
        ::kill(pid, SIGTERM);
        EXPECT_EQ(childrun::Wait(pid, 20s), 0);
        EXPECT_NE(zuv::test::ReadFile(dir.File("mirtolan.ini")).find("Eh_Text=600\n"), std::string::npos);
    }
}

class QuitOnSignalWindowTest : public WindowFixture {};

// A big file, so that the save takes a while, and a stream of signals from another thread all
// through the close: the first closes the window, those during its save wait for it.
TEST_F(QuitOnSignalWindowTest, SignalsDuringTheSaveLeaveOneWholeFile) {
    constexpr int kFillerLines = 20000;
    std::string file = "[TForm1]\nkr_Value=5\n[Filler]\n";
    for (int i = 0; i < kFillerLines; ++i) file += "line" + std::to_string(i) + "=" + std::string(40, 'f') + "\n";
    WriteSettings(file);
    BuildWindow();
    window->SetEditValue(window->Panel()->GolEdit(), 17);
    {
        const QuitOnSignal closeOnSignal(window);
        std::atomic<bool> closed{false};
        int sent = 0;
        std::thread sender([&] {
            const auto end = std::chrono::steady_clock::now() + 10s;
            while (!closed && std::chrono::steady_clock::now() < end) {
                ::kill(::getpid(), SIGTERM);
                ++sent;
                std::this_thread::sleep_for(200us);
            }
        });
        childrun::WaitUntil(
            [&] {
                QCoreApplication::processEvents();
                return !window->isVisible();
            },
            10s);
        // A few more signals while the window is closed, then none pending at the handler's end.
        std::this_thread::sleep_for(20ms);
        closed = true;
        sender.join();
        std::this_thread::sleep_for(20ms);
        QCoreApplication::processEvents();
        std::printf("%d signals sent\n", sent);
    }
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Store().SaveDone());
    const std::string saved = ReadSettings();
    EXPECT_NE(saved.find("gol_Value=17\n"), std::string::npos);
    EXPECT_NE(saved.find("line19999=" + std::string(40, 'f') + "\n"), std::string::npos);
    EXPECT_EQ(EntriesIn(Folder()), 1u);
    EXPECT_TRUE(errors.empty());
}

// A box open when the signal comes (here an error box, from the event loop) is closed too, and
// with it the last window: the program ends instead of waiting for an answer.
TEST_F(QuitOnSignalWindowTest, ASignalWithABoxOpenClosesTheBoxAndTheWindow) {
    BuildWindow();
    ErrorBox::SetPresenter({});
    const QuitOnSignal closeOnSignal(window);
    constexpr int kTicksBeforeTheTestAnswers = 250;  // 5 s
    bool boxSeen = false;
    int ticksSinceSignal = 0;
    bool answeredByTheTest = false;
    QTimer signalOnceUp;
    QObject::connect(&signalOnceUp, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr) return;
        if (!boxSeen) {
            boxSeen = true;
            ::kill(::getpid(), SIGTERM);
        } else if (++ticksSinceSignal == kTicksBeforeTheTestAnswers) {
            answeredByTheTest = true;  // the signal left it open
            box->close();
        }
    });
    signalOnceUp.start(20);
    bool boxReturned = false;
    QTimer::singleShot(0, [&] {
        ErrorBox::Show(QStringLiteral("A failure"));
        boxReturned = true;
    });
    EXPECT_TRUE(childrun::WaitUntil(
        [&] {
            QCoreApplication::processEvents();
            return boxReturned;
        },
        10s));
    EXPECT_TRUE(boxSeen);
    EXPECT_FALSE(answeredByTheTest);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(window->Store().SaveDone());
}

// Off again when it goes: the signals have their old actions back.
TEST(QuitOnSignal, PutsThePreviousActionsBack) {
    QWidget window;
    struct sigaction before {};
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    {
        const QuitOnSignal closeOnSignal(&window);
        struct sigaction during {};
        ::sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace

}  // namespace zuv
