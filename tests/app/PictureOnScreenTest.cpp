// The picture as the X server shows it, read back from the screen and compared with the
// engine's oracle: the still, the animation's frames, frames skipped while nobody can see the
// window, ticks that run late, and the picture under a device pixel ratio and on another screen.
#include <chrono>
#include <thread>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include "../../bench/WindowPixels.h"
#include "AnimationTick.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using PictureOnScreenTest = BuiltWindowFixture;

constexpr int kStallMs = 200;  // an event loop held up for 20 frame intervals

// A plain X window of our own, over a part of the screen: what another program's window does.
class CoveringWindow {
public:
    explicit CoveringWindow(const QRect& area) : connection_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {screen->black_pixel, 1};  // back pixel, override-redirect
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<std::int16_t>(area.x()),
                          static_cast<std::int16_t>(area.y()), static_cast<std::uint16_t>(area.width()),
                          static_cast<std::uint16_t>(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection_, window_);
        Sync();
    }
    ~CoveringWindow() { xcb_disconnect(connection_); }
    CoveringWindow(const CoveringWindow&) = delete;
    CoveringWindow& operator=(const CoveringWindow&) = delete;

    void Remove() {
        xcb_unmap_window(connection_, window_);
        Sync();
    }

private:
    void Sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

    xcb_connection_t* connection_;
    xcb_window_t window_ = 0;
};

// The window's pixels on the screen, once Qt has painted and the server has them.
zuv::bench::WindowPixels OnScreen(QWidget* window) {
    QCoreApplication::processEvents();
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    zuv::bench::WindowPixels shot =
        zuv::bench::GrabWindowPixels(connection, static_cast<xcb_window_t>(window->winId()));
    xcb_disconnect(connection);
    return shot;
}

