// The program under an address-space limit (ulimit -v): threads that cannot start, buffers that
// cannot be had. Each run is the real window in a child process of its own, started under the
// limit; a child that hangs is killed and fails the test.

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

#include "../settings/ChildProcess.h"
#include "ChildRun.h"
#include "ReferenceRenderer.h"
#include "SettingsFileChecks.h"
#include "Renderer.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr const char* kSettingsVariable = "ZUV_TEST_CHILD_SETTINGS";
constexpr int kAnswerPollMs = 20;

// What the child does under the limit: open with the given file, draw, start, run, stop, grow
// until refused, close. Every step ends; a size refused keeps the one before it, and says so.
class MemoryLimitChild : public WindowFixture {};

TEST_F(MemoryLimitChild, DISABLED_OpensRunsGrowsAndCloses) {
    const char* settings = std::getenv(kSettingsVariable);
    ASSERT_NE(settings, nullptr);
    // The real error box, read and answered once it is up.
    ErrorBox::SetPresenter({});
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        errors.push_back({box->windowTitle(), box->text()});
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(kAnswerPollMs);
    Build(settings);
    for (const Shown& shown : errors) std::printf("at the start: %s\n", shown.text.toStdString().c_str());
    std::printf("renderer threads %u, window %d x %d\n", window->PatternRenderer().Threads(), window->width(),
                window->height());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->Panel()->StartButton()->click();
    QTest::qWait(200);
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(window->FrameTimer()->isActive());
    constexpr int kPresses = 8;
    for (int i = 0; i < kPresses && window->width() < 8192; ++i) {
        const QSize before = window->size();
        errors.clear();
        window->Panel()->GrowButton()->click();
        QCoreApplication::processEvents();
        if (!errors.empty()) {
            std::printf("%d x %d refused: %s\n", before.width() + 50, before.height() + 50,
                        errors.front().text.toStdString().c_str());
            EXPECT_EQ(window->size(), before);
            EXPECT_EQ(window->Panel()->SizeEdit()->text(), QString::number(before.height()));
            EXPECT_EQ(window->Picture()->Bitmap().Width(), before.width());
            break;
        }
        EXPECT_EQ(window->size(), before + QSize(50, 50));
        EXPECT_EQ(window->Picture()->Bitmap().Width(), window->width());
    }
    std::printf("window at the end %d x %d\n", window->width(), window->height());
    QTest::qWait(50);
    CloseAndDestroy();
}

struct Limit {
    const char* name;
    rlim_t kilobytes;
    const char* settings;
};

TEST(MemoryLimit, TheWindowNeverHangsNorCrashesUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
    const Limit limits[] = {
        {"default file, 400 MB", 400000, ""},
        {"default file, 250 MB", 250000, ""},
        {"default file, 150 MB", 150000, ""},
        {"8192 saved, 900 MB", 900000, "[TForm1]\nEh_Text=8192\n"},
        {"3000 saved, 500 MB", 500000, "[TForm1]\nEh_Text=3000\n"},
        {"2400 saved, 500 MB", 500000, "[TForm1]\nEh_Text=2400\n"},  // opens; "+" is refused
    };
    for (const Limit& limit : limits) {
        SCOPED_TRACE(limit.name);
        ::setenv(kSettingsVariable, limit.settings, 1);
        const pid_t pid =
            childrun::Start({"/proc/self/exe", "--gtest_filter=MemoryLimitChild.DISABLED_OpensRunsGrowsAndCloses",
                             "--gtest_also_run_disabled_tests", "--gtest_brief=1"},
                            [&] {
                                const rlimit bound{limit.kilobytes * 1024, limit.kilobytes * 1024};
                                ::setrlimit(RLIMIT_AS, &bound);
                            });
        ASSERT_GT(pid, 0);
        const childrun::KillAtExit cleanup{pid};
        EXPECT_EQ(childrun::Wait(pid, 60s), 0);
    }
    ::unsetenv(kSettingsVariable);
}

// Room for a few thread stacks only: the renderer starts what it can and draws the same picture.
TEST(MemoryLimit, RendererWhoseThreadsCannotAllStartDrawsWithFewer) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
#endif
    // More than the stacks that the threads of this process leave behind for reuse in the child.
    constexpr unsigned kThreads = 64;
    constexpr long kRoomKb = 8 * 1024;  // one stack of 8 MiB
    constexpr int kSide = 97;
    const int status = zuv::test::RunInChild([] {
        const auto bound = static_cast<rlim_t>(robust::StatusKb("VmSize") + kRoomKb) * 1024;
        const rlimit limit{bound, bound};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;
        zuv::Renderer renderer(kThreads);
        std::printf("renderer threads %u of %u\n", renderer.Threads(), kThreads);
        std::fflush(stdout);
        if (renderer.Threads() < 1 || renderer.Threads() >= kThreads) return 1;
        zuv::Raster drawn(kSide, kSide);
        zuv::Raster expected(kSide, kSide);
        const zuv::ColourShares shares{.blue = 3, .green = 250, .red = 1};
        renderer.RenderStill(drawn, shares);
        zuv::ReferenceRenderer::RenderStill(expected, shares);
        for (int y = 0; y < kSide; ++y) {
            if (!std::equal(drawn.Row(y), drawn.Row(y) + kSide * 3, expected.Row(y))) return 2;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace

}  // namespace zuv
