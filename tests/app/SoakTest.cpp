// Long runs of the real window: the animation with a drift at full screen for a set time, and a
// long row of size changes, full-screen switches and start/stop cycles. ZUV_SOAK_SECONDS and
// ZUV_SOAK_CYCLES make them longer for a local soak (scripts/soak.sh); the defaults keep CI quick.

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "CalcEdit.h"
#include "PictureBox.h"
#include "SettingsFileChecks.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

constexpr int kDefaultSeconds = 5;
constexpr long kMaxGrowthKb = 2 * 1024;  // after warm-up
constexpr int kWarmUpSamples = 2;
constexpr int kFrameIntervalMs = 10;
constexpr int kSampleIntervalMs = 1000;

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps freed blocks in quarantine (256 MB by default), so the resident set
// grows with every allocation until the quarantine is full: there it says nothing about leaks,
// which the leak checker at the exit reports instead.
constexpr bool kResidentSetTellsLeaks = false;
// A thousand cycles took 15 s there (15 ms a cycle, against 8 ms without it), too near the
// time a case may take in CI, so the sanitizer build runs half as many by default.
constexpr int kDefaultCycles = 500;
#else
constexpr bool kResidentSetTellsLeaks = true;
constexpr int kDefaultCycles = 1000;
#endif

int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    const int value = std::atoi(text);
    return value > 0 ? value : fallback;
}

// Runs the event loop for this long, as the program's own loop would.
void RunFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void PrintSamples(const char* what, const std::vector<long>& samples) {
    std::printf("%s VmRSS kB:", what);
    for (const long kb : samples) std::printf(" %ld", kb);
    std::printf("\n");
    std::fflush(stdout);
}

// The growth of the resident set after the warm-up samples.
long GrowthAfterWarmUp(const std::vector<long>& samples) {
    if (samples.size() <= kWarmUpSamples) return 0;
    const long base = samples[kWarmUpSamples - 1];
    return *std::max_element(samples.begin() + kWarmUpSamples, samples.end()) - base;
}

// Watches the ticks of a timer: when each begins (the timer event, before any slot) and ends
// (a slot connected after the window's own handler), so ticks can be counted, timed, and caught
// should one ever begin inside another.
class TickWatch : public QObject {
public:
    explicit TickWatch(QTimer* timer) {
        timer->installEventFilter(this);
        connect(timer, &QTimer::timeout, this, [this] { End(); });
        clock_.start();
    }
    std::function<void()> onEnd;
    int ticks = 0;
    int nested = 0;
    qint64 busyNs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Timer) {
            if (inTick_) ++nested;
            inTick_ = true;
            startNs_ = clock_.nsecsElapsed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void End() {
        if (!inTick_) return;
        inTick_ = false;
        ++ticks;
        busyNs += clock_.nsecsElapsed() - startNs_;
        if (onEnd) onEnd();
    }

    QElapsedTimer clock_;
    qint64 startNs_ = 0;
    bool inTick_ = false;
};

class SoakTest : public WindowFixture {};

TEST_F(SoakTest, FullScreenAnimationWithADriftRunsFlat) {
    const int seconds = FromEnvironment("ZUV_SOAK_SECONDS", kDefaultSeconds);
    BuildWindow();
    window->SetEditValue(window->Panel()->KrEdit(), 250);
    window->SetChecked(window->Panel()->DriftKrRadio(), true);
    window->Panel()->FullScreenBox()->click();
    ASSERT_EQ(window->geometry(), QRect(0, 0, 1024, 768));

    TickWatch watch(window->FrameTimer());
    double lastPhase = window->State().phase;
    int badSteps = 0;
    watch.onEnd = [&] {
        // One tick is one step of the phase: up by one, or thrown back into 1..50 past 50.
        constexpr double kLimit = 50;
        const double now = window->State().phase;
        const bool step = lastPhase + 1 <= kLimit ? now == lastPhase + 1 : (now >= 1 && now <= kLimit);
        badSteps += !step;
        lastPhase = now;
    };
    int driftTicks = 0;
    QObject::connect(window->DriftTimer(), &QTimer::timeout, window, [&] { ++driftTicks; });

    window->Panel()->StartButton()->click();
    ASSERT_TRUE(window->FrameTimer()->isActive());
    ASSERT_TRUE(window->DriftTimer()->isActive());
    QElapsedTimer clock;
    clock.start();
    std::vector<long> samples;
    for (int second = 0; second < seconds; ++second) {
        RunFor(kSampleIntervalMs);
        samples.push_back(robust::VmRssKb());
    }
    const qint64 elapsedMs = clock.elapsed();
    emit window->Picture()->Clicked();  // the user's click on the picture stops it
    EXPECT_FALSE(window->FrameTimer()->isActive());

    const double tickMs = watch.ticks > 0 ? static_cast<double>(watch.busyNs) / 1e6 / watch.ticks : 0;
    std::printf("%d s at 1024 x 768: %d frames (%.2f ms each), %d drift ticks\n", seconds, watch.ticks, tickMs,
                driftTicks);
    PrintSamples("animation", samples);
    std::printf("growth after warm-up %ld kB\n", GrowthAfterWarmUp(samples));

    EXPECT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_EQ(watch.nested, 0);
    EXPECT_EQ(badSteps, 0);
    // Missed ticks are not made up for, so there are never more frames than the clock allows;
    // and the loop idles no longer than a frame takes, so at least half of what it allows.
    EXPECT_LE(watch.ticks, elapsedMs / kFrameIntervalMs + 1);
    const double allowed = static_cast<double>(elapsedMs) / std::max<double>(kFrameIntervalMs, tickMs);
    EXPECT_GE(watch.ticks, allowed / 2);
    EXPECT_GE(driftTicks, seconds - 1);
    if (kResidentSetTellsLeaks) {
        EXPECT_LE(GrowthAfterWarmUp(samples), kMaxGrowthKb);
    }
}