// Every screen pixel outside `skip` has the colour of the raster's pixel under it, each raster
// pixel a block of `scale` x `scale` screen pixels.
::testing::AssertionResult ScreenShows(const zuv::bench::WindowPixels& shot, const zuv::Raster& expected, int scale = 1,
                                       const QRect& skip = {}) {
    if (shot.width != expected.Width() * scale || shot.height != expected.Height() * scale)
        return ::testing::AssertionFailure() << "screen " << shot.width << " x " << shot.height;
    const std::size_t step = zuv::BytesPerPixel(expected.Layout());
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (skip.contains(x, y)) continue;
            const std::uint8_t* e = expected.Row(y / scale) + static_cast<std::size_t>(x / scale) * step;
            const std::uint8_t* s = shot.bgr.data() + (static_cast<std::size_t>(y) * shot.width + x) * 3;
            if (!std::equal(s, s + 3, e))
                return ::testing::AssertionFailure() << "screen pixel " << x << ", " << y << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

// The animation started with the timer held, so the test gives the ticks; a mirror of the
// window's generator gives the frames the sequence must show.
class AnimationFixture : public BuiltWindowFixture {
protected:
    void SetUp() override {
        BuiltWindowFixture::SetUp();
        QTest::mouseClick(window->Panel()->StartButton(), Qt::LeftButton);
        window->FrameTimer()->stop();
        mirror = window->Generator();
        expected = window->State();
    }

    // The next frame of the sequence, drawn by the oracle at the picture's size.
    zuv::Raster NextExpectedFrame() {
        zuv::Raster frame(window->Picture()->width(), window->Picture()->height());
        zuv::RunTick("1", expected, mirror,
                     [&frame](const zuv::PatternState& drawn) { zuv::ReferenceRenderer::RenderFrame(frame, drawn); });
        return frame;
    }

    static bool WaitFor(const std::function<bool()>& condition) {
        for (int i = 0; i < 100 && !condition(); ++i) QTest::qWait(20);
        return condition();
    }

    zuv::Random mirror;
    zuv::PatternState expected;
};

using AnimationOnScreenTest = AnimationFixture;

TEST_F(PictureOnScreenTest, StillPictureOnTheScreenIsTheOraclesAroundThePanel) {
    const QRect panel = window->Panel()->geometry();
    EXPECT_TRUE(ScreenShows(OnScreen(window), ExpectedStill(600, 600, 0, 1, 250), 1, panel));
    EXPECT_GT(window->Picture()->DirectPaints(), 0);  // straight into the backing store
    EXPECT_EQ(window->Picture()->BitmapPaints(), 0);
}

// The picture is written whole into the backing store, also under the panel where Qt does not
// repaint: there the panel's pixels must be as they were.
TEST_F(PictureOnScreenTest, RepaintingThePictureLeavesThePanelAsItWas) {
    const zuv::bench::WindowPixels before = OnScreen(window);
    const auto paints = window->Picture()->DirectPaints();
    window->Picture()->update(0, 0, 10, 10);  // a corner: Qt repaints nothing else
    QCoreApplication::processEvents();
    // Shown again after a cover, the window comes from the backing store as it is.
    CoveringWindow(window->geometry()).Remove();
    QTest::qWait(100);
    const zuv::bench::WindowPixels after = OnScreen(window);
    EXPECT_GT(window->Picture()->DirectPaints(), paints);
    EXPECT_TRUE(after.bgr == before.bgr);
}

TEST_F(AnimationOnScreenTest, FramesOnTheScreenAreTheSequencesFrames) {
    for (int tick = 0; tick < 3; ++tick) {
        const zuv::Raster frame = NextExpectedFrame();
        window->NextFrame();
        EXPECT_TRUE(ScreenShows(OnScreen(window), frame)) << "tick " << tick;
    }
}

TEST_F(AnimationOnScreenTest, CoveredWindowRendersNothingAndShowsTheSequencesFrameWhenSeenAgain) {
    NextExpectedFrame();
    window->NextFrame();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->PictureSeen());

    // Half covered is still seen.
    CoveringWindow half(QRect(window->geometry().topLeft(), QSize(300, 600)));
    QTest::qWait(100);
    EXPECT_TRUE(window->PictureSeen());
    half.Remove();

    CoveringWindow cover(window->geometry().adjusted(-10, -10, 10, 10));
    ASSERT_TRUE(WaitFor([&] { return !window->PictureSeen(); }));
    const auto paints = window->Picture()->DirectPaints() + window->Picture()->BitmapPaints();
    zuv::Raster last;
    for (int tick = 0; tick < 5; ++tick) {
        last = NextExpectedFrame();
        window->NextFrame();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window->Picture()->DirectPaints() + window->Picture()->BitmapPaints(), paints);
    EXPECT_EQ(window->State().phase, expected.phase);
    EXPECT_EQ(window->State().mult, expected.mult);

    cover.Remove();
    ASSERT_TRUE(WaitFor([&] { return window->PictureSeen(); }));
    EXPECT_TRUE(ScreenShows(OnScreen(window), last));  // the last frame of the sequence, not a stale one
    const zuv::Raster next = NextExpectedFrame();
    window->NextFrame();
    EXPECT_TRUE(ScreenShows(OnScreen(window), next));
}

TEST_F(AnimationOnScreenTest, MinimisedWindowRendersNothing) {
    window->showMinimized();
    ASSERT_FALSE(window->PictureSeen());
    QCoreApplication::processEvents();  // what was due before
    const auto paints = window->Picture()->DirectPaints() + window->Picture()->BitmapPaints();
    for (int tick = 0; tick < 3; ++tick) {
        NextExpectedFrame();
        window->NextFrame();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(window->Picture()->DirectPaints() + window->Picture()->BitmapPaints(), paints);
    EXPECT_EQ(window->State().phase, expected.phase);
    window->showNormal();
    ASSERT_TRUE(WaitFor([&] { return window->PictureSeen(); }));
    const zuv::Raster next = NextExpectedFrame();
    window->NextFrame();
    EXPECT_TRUE(ScreenShows(OnScreen(window), next));
}

// A tick held up for 20 intervals is followed by the ticks of the time after it, not by the
// ones missed: nothing queues up between the user's click and the animation stopping. (Nor in
// the X server: Qt's store waits for the server to have taken a frame before the next is drawn.)
TEST_F(PictureOnScreenTest, LateTicksDoNotPileUp) {
    QTest::mouseClick(window->Panel()->StartButton(), Qt::LeftButton);
    int ticks = 0;
    QObject::connect(window->FrameTimer(), &QTimer::timeout, [&ticks] { ++ticks; });
    QTest::qWait(50);
    ticks = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [] { std::this_thread::sleep_for(std::chrono::milliseconds(kStallMs)); });
    QTest::qWait(kStallMs + 50);  // the stall, then some more
    const qint64 afterStall = clock.elapsed() - kStallMs;
    EXPECT_GE(ticks, 1);
    EXPECT_LE(ticks, afterStall / 10 + 2);  // the missed ticks made up would add 20

    QTest::mouseClick(window->Picture(), Qt::LeftButton);
    EXPECT_FALSE(window->FrameTimer()->isActive());
    const double stopped = window->State().phase;
    QTest::qWait(30);
    EXPECT_EQ(window->State().phase, stopped);
}

