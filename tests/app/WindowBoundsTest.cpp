// The window at its smallest and past the screen: the panel always leaves picture around it to
// click, and lies where the user can reach it, whether the size came from the file or the buttons.

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "WindowFixture.h"

namespace zuv {

namespace {

using namespace std::string_literals;

class WindowBoundsTest : public WindowFixture {
protected:
    // The panel inside the window's part on the screen, with this much picture around it.
    ::testing::AssertionResult PanelReachable(int margin) const {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect onScreen = window->geometry().intersected(screen);
        const QRect panel(window->Panel()->mapToGlobal(QPoint(0, 0)), window->Panel()->size());
        if (!onScreen.adjusted(margin, margin, -margin, -margin).contains(panel))
            return ::testing::AssertionFailure()
                   << "panel at " << panel.x() << ", " << panel.y() << " in a window at " << window->x() << ", "
                   << window->y() << " of " << window->width() << " x " << window->height();
        return ::testing::AssertionSuccess();
    }

    // A click on the picture's top-left corner, through the window system.
    void ClickPictureCorner() {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::processEvents();
    }
};

constexpr int kMargin = 24;

TEST_F(WindowBoundsTest, SmallSavedSizesStartAtTheSmallestThatLeavesPictureToClick) {
    for (const char* saved : {"1", "185", "300", "448"}) {
        SCOPED_TRACE(saved);
        Build(("[TForm1]\nEh_Text="s + saved + "\n").c_str());
        EXPECT_EQ(window->size(), QSize(kMinSide, kMinSide));
        EXPECT_EQ(window->Panel()->SizeEdit()->text(), QString::number(kMinSide));
        EXPECT_TRUE(PanelReachable(kMargin));
        // The picture past the panel takes the click that stops the animation.
        window->Panel()->StartButton()->click();
        ClickPictureCorner();
        EXPECT_FALSE(window->FrameTimer()->isActive());
        EXPECT_TRUE(window->Panel()->isVisible());
        CloseAndDestroy();
        EXPECT_NE(ReadSettings().find("Eh_Text=449\n"), std::string::npos);
    }
}

TEST_F(WindowBoundsTest, MinusStopsAtTheSmallestAndTheNextStartIsThere) {
    Build();
    for (int i = 0; i < 12; ++i) window->Panel()->ShrinkButton()->click();
    EXPECT_EQ(window->size(), QSize(kMinSide, kMinSide));
    EXPECT_TRUE(PanelReachable(kMargin));
    // "Выход" still inside the window, and it works.
    QPushButton* quit = window->Panel()->QuitButton();
    EXPECT_TRUE(window->rect().contains(QRect(quit->mapTo(window, QPoint(0, 0)), quit->size())));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, quit->mapTo(window, quit->rect().center()));
    EXPECT_FALSE(window->isVisible());
    DestroyWindow();
    BuildWindow();
    EXPECT_EQ(window->size(), QSize(kMinSide, kMinSide));
    EXPECT_TRUE(PanelReachable(kMargin));
}

// The 1024 x 768 screen: the window past it lies at its top-left corner, the panel in the
// middle of the screen.
TEST_F(WindowBoundsTest, PanelOfAWindowPastTheScreenIsInTheMiddleOfTheScreen) {
    const QPoint middle(311, 291);
    for (const char* saved : {"1500", "8192", "900"}) {
        SCOPED_TRACE(saved);
        Build(("[TForm1]\nEh_Text="s + saved + "\n").c_str());
        EXPECT_TRUE(PanelReachable(kMargin));
        EXPECT_EQ(window->Panel()->mapToGlobal(QPoint(0, 0)).y(), middle.y());
    }
    // From 900 by the buttons: wider than the screen only after three presses.
    for (int i = 0; i < 3; ++i) {
        window->Panel()->GrowButton()->click();
        EXPECT_TRUE(PanelReachable(kMargin));
    }
    EXPECT_EQ(window->geometry(), QRect(0, 0, 1050, 1050));
    EXPECT_EQ(window->Panel()->mapToGlobal(QPoint(0, 0)), middle);
    window->Panel()->ShrinkButton()->click();
    EXPECT_EQ(window->geometry(), QRect(12, 0, 1000, 1000));
    EXPECT_EQ(window->Panel()->mapToGlobal(QPoint(0, 0)), QPoint(311, 291));
    EXPECT_TRUE(errors.empty());
}

}  // namespace

}  // namespace zuv
