// The settings panel is built one event-loop turn after the window's first paint; until then the
// window works from the values the settings file gave, held without widgets. The panel must then
// show exactly those values, and a window closed before it is built must save them as well.
#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "CalcEdit.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

class PanelAfterFirstPaintTest : public WindowFixture {
protected:
    // The window over the settings file, its event loop not run yet: no panel.
    void BuildWithoutPanel(const char* file) {
        NewFolder();
        WriteSettings(file);
        MainWindow::SetSettingsFolder(QString::fromStdString(Folder()));
        window = new MainWindow;
        ASSERT_EQ(window->Panel(), nullptr);
    }

    std::string SavedAfterClose() {
        window->close();
        return ReadSettings();
    }
};

TEST_F(PanelAfterFirstPaintTest, ThePanelShowsTheValuesTheFirstPictureWasDrawnWith) {
    struct Case {
        const char* file;
        const char* sizeText;  // the size edit once built
    };
    const Case cases[] = {
        // A drift chosen for 0 makes it 10; two decimals shown; a size that centres the panel.
        {"[TForm1]\nkr_Value=0\ncizmk_Checked=True\nzel_Value=3.456\nCvar_Text=3\nEh_Text=500\n", "500"},
        // Of two True the later one wins, the earlier one's raise of its 0 stays.
        {"[TForm1]\nkr_Value=-0.004\nzel_Value=0\ncizmk_Checked=True\ncizmz_Checked=True\n", "600"},
        // Rounded up to a whole number; negative; an exponent.
        {"[TForm1]\ngol_Value=1.5e3\nkr_Value=2.999\nzel_Value=-7.5\n", "600"},
        // Below the smallest window: the edit tells the size the window took.
        {"[TForm1]\nEh_Text=300\nzel_Value=12345.678\n", "449"},
        // Full screen keeps the saved size for later.
        {"[TForm1]\nEh_Text=650\nCves_Checked=True\n", "650"},
        // Not a value the window takes: the start-up values; the size's text stays as read.
        {"[TForm1]\nkr_Value=abc\nEh_Text=abc\ncizmg_Checked=maybe\n", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        BuildWithoutPanel(c.file);
        const zuv::Raster first = window->Picture()->Bitmap();
        const QRect geometry = window->geometry();
        const int draws = window->StillDraws();
        const bool fullScreen = window->isFullScreen();

        window->BuildPanel();
        ASSERT_NE(window->Panel(), nullptr);
        EXPECT_EQ(window->StillDraws(), draws);  // the panel's values are the picture's: no redraw
        EXPECT_EQ(window->geometry(), geometry);
        EXPECT_EQ(window->Panel()->FullScreenBox()->isChecked(), fullScreen);
        EXPECT_EQ(window->Panel()->SizeEdit()->text(), c.sizeText);
        // Drawn anew from the panel's controls, the still picture is the first one, byte for byte.
        window->DrawStill();
        EXPECT_TRUE(SamePixels(window->Picture()->Bitmap(), first));
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(PanelAfterFirstPaintTest, AWindowClosedBeforeItsPanelSavesWhatOneWithItSaves) {
    const char* const files[] = {
        "[TForm1]\nCvar_Text=4\nkr_Value=2.5\ncizmg_Checked=True\nEh_Text=300\n",
        "[TForm1]\nkr_Value=0\ncizmz_Checked=True\nEh_Text=650\nCves_Checked=True\n",
        // Bytes that are no UTF-8: the text the widget would hold, and so no change to save.
        "[TForm1]\nCvar_Text=\xc2\xe0\xf0\nextra=kept\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        Build(file);  // the panel built, as a user would close it
        const std::string withPanel = SavedAfterClose();
        BuildWithoutPanel(file);
        EXPECT_EQ(SavedAfterClose(), withPanel);
        DestroyWindow();
        EXPECT_EQ(ReadSettings(), withPanel);  // the save at destruction changes nothing
        EXPECT_TRUE(errors.empty());
    }
}

// The first control has the focus, as it had when the panel came with the window, whichever
// comes first: the window's activation or its panel.
TEST_F(PanelAfterFirstPaintTest, TheFirstControlHasTheFocus) {
    BuildWithoutPanel("[TForm1]\n");
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->Panel() != nullptr; }));
    EXPECT_EQ(QApplication::focusWidget(), window->Panel()->KrEdit()->LineEdit());

    BuildWithoutPanel("[TForm1]\n");
    QApplication::setActiveWindow(window);  // active at once, before any paint
    ASSERT_TRUE(window->isActiveWindow());
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    window->BuildPanel();
    EXPECT_EQ(QApplication::focusWidget(), window->Panel()->KrEdit()->LineEdit());
}

}  // namespace

}  // namespace zuv
