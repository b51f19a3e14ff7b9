// The window's keys as the keyboard delivers them: each key goes to the window system's window
// and from there wherever Qt routes it (the focused control, an open popup, a shortcut).

#include <QApplication>
#include <QRadioButton>
#include <QTimer>
#include <QWindow>

#include "AboutPanel.h"
#include "CalcEdit.h"
#include "Calculator.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

// Sends keys through the window system's window instead of straight to a widget, so that Qt's own
// routing decides who gets them. The helpers share the fixture's current window; a test that calls
// Build() again goes on with the new one, so widget pointers taken before that call must be
// fetched anew.
class KeyboardTest : public BuiltWindowFixture {
protected:
    // The window the keyboard types into now: an open popup's, else the main window's.
    QWindow* Typed() const {
        // Asked again for every key, because opening or closing a popup moves the focus window in
        // the middle of a test. With no focus window at all the key still goes to the main
        // window's handle.
        QWindow* focused = QGuiApplication::focusWindow();
        return focused != nullptr ? focused : window->windowHandle();
    }
    // The events are processed before returning, so that a popup has opened or closed and the
    // focus has moved before the next check, or before the next key looks up its target.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Typed(), key, modifiers);
        QCoreApplication::processEvents();
    }
    // One key at a time through Typed(), so a character that changes the focus window affects
    // where the next one goes. toLatin1() limits the text to Latin-1 characters; digits and
    // operators are enough here.
    void Type(const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(Typed(), c.toLatin1());
            QCoreApplication::processEvents();
        }
    }
    // Needs a visible, enabled widget in the active window, or hasFocus() stays false. The
    // assertion ends this helper and marks the test failed, but does not return from the calling
    // test.
    void Focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(widget->hasFocus());
    }
    bool Running() const { return window->FrameTimer()->isActive(); }
};

TEST_F(KeyboardTest, EscapeStopsTheAnimationAsAClickOnThePictureDoes) {
    const struct {
        bool drift;
        // How many questions the first Escape must have raised: none without a drift, one with the
        // drift radio chosen. The same difference applies when the picture is clicked.
        std::size_t questions;
    } cases[] = {{false, 0}, {true, 1}};
    for (const auto& c : cases) {
        Build();
        if (c.drift) window->SetChecked(window->Panel()->DriftZelRadio(), true);
        window->Panel()->StartButton()->click();
        ASSERT_TRUE(Running());
        // A hidden panel is the other half of the running state; the next Escape must bring it
        // back as well as stop the timer.
        ASSERT_FALSE(window->Panel()->isVisible());
        Press(Qt::Key_Escape);
        EXPECT_FALSE(Running()) << c.drift;
        EXPECT_TRUE(window->Panel()->isVisible()) << c.drift;
        EXPECT_EQ(questions.size(), c.questions) << c.drift;
        // Started again, Escape stops again.
        window->Panel()->StartButton()->click();
        Press(Qt::Key_Escape);
        EXPECT_FALSE(Running()) << c.drift;
        EXPECT_TRUE(errors.empty());
    }
}

// With the panel shown Escape belongs to the controls: no question, nothing else happens.
TEST_F(KeyboardTest, EscapeWithThePanelShownAsksNothing) {
    // With a drift chosen, a stop would ask a question. An empty list below therefore shows that
    // Escape never got as far as stopping, which could not be told without this line.
    window->SetChecked(window->Panel()->DriftKrRadio(), true);
    for (QWidget* focused : {static_cast<QWidget*>(window->Panel()->StartButton()),
                             static_cast<QWidget*>(window->Panel()->GolEdit()->LineEdit())}) {
        Focus(focused);
        Press(Qt::Key_Escape);
        EXPECT_TRUE(questions.empty());
        EXPECT_TRUE(window->Panel()->isVisible());
        EXPECT_TRUE(window->isVisible());
    }
}