TEST_F(SoakTest, SizeChangesFullScreenAndStartStopInARow) {
    const int cycles = FromEnvironment("ZUV_SOAK_CYCLES", kDefaultCycles);
    constexpr int kSampleEvery = 100;
    // A full-screen switch redraws 1024 x 768 three times and costs as much as six other steps;
    // every tenth cycle keeps the sanitizer build of a thousand cycles within its time.
    constexpr int kFullScreenEvery = 10;
    const int fullScreenCycles = (cycles + kFullScreenEvery - 1) / kFullScreenEvery;
    WriteSettings("[TForm1]\nEh_Text=449\n");  // the smallest, so a cycle stays quick
    BuildWindow();
    ASSERT_EQ(window->size(), QSize(kMinSide, kMinSide));

    int wrong = 0;
    const auto check = [&](const char* step, int cycle) {
        const auto fits = [&] {
            const bool full = window->Panel()->FullScreenBox()->isChecked();
            const int side = window->Panel()->SizeEdit()->text().toInt();
            const QSize expected = full ? QSize(1024, 768) : QSize(side, side);
            return window->size() == expected && window->Picture()->size() == window->size() &&
                   window->Picture()->BitmapWidth() == window->width() &&
                   window->Picture()->BitmapHeight() == window->height() && window->Store().active;
        };
        // A step's resizes each have a ConfigureNotify on its way; on a busy machine one may
        // come late and put its passing size back on the window until the next arrives. The
        // check is of where the step ends, once the X server's events are all in.
        bool ok = fits();
        if (!ok) {
            QGuiApplication::sync();
            ok = fits();
        }
        if (!ok && wrong++ < 5) {
            ADD_FAILURE() << "cycle " << cycle << " after " << step << ": window " << window->width() << " x "
                          << window->height() << ", size edit " << window->Panel()->SizeEdit()->text().toStdString();
        }
    };
    std::vector<long> samples{robust::VmRssKb()};
    QElapsedTimer clock;
    clock.start();
    // Each step as the user's click would run it, the event loop turning in between: without
    // that, the events the steps post pile up and the memory grows for that reason alone.
    enum Step { kPlus, kMinus, kFullOn, kFullOff, kStart, kStop, kSteps };
    qint64 stepNs[kSteps] = {};
    QElapsedTimer stepClock;
    stepClock.start();
    const auto step = [&](QAbstractButton* button, Step which) {
        const qint64 begin = stepClock.nsecsElapsed();
        button->click();
        QCoreApplication::processEvents();
        stepNs[which] += stepClock.nsecsElapsed() - begin;
    };
    for (int cycle = 0; cycle < cycles; ++cycle) {
        step(window->Panel()->GrowButton(), kPlus);
        check("+", cycle);
        step(window->Panel()->ShrinkButton(), kMinus);
        check("-", cycle);
        if (cycle % kFullScreenEvery == 0) {
            step(window->Panel()->FullScreenBox(), kFullOn);
            check("full screen on", cycle);
            step(window->Panel()->FullScreenBox(), kFullOff);
            check("full screen off", cycle);
        }
        step(window->Panel()->StartButton(), kStart);
        if (!window->FrameTimer()->isActive()) ++wrong;
        const qint64 stopBegin = stepClock.nsecsElapsed();
        emit window->Picture()->Clicked();  // the click on the picture
        QCoreApplication::processEvents();
        stepNs[kStop] += stepClock.nsecsElapsed() - stopBegin;
        if (window->FrameTimer()->isActive() || !window->Panel()->isVisible()) ++wrong;
        if ((cycle + 1) % kSampleEvery == 0) samples.push_back(robust::VmRssKb());
    }
    std::printf("%d cycles in %lld ms\n", cycles, static_cast<long long>(clock.elapsed()));
    std::printf("ms per step: + %.2f, - %.2f, full screen on %.2f, off %.2f, start %.2f, stop %.2f\n",
                stepNs[kPlus] / 1e6 / cycles, stepNs[kMinus] / 1e6 / cycles, stepNs[kFullOn] / 1e6 / fullScreenCycles,
                stepNs[kFullOff] / 1e6 / fullScreenCycles, stepNs[kStart] / 1e6 / cycles, stepNs[kStop] / 1e6 / cycles);
    PrintSamples("cycles, every 100", samples);
    if (kResidentSetTellsLeaks) {
        EXPECT_LE(GrowthAfterWarmUp(samples), kMaxGrowthKb);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(window->size(), QSize(kMinSide, kMinSide));
    EXPECT_TRUE(errors.empty()) << errors.front().text.toStdString();
    CloseAndDestroy();
    EXPECT_NE(ReadSettings().find("Eh_Text=449\n"), std::string::npos);
}

}  // namespace

}  // namespace zuv
