// What a window manager is asked as full screen goes on and off. A manager may handle a request
// well after the program sent it, so the requests must end with what the program means: a
// removal after the addition (Qt 6.4 sends one for any geometry change of a full-screen window)
// leaves a window that meant to be full screen as it was before.

#include <cstddef>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QTest>

#include <gtest/gtest.h>

#include "ManagerView.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using Request = ManagerView::Request;

// The requests as words, a repeat folded into one: Qt 6.4 sends each of them twice.
std::string Words(const std::vector<Request>& requests) {
    std::string words;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const Request request = requests[i];
        if (i > 0 && requests[i - 1] == request) continue;
        if (!words.empty()) words += ' ';
        words += request == Request::kAdd ? "add" : request == Request::kRemove ? "remove" : "toggle";
    }
    return words;
}

class FullScreenRequestTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        ASSERT_TRUE(manager.Watching()) << "cannot watch the display";
    }

    xcb_window_t Window() const { return static_cast<xcb_window_t>(window->winId()); }

    void ClickFullScreen() {
        manager.Take();
        manager.Forget();
        QTest::mouseClick(window->Panel()->FullScreenBox(), Qt::LeftButton);
        manager.Take();
    }

    ManagerView manager;
};

TEST_F(FullScreenRequestTest, StoredFullScreenIsTheLastRequestBeforeTheMap) {
    Build("[TForm1]\nCves_Checked=True\n");
    manager.Take();
    EXPECT_EQ(Words(manager.RequestsBeforeMap(Window())), "add");
    EXPECT_TRUE(manager.MappedFullScreen(Window()));
}

TEST_F(FullScreenRequestTest, FirstStartAsksNothing) {
    Build();
    manager.Take();
    EXPECT_EQ(Words(manager.RequestsBeforeMap(Window())), "");
    EXPECT_FALSE(manager.MappedFullScreen(Window()));
}

TEST_F(FullScreenRequestTest, ClickedOnThenOffAsksOnceEachWay) {
    Build();
    ClickFullScreen();
    ASSERT_TRUE(window->Panel()->FullScreenBox()->isChecked());
    EXPECT_EQ(Words(manager.FullScreenRequests(Window())), "add");
    ClickFullScreen();
    ASSERT_FALSE(window->Panel()->FullScreenBox()->isChecked());
    EXPECT_EQ(Words(manager.FullScreenRequests(Window())), "remove");
}

// From a saved size other than the screen's, where the way back moves and resizes the window.
TEST_F(FullScreenRequestTest, OffAfterAStoredFullScreenAsksOneRemoval) {
    Build("[TForm1]\nCves_Checked=True\nEh_Text=500\n");
    ClickFullScreen();
    ASSERT_FALSE(window->Panel()->FullScreenBox()->isChecked());
    EXPECT_EQ(Words(manager.FullScreenRequests(Window())), "remove");
    EXPECT_EQ(window->geometry(), QRect(262, 134, 500, 500));
}

}  // namespace

}  // namespace zuv