// Each row pairs a button with a check of the effect its press must have, so a press that merely
// reaches the button is not enough. The window is built anew for each key, since Start hides the
// panel and the quit button closes the window. The height is read before the press because the
// size buttons are judged by the difference of 50.
TEST_F(KeyboardTest, ReturnAndEnterPressTheFocusedButton) {
    using Check = bool (*)(MainWindow*, int heightBefore);
    const struct {
        const char* name;
        QAbstractButton* (*button)(SettingsPanel*);
        Check pressed;
    } cases[] = {
        {"Старт !", [](SettingsPanel* p) -> QAbstractButton* { return p->StartButton(); },
         [](MainWindow* w, int) { return w->FrameTimer()->isActive() && !w->Panel()->isVisible(); }},
        {"+", [](SettingsPanel* p) -> QAbstractButton* { return p->GrowButton(); },
         [](MainWindow* w, int before) { return w->height() == before + 50; }},
        {"-", [](SettingsPanel* p) -> QAbstractButton* { return p->ShrinkButton(); },
         [](MainWindow* w, int before) { return w->height() == before - 50; }},
        {"О авторе", [](SettingsPanel* p) -> QAbstractButton* { return p->AboutButton(); },
         [](MainWindow* w, int) { return w->Panel()->About()->isVisible(); }},
        {"Выход", [](SettingsPanel* p) -> QAbstractButton* { return p->QuitButton(); },
         [](MainWindow* w, int) { return !w->isVisible() && w->Store().SaveDone(); }},
    };
    for (const auto& c : cases) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            Build();
            const int before = window->height();
            Focus(c.button(window->Panel()));
            // The keypad's Enter arrives with KeypadModifier set, so it is sent that way. This
            // modifier must still count as a press, unlike Ctrl and Alt in
            // ModifiedReturnPressesNothing.
            Press(key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_TRUE(c.pressed(window, before)) << c.name << (key == Qt::Key_Enter ? " Enter" : " Return");
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(KeyboardTest, ReturnOnTheAboutPanelsCloseButtonClosesIt) {
    window->Panel()->AboutButton()->click();
    Focus(window->Panel()->About()->CloseButton());
    Press(Qt::Key_Return);
    EXPECT_FALSE(window->Panel()->About()->isVisible());
}

// A modified Return is no press: Ctrl+Return on "Выход" leaves the window open.
TEST_F(KeyboardTest, ModifiedReturnPressesNothing) {
    Focus(window->Panel()->QuitButton());
    Press(Qt::Key_Return, Qt::ControlModifier);
    Press(Qt::Key_Return, Qt::AltModifier);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(KeyboardTest, F4AndAltDownOpenTheCalculatorWhichTakesTheKeys) {
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } openers[] = {{Qt::Key_F4, Qt::NoModifier}, {Qt::Key_Down, Qt::AltModifier}};
    for (const auto& opener : openers) {
        Build();
        CalcEdit* edit = window->Panel()->ZelEdit();
        Focus(edit->LineEdit());
        Press(opener.key, opener.modifiers);
        Calculator* calculator = edit->CalculatorPopup();
        ASSERT_TRUE(calculator->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), calculator);
        EXPECT_EQ(calculator->Display(), "1");  // zel's start-up value
        // Read once the calculator is open, so the count covers the calculation alone. The digits
        // draw nothing; the result handed to the edit draws once.
        const int draws = window->StillDraws();
        // 12*3 gives 36, then the minus waits for its second operand, so the display shows just
        // the 6. Return completes 36-6 and puts 30 into the edit.
        Type("12*3-6");
        EXPECT_EQ(calculator->Display(), "6");
        Press(Qt::Key_Return);
        EXPECT_FALSE(calculator->isVisible());
        EXPECT_EQ(edit->Value(), 30);
        EXPECT_EQ(window->StillDraws(), draws + 1);
        EXPECT_TRUE(ShowsStill(0, 30, 250));
        // The keyboard is back in the edit, and Escape cancels the next calculation.
        EXPECT_TRUE(edit->LineEdit()->hasFocus());
        Press(opener.key, opener.modifiers);
        ASSERT_TRUE(calculator->isVisible());
        // Typed and then dropped: the edit must keep the 30 of the first calculation and not take
        // over the 99.
        Type("99");
        Press(Qt::Key_Escape);
        EXPECT_FALSE(calculator->isVisible());
        EXPECT_EQ(edit->Value(), 30);
        EXPECT_TRUE(window->Panel()->isVisible());  // Escape closed the calculator, nothing more
        EXPECT_TRUE(edit->LineEdit()->hasFocus());
    }
}

// The keys that open the calculator are no text: plain Down and other F-keys leave it closed.
TEST_F(KeyboardTest, OtherKeysLeaveTheCalculatorClosed) {
    CalcEdit* edit = window->Panel()->KrEdit();
    Focus(edit->LineEdit());
    // Each pair misses an opener by one detail: Down without Alt, F3 beside F4, F4 with Alt added,
    // Down with Ctrl in place of Alt. The keys follow each other in one window, so the calculator
    // must stay closed throughout.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Down, Qt::KeyboardModifiers()}, std::pair{Qt::Key_F3, Qt::KeyboardModifiers()},
          std::pair{Qt::Key_F4, Qt::KeyboardModifiers(Qt::AltModifier)},
          std::pair{Qt::Key_Down, Qt::KeyboardModifiers(Qt::ControlModifier)}}) {
        Press(key, modifiers);
        EXPECT_FALSE(edit->CalculatorPopup()->isVisible()) << key;
    }
}

}  // namespace

}  // namespace zuv
