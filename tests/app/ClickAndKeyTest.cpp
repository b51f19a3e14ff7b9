// Quick clicks and the keyboard through the real window: what a fast or a keyboard-only user
// gets where the first window let them down.

#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTimer>

#include "CalcEdit.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using ClickAndKeyTest = BuiltWindowFixture;

QPoint CentreInWindow(const QWidget* widget) { return widget->mapTo(widget->window(), widget->rect().center()); }

// The window system's double click: both presses at one place within the interval.
void DoubleClickAt(QWidget* window, QPoint where) {
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, where);
    QCoreApplication::processEvents();
}

// "Старт !" clicked twice in quick succession: the first press hides the panel, the second
// lands on the picture. That is a start and a stop, not a double click on the picture.
TEST_F(ClickAndKeyTest, QuickSecondClickOnStartStopsTheAnimationAndTheWindowStays) {
    window->SetChecked(window->Panel()->DriftKrRadio(), true);  // a stop then asks; No keeps the colours
    DoubleClickAt(window, CentreInWindow(window->Panel()->StartButton()));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->FrameTimer()->isActive());
    EXPECT_TRUE(window->Panel()->isVisible());
    EXPECT_EQ(questions.size(), 1u);  // the second click stopped it
}

TEST_F(ClickAndKeyTest, DoubleClickWithBothPressesOnThePictureStillQuits) {
    window->Panel()->StartButton()->click();
    ASSERT_FALSE(window->Panel()->isVisible());
    DoubleClickAt(window, QPoint(20, 20));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Store().SaveDone());
}

// After the quick pair the picture's clicks are as before: a single click while running stops.
TEST_F(ClickAndKeyTest, AfterTheQuickPairAPictureDoubleClickQuits) {
    DoubleClickAt(window, CentreInWindow(window->Panel()->StartButton()));
    ASSERT_TRUE(window->Panel()->isVisible());
    window->Panel()->StartButton()->click();
    DoubleClickAt(window, QPoint(20, 20));
    EXPECT_FALSE(window->isVisible());
}

// ---------------------------------------------------------------------------------------
// The keyboard

TEST_F(ClickAndKeyTest, TabAndShiftTabLeaveTheAboutTextWithoutTypingIntoIt) {
    window->Panel()->AboutButton()->click();
    QPlainTextEdit* text = window->Panel()->About()->Text();
    const QString before = text->toPlainText();
    text->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(text->hasFocus());
    QTest::keyClick(text, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Panel()->About()->CloseButton());
    text->setFocus(Qt::TabFocusReason);
    QTest::keyClick(text, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), window->Panel()->AboutButton());
    EXPECT_EQ(text->toPlainText().toStdString(), before.toStdString());

    // Space on "Закрыть", reached by the keyboard, closes the panel.
    window->Panel()->About()->CloseButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(window->Panel()->About()->CloseButton(), Qt::Key_Space);
    EXPECT_FALSE(window->Panel()->About()->isVisible());
}

// Tab from the control before the group, and Shift+Tab from the one after it.
TEST_F(ClickAndKeyTest, TabIntoTheRadioGroupLandsOnTheCheckedRadio) {
    SettingsPanel* panel = window->Panel();
    struct Case {
        QRadioButton* checked;
        QWidget* from;
        Qt::Key key;
    };
    const Case cases[] = {
        {panel->NoDriftRadio(), panel->ShrinkButton(), Qt::Key_Tab},
        {panel->NoDriftRadio(), panel->FullScreenBox(), Qt::Key_Backtab},
        {panel->DriftZelRadio(), panel->ShrinkButton(), Qt::Key_Tab},
        {panel->DriftGolRadio(), panel->FullScreenBox(), Qt::Key_Backtab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked->geometry().x());
        window->SetChecked(c.checked, true);
        c.from->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.from, c.key, c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.checked);
    }
}

TEST_F(ClickAndKeyTest, SpaceAfterTabIntoTheGroupLeavesAZeroMultiplierAlone) {
    SettingsPanel* panel = window->Panel();
    ASSERT_EQ(panel->KrEdit()->Value(), 0);
    panel->ShrinkButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->ShrinkButton(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(panel->NoDriftRadio()->isChecked());
    EXPECT_EQ(panel->KrEdit()->Value(), 0);
    EXPECT_EQ(window->size(), QSize(600, 600));  // and no size button was pressed either
}

}  // namespace

}  // namespace zuv