// The X server held by another client for 300 ms, as a slow or busy server would be: the
// program waits for it instead of piling frames up, and afterwards paints at the timer's pace.
TEST_F(PictureOnScreenTest, AStalledServerCostsFramesAndQueuesNone) {
    QTest::mouseClick(window->Panel()->StartButton(), Qt::LeftButton);
    const auto paints = [this] { return window->Picture()->DirectPaints() + window->Picture()->BitmapPaints(); };
    QTest::qWait(50);
    ASSERT_GT(paints(), 0);
    std::thread stall([] {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        xcb_grab_server(connection);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        xcb_ungrab_server(connection);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        xcb_disconnect(connection);
    });
    QTest::qWait(350);
    stall.join();
    const auto before = paints();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(50);
    EXPECT_LE(paints() - before, clock.elapsed() / 10 + 3);  // the stall's frames queued would add 30

    QTest::mouseClick(window->Picture(), Qt::LeftButton);
    EXPECT_FALSE(window->FrameTimer()->isActive());
    const auto stopped = paints();
    QTest::qWait(50);
    EXPECT_LE(paints() - stopped, 1);  // at most the frame already asked for
}

}  // namespace

namespace {

// Run by the test list with QT_SCALE_FACTOR=2; skipped at one device pixel a pixel.
using ScaledScreenTest = AnimationFixture;

TEST_F(ScaledScreenTest, FullScreenCoversTheScreenAndEveryPixelIsACrispBlock) {
    if (window->devicePixelRatio() != 2) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    window->SetChecked(window->Panel()->FullScreenBox(), true);
    const QRect screen = window->screen()->geometry();
    ASSERT_EQ(window->geometry(), screen);
    const zuv::Raster frame = NextExpectedFrame();
    ASSERT_EQ(frame.Width(), screen.width());
    window->NextFrame();
    const zuv::bench::WindowPixels shot = OnScreen(window);
    EXPECT_EQ(QSize(shot.width, shot.height), screen.size() * 2);  // the whole screen, in device pixels
    EXPECT_TRUE(ScreenShows(shot, frame, 2));
}

// Run by the test list on a display of two screens; skipped on one.
using TwoScreensTest = AnimationFixture;

TEST_F(TwoScreensTest, FullScreenFillsTheScreenTheWindowIsOn) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) GTEST_SKIP() << "needs two screens";
    QScreen* other = screens[0] == QGuiApplication::primaryScreen() ? screens[1] : screens[0];
    ASSERT_NE(other->size(), QGuiApplication::primaryScreen()->size());
    window->hide();
    window->setScreen(other);  // another X screen: Qt makes the window anew there
    window->show();
    ASSERT_TRUE(WaitFor([&] { return window->screen() == other && window->PictureSeen(); }));

    window->SetChecked(window->Panel()->FullScreenBox(), true);
    EXPECT_EQ(window->screen(), other);
    ASSERT_EQ(window->geometry(), other->geometry());
    const zuv::Raster frame = NextExpectedFrame();
    window->NextFrame();
    EXPECT_TRUE(ScreenShows(OnScreen(window), frame));

    window->SetChecked(window->Panel()->FullScreenBox(), false);  // back to 600 x 600, centred there
    EXPECT_EQ(window->screen(), other);
    EXPECT_EQ(window->geometry(), QRect(other->geometry().center() - QPoint(299, 299), QSize(600, 600)));
}

}  // namespace

}  // namespace zuv
