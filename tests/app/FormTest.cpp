/*
 * Drives a real form with clicks, key strokes and direct setter calls, and checks the window, the
 * panel, the timers, the shares and the pixels that result. The fixture makes a new form in a new
 * settings folder for each FormTest and records error boxes and questions instead of showing them.
 * Values go from the edits, cut to whole numbers, into State.shares, and the picture drawn from
 * them is compared with what the reference renderer draws. Cases in a loop share one form, so a
 * loop has to bring back the state it relies on. The window places expected hold for a screen of
 * 1024 x 768.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <stdexcept>

#include "AnimationClock.h"
#include "CalcEdit.h"
#include "FormControls.h"
#include "FormFixture.h"
#include "WholeNumber.h"

namespace {

using FormTest = FormFixture;

// What one press of a size button adds to or takes from each side, in pixels.
constexpr int kStep = 50;

// The place is counted from the widget's parent, and for the form itself from the screen's corner.
QRect Geometry(const QWidget* widget) { return widget->geometry(); }

// The events go straight to the given widget, at its centre, so a button is reached even when it
// lies outside a shrunken window. For the same reason a click made this way says nothing about
// whether another widget covers the target.
void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// ---------------------------------------------------------------------------------------
// The first window

TEST_F(FormTest, FirstWindowIsCentredWithTheStillPictureBehindThePanel) {
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Зув"));
    // Centred on the screen: (1024 - 600) / 2 = 212 and (768 - 600) / 2 = 84.
    EXPECT_EQ(Geometry(form), QRect(212, 84, 600, 600));
    EXPECT_EQ(Geometry(form->Izuv), QRect(0, 0, 600, 600));
    // This is the design place, not the centre, which would be 99, 207. The panel is centred only
    // once a size change has run.
    EXPECT_EQ(Geometry(form->pnast), QRect(96, 200, 401, 185));
    EXPECT_TRUE(form->pnast->isVisible());
    EXPECT_EQ(form->Position(), TForm1::TPosition::poDesigned);
    EXPECT_EQ(form->Eh->text(), "600");
    EXPECT_FALSE(form->Eh->isEnabled());
    EXPECT_EQ(form->Cvar->currentText(), "1");
    EXPECT_TRUE(form->Rb1->isChecked());
    EXPECT_FALSE(form->Cves->isChecked());
    EXPECT_FALSE(form->Pa->isVisible());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_EQ(form->Timer1->interval(), 1000);
    EXPECT_EQ(form->Timer2->interval(), 10);
    EXPECT_EQ(form->Timer2->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(form->State.Phase, 0);
    // The edits feed the shares crosswise to their order on the panel: kr gives blue, zel red and
    // gol green. ShowsStill takes its arguments in the order kr, zel, gol.
    EXPECT_EQ(form->State.shares.blue, 0);
    EXPECT_EQ(form->State.shares.red, 1);
    EXPECT_EQ(form->State.shares.green, 250);
    EXPECT_FALSE(form->SizeLocked);
    EXPECT_TRUE(form->Fs1.Active);
    EXPECT_EQ(runsAtConstruction, 1);
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(form->DoubleBuffered);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(QString::fromStdString(form->Fs1.IniFileName), QDir(Folder()).filePath("mirtolan.ini"));
}

// Compares each control's place and caption with a fixed table. Captions must match to the letter,
// the trailing space in two of the labels included.
TEST_F(FormTest, ThePanelLaysOutItsControlsAsDesigned) {
    struct Case {
        const char* name;
        QWidget* widget;
        QRect rect;
        const char* caption;  // nullptr: no caption to check
    };
    const Case cases[] = {
        {"Label5", form->Label5, {8, 8, 56, 16}, "Вариант"},
        {"Cvar", form->Cvar, {64, 8, 81, 24}, nullptr},
        {"Button6", form->Button6, {232, 8, 75, 25}, "О авторе"},
        {"Label6", form->Label6, {168, 40, 162, 16}, "Уменьшение доли цвета "},
        {"Label1", form->Label1, {8, 56, 50, 16}, "Размер"},
        {"Eh", form->Eh, {64, 56, 41, 21}, nullptr},
        {"Label2", form->Label2, {160, 56, 60, 16}, "Красный-"},
        {"Label3", form->Label3, {224, 56, 62, 16}, "Зеленый-"},
        {"Label4", form->Label4, {288, 56, 59, 16}, "Голубой-"},
        {"kr", form->kr, {160, 72, 57, 21}, nullptr},
        {"zel", form->zel, {224, 72, 57, 21}, nullptr},
        {"gol", form->gol, {288, 72, 57, 21}, nullptr},
        {"Button4", form->Button4, {8, 88, 41, 25}, "+"},
        {"Button5", form->Button5, {72, 88, 41, 25}, "-"},
        {"Label7", form->Label7, {160, 96, 177, 16}, "Изменять цвет в процессе "},
        {"cizmk", form->cizmk, {144, 112, 81, 17}, "Изменять"},
        {"cizmz", form->cizmz, {232, 112, 73, 17}, "Изменять"},
        {"cizmg", form->cizmg, {304, 112, 81, 17}, "Изменять"},
        {"Rb1", form->Rb1, {192, 128, 145, 17}, "Не изменять цвета"},
        {"Cves", form->Cves, {8, 136, 121, 17}, "Во весь экран"},
        {"BitBtn1", form->BitBtn1, {160, 152, 75, 25}, "Старт !"},
        {"Button3", form->Button3, {304, 152, 75, 25}, "Выход"},
        {"Pa", form->Pa, {104, 32, 217, 137}, nullptr},
        {"Avtor", form->Avtor, {8, 8, 201, 97}, nullptr},
        {"Button7", form->Button7, {64, 104, 75, 25}, "Закрыть"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Geometry(c.widget), c.rect);
        // Only labels and buttons have their caption compared below. A caption given for another
        // kind of widget would be checked by neither branch.
        if (c.caption == nullptr) continue;
        const QString caption = QString::fromUtf8(c.caption);
        if (auto* label = qobject_cast<QLabel*>(c.widget)) {
            EXPECT_EQ(label->text(), caption);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(c.widget)) {
            EXPECT_EQ(button->text(), caption);
        }
    }
    EXPECT_EQ(form->Cvar->count(), 4);
    for (int i = 0; i < form->Cvar->count(); ++i) {
        EXPECT_EQ(form->Cvar->itemText(i), QString::number(i + 1));
        EXPECT_EQ(form->Cvar->view()->sizeHintForRow(i), 16);
    }
    EXPECT_TRUE(form->Cvar->isEditable());
    EXPECT_EQ(form->pnast->palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(form->Avtor->palette().color(QPalette::Base), QColor(240, 251, 255));
    // A text edit shows its text in a viewport widget, which is what lies under the mouse, so the
    // cursor shape is read from there.
    EXPECT_EQ(form->Avtor->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(form->Avtor->isReadOnly());
    EXPECT_EQ(form->Eh->font().pixelSize(), 11);
    EXPECT_EQ(form->Button4->font().pixelSize(), 19);
    EXPECT_EQ(form->Button5->font().pixelSize(), 19);
}

// Walks the ring of nextInFocusChain once from the first edit and keeps just the widgets named in
// the list. Eh is among them although it is disabled, because the chain holds widgets whether or
// not Tab can stop at them.
TEST_F(FormTest, TabGoesThroughThePanelInDesignOrder) {
    QWidget* const order[] = {form->kr->LineEdit(), form->zel->LineEdit(), form->gol->LineEdit(),
                              form->BitBtn1, form->Cvar, form->Button3, form->Button4, form->Button5,
                              form->cizmk, form->cizmz, form->cizmg, form->Rb1, form->Eh, form->Cves,
                              form->Button6};
    // The focus chain also holds the edits' calculator buttons and the labels; between them
    // the panel's controls come in their design order.
    std::vector<QWidget*> seen;
    QWidget* widget = order[0];
    do {
        if (std::find(std::begin(order), std::end(order), widget) != std::end(order)) seen.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != order[0] && seen.size() < std::size(order));
    // With both ends given, std::equal also compares the lengths, so a control missing from the
    // chain fails the test as surely as one out of order.
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), std::begin(order), std::end(order)));
}

// ---------------------------------------------------------------------------------------
// The size buttons

struct SizeCase {
    const char* name;
    // The plus presses all come before the minus presses.
    int plusPresses;
    int minusPresses;
    QRect window;
    QPoint panel;
};

// After a size button the window and the panel are centred with halves cut: at 650 the panel's
// left is (650 - 401) / 2 = 124 and its top (650 - 185) / 2 = 232. The last case returns to 600
// and finds the panel at 99, 207 and no longer at its design place 96, 200.
TEST_F(FormTest, SizeButtonsResizeCentreAndRedraw) {
    const SizeCase cases[] = {
        {"plus", 1, 0, {187, 59, 650, 650}, {124, 232}},
        {"minus", 0, 1, {237, 109, 550, 550}, {74, 182}},
        {"plus twice", 2, 0, {162, 34, 700, 700}, {149, 257}},
        {"plus then minus", 1, 1, {212, 84, 600, 600}, {99, 207}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 600 x 600.
        while (form->Height() > 600) Click(form->Button5);
        while (form->Height() < 600) Click(form->Button4);
        for (int i = 0; i < c.plusPresses; ++i) {
            // A phase other than 0 is planted so that the reset by the press can be seen. The
            // count then shows that one press draws the still picture exactly once, though it
            // changes both width and height.
            form->State.Phase = 17;
            const int runs = form->AstartRuns();
            Click(form->Button4);
            EXPECT_EQ(form->AstartRuns(), runs + 1);
            EXPECT_EQ(form->State.Phase, 0);
        }
        for (int i = 0; i < c.minusPresses; ++i) Click(form->Button5);
        EXPECT_EQ(Geometry(form), c.window);
        EXPECT_EQ(form->Izuv->size(), c.window.size());
        EXPECT_EQ(form->pnast->pos(), c.panel);
        EXPECT_EQ(form->Eh->text(), QString::number(c.window.height()));
        EXPECT_TRUE(form->SizeLocked);
        EXPECT_TRUE(form->Fs1.Active);
        EXPECT_EQ(form->Position(), TForm1::TPosition::poDesigned);
        EXPECT_TRUE(ShowsStill(0, 1, 250));
    }
    EXPECT_TRUE(errors.empty());
}

// Shares are cut toward zero, not rounded down: 7.9 loads as 7 and -3.9 as -3, where rounding down
// would give -4. The planted 99 in each share can vanish only through a reload, which also brings
// the untouched zel back as 1.
TEST_F(FormTest, SizeButtonsReloadTheSharesFromTheEdits) {
    form->SetEditValue(form->kr, 7.9L);
    form->SetEditValue(form->gol, -3.9L);
    form->State.shares.blue = form->State.shares.red = form->State.shares.green = 99;
    Click(form->Button4);
    EXPECT_EQ(form->State.shares.blue, 7);
    EXPECT_EQ(form->State.shares.red, 1);
    EXPECT_EQ(form->State.shares.green, -3);
    EXPECT_TRUE(ShowsStill(7, 1, -3));
}

// Eleven presses take 600 down to 50, the twelfth asks for 0 and gets the lower bound of 1, and
// the other eight stay there. The bound breaks the row of fifties, so the next plus gives 51 and
// not 50.
TEST_F(FormTest, MinusTwentyTimesStopsAtOnePixel) {
    for (int i = 0; i < 20; ++i) Click(form->Button5);
    EXPECT_EQ(form->size(), QSize(1, 1));
    EXPECT_EQ(form->Izuv->size(), QSize(1, 1));
    EXPECT_EQ(form->Izuv->Bitmap().Width(), 1);
    EXPECT_EQ(form->Izuv->Bitmap().Height(), 1);
    EXPECT_EQ(form->Eh->text(), "1");
    EXPECT_EQ(form->pos(), QPoint(511, 383));
    // Halves cut toward zero: 0.5 - 92.5 is -92, not -93.
    EXPECT_EQ(form->pnast->pos(), QPoint(-200, -92));
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    Click(form->Button4);
    EXPECT_EQ(form->size(), QSize(51, 51));
    EXPECT_EQ(form->Eh->text(), "51");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FormTest, PlusManyTimesGrowsPastTheScreen) {
    constexpr int kPresses = 10;
    for (int i = 0; i < kPresses; ++i) Click(form->Button4);
    const int side = 600 + kPresses * kStep;
    // Ten presses give 1100, more than the screen in both directions. Centring would put the
    // window at -38, -166; both are held at 0 so that the top left corner stays on the screen.
    EXPECT_EQ(Geometry(form), QRect(0, 0, side, side));
    EXPECT_EQ(form->Eh->text(), QString::number(side));
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(errors.empty());
}

// Each side is held to 1 to 8192 by its own setter, whatever the other one is. Both bounds are
// themselves allowed, and 640 passes unchanged.
TEST_F(FormTest, WindowSidesStayWithinBounds) {
    struct Case {
        int asked;
        int side;
    };
    const Case cases[] = {{0, 1}, {-40, 1}, {1, 1}, {100000, 8192}, {8192, 8192}, {640, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        form->SetHeight(c.asked);
        form->SetWidth(c.asked);
        EXPECT_EQ(form->size(), QSize(c.side, c.side));
    }
}

// ---------------------------------------------------------------------------------------
// Full screen

TEST_F(FormTest, FullScreenOnPlusAndOff) {
    const int runs = form->AstartRuns();
    Click(form->Cves);
    ASSERT_TRUE(form->Cves->isChecked());
    EXPECT_EQ(Geometry(form), QRect(0, 0, 1024, 768));
    EXPECT_EQ(form->Izuv->size(), QSize(1024, 768));
    EXPECT_EQ(form->pnast->pos(), QPoint(311, 291));
    // The edit keeps the windowed size during full screen, so there is something to go back to.
    EXPECT_EQ(form->Eh->text(), "600");
    EXPECT_TRUE(form->SizeLocked);
    EXPECT_TRUE(form->Fs1.Active);
    EXPECT_EQ(form->AstartRuns(), runs + 1);
    EXPECT_TRUE(ShowsStill(0, 1, 250));

    // In full screen the step is added to both sides, 1024 + 50 and 768 + 50, and now the edit
    // does take the new height. Full screen off then builds a square from that 818: its left is
    // (1024 - 818) / 2 = 103, and its top would be -25 and is held at 0.
    Click(form->Button4);
    EXPECT_EQ(Geometry(form), QRect(0, 0, 1074, 818));
    EXPECT_EQ(form->pnast->pos(), QPoint(336, 316));
    EXPECT_EQ(form->Eh->text(), "818");

    const int before = form->AstartRuns();
    form->State.Phase = 12;
    Click(form->Cves);
    ASSERT_FALSE(form->Cves->isChecked());
    EXPECT_EQ(Geometry(form), QRect(103, 0, 818, 818));
    EXPECT_EQ(form->Izuv->size(), QSize(818, 818));
    EXPECT_EQ(form->pnast->pos(), QPoint(208, 316));
    // Once at the old size inside the show, once more at the new size.
    EXPECT_EQ(form->AstartRuns(), before + 2);
    EXPECT_EQ(form->State.Phase, 0);
    EXPECT_FALSE(form->SizeLocked);
    EXPECT_TRUE(form->Fs1.Active);
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(errors.empty());
}

// Switching full screen off reads the size from the edit. Leading spaces and hex are accepted,
// $28A being 2 * 256 + 8 * 16 + 10 = 650, and the text stays as it was written. A size below 1 is
// raised to 1, and there the text is replaced too.
TEST_F(FormTest, FullScreenOffAppliesTheSavedSize) {
    struct Case {
        const char* eh;
        QRect window;   // after full screen off
        const char* ehAfter;
    };
    const Case cases[] = {
        {"600", {212, 84, 600, 600}, "600"},
        {" 650", {187, 59, 650, 650}, " 650"},
        {"$28A", {187, 59, 650, 650}, "$28A"},
        {"0", {511, 383, 1, 1}, "1"},
        {"-40", {511, 383, 1, 1}, "1"},
        // No whole number: the show keeps the full-screen size and says nothing.
        {"abc", {0, 0, 1024, 768}, "abc"},
        {"650 ", {0, 0, 1024, 768}, "650 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.eh);
        // The edit is disabled for the user, but setText works all the same. Setting it before
        // full screen goes on is enough, since going on leaves it alone.
        form->Eh->setText(c.eh);
        Click(form->Cves);
        ASSERT_TRUE(form->Cves->isChecked());
        Click(form->Cves);
        ASSERT_FALSE(form->Cves->isChecked());
        EXPECT_EQ(Geometry(form), c.window);
        EXPECT_EQ(form->Izuv->size(), c.window.size());
        EXPECT_EQ(form->Eh->text(), c.ehAfter);
        EXPECT_TRUE(ShowsStill(0, 1, 250));
    }
    EXPECT_TRUE(errors.empty());
}

// Decimal texts cover the signed 32-bit range. Hex texts may use all 32 bits, so $FFFFFFFF comes
// out as -1. Leading zeros do not count against the length: 21 characters still read as 12.
TEST(WholeNumberTest, ReadsDecimalAndHexTexts) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"600", 600},        {"  650", 650},      {"+7", 7},
        {"-40", -40},        {"0", 0},            {"$28A", 650},
        {"x28a", 650},       {"X28A", 650},       {"0x28A", 650},
        {"0X28a", 650},      {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},         {"$FFFFFFFF", -1},
        {"000000000000000000012", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WholeNumber::Parse(QString::fromUtf8(c.text)), c.value);
    }
}

// The limits just missed are here: 2147483648 is one above the largest value, -2147483649 one
// below the smallest, and $123456789 needs more than 32 bits. Spaces may lead but not follow, a
// tab may not lead, and a sign may not stand before a hex text.
TEST(WholeNumberTest, RefusesWhatIsNoWholeNumber) {
    const char* const texts[] = {"",   " ",     "650 ",       "6.5",         "abc", "-",
                                 "$",  "0x",    "$123456789", "2147483648", "-2147483649",
                                 "-$10", "$G", "1e3", "\t5"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(WholeNumber::Parse(QString::fromUtf8(text)), std::invalid_argument);
    }
}

// ---------------------------------------------------------------------------------------
// A failing size change

TEST_F(FormTest, BitmapThatCannotBeHadKeepsThePictureAndTheStoreOn) {
    const zuv::Raster before = form->Izuv->Bitmap();
    // The limit is exactly the present picture's size, so 600 x 600 can still be had later and
    // anything larger is refused.
    form->Izuv->SetMaxBitmapBytes(before.SizeBytes());
    Click(form->Button4);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, ErrorBox::ApplicationTitle(QCoreApplication::applicationFilePath()));
    // The picture takes its new height before its new width, so the size refused is 600 x 650,
    // even though the window itself ends at 650 x 650.
    EXPECT_EQ(errors[0].text, "Picture too large: 600 x 650 pixels.");
    EXPECT_TRUE(form->Fs1.Active);  // switched on again though the handler failed
    EXPECT_TRUE(SamePixels(form->Izuv->Bitmap(), before));
    EXPECT_EQ(form->size(), QSize(650, 650));
    EXPECT_EQ(form->Eh->text(), "650");  // the window's real height all the same

    Click(form->Button5);  // back to a size the bitmap can take
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(form->size(), QSize(600, 600));
    EXPECT_TRUE(ShowsStill(0, 1, 250));

    // The settings are still saved when the window closes.
    Click(form->Button3);
    EXPECT_TRUE(form->Fs1.SaveDone());
}

TEST_F(FormTest, FullScreenThatCannotBeHadKeepsTheStoreOn) {
    form->Izuv->SetMaxBitmapBytes(form->Izuv->Bitmap().SizeBytes());
    Click(form->Cves);
    ASSERT_EQ(errors.size(), 1u);
    // Height first here too: 768 is refused while the width is still 600.
    EXPECT_EQ(errors[0].text, "Picture too large: 600 x 768 pixels.");
    EXPECT_TRUE(form->Fs1.Active);
    EXPECT_EQ(form->Izuv->Bitmap().Width(), 600);
    EXPECT_EQ(form->Izuv->Bitmap().Height(), 600);
}

// ---------------------------------------------------------------------------------------
// Click, double click, start and stop

TEST_F(FormTest, DoubleClickStopsThenCloses) {
    form->SetChecked(form->cizmk, true);  // so that every click asks, and can be counted
    Click(form->BitBtn1);
    ASSERT_TRUE(form->Timer2->isActive());
    ASSERT_FALSE(form->pnast->isVisible());

    // Press and release are sent apart to show that the release makes the click. It stops the
    // show, brings the panel back and asks the question, which the fixture answers with No because
    // no answer is queued.
    QTest::mousePress(form->Izuv, Qt::LeftButton);
    EXPECT_TRUE(form->Timer2->isActive());  // a press is no click yet
    QTest::mouseRelease(form->Izuv, Qt::LeftButton);
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_TRUE(form->pnast->isVisible());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(form->isVisible());

    QTest::mousePress(form->Izuv, Qt::LeftButton);
    QTest::mouseDClick(form->Izuv, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    QTest::mouseRelease(form->Izuv, Qt::LeftButton);
    EXPECT_EQ(questions.size(), 1u);  // the release ending the double click is no click
    EXPECT_TRUE(form->Fs1.SaveDone());
}

// The double click is sent to the window, so Qt finds the widget under the point and delivers the
// single click that comes first. That click asks once, and the double click then closes the form.
// The point 20, 20 lies on the picture, clear of the panel that begins at 96, 200.
TEST_F(FormTest, DoubleClickThroughTheWindowSystem) {
    form->SetChecked(form->cizmz, true);
    QWindow* window = form->windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseDClick(window, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormTest, ExitClosesAndSaves) {
    Click(form->Button3);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->Fs1.SaveDone());
}

// Start loads the shares, 2.99 as 2 and -2.99 as -2, hides the panel and runs Timer2, but leaves
// the phase alone. A stop and a second start therefore go on at phase 5 and not at 0.
TEST_F(FormTest, StartAndStopCarryThePhaseOn) {
    form->SetEditValue(form->kr, 2.99L);
    form->SetEditValue(form->zel, -2.99L);
    Click(form->BitBtn1);
    EXPECT_EQ(form->State.shares.blue, 2);
    EXPECT_EQ(form->State.shares.red, -2);
    EXPECT_EQ(form->State.shares.green, 250);
    EXPECT_FALSE(form->pnast->isVisible());
    EXPECT_TRUE(form->Timer2->isActive());
    EXPECT_FALSE(form->Timer1->isActive());  // Rb1 is checked
    EXPECT_EQ(form->State.Phase, 0);         // Start draws nothing and keeps the phase

    // Frames as the engine's oracle draws them, from a mirror of the one generator.
    zuv::Random mirror = form->Generator;
    for (int tick = 0; tick < 5; ++tick) {
        zuv::PatternState expected = form->State;
        zuv::ChooseMult("1", expected, mirror);
        zuv::Raster frame(600, 600);
        zuv::ReferenceRenderer::RenderFrame(frame, expected);
        // Called directly so that exactly one tick runs; the running timer cannot fire in between,
        // since the loop does not return to the event loop.
        form->Timer2Timer();
        EXPECT_TRUE(SamePixels(form->Izuv->Bitmap(), frame));
        zuv::AdvancePhase("1", expected, mirror);
        EXPECT_EQ(form->State.Phase, expected.Phase);
        EXPECT_EQ(form->State.Mult, expected.Mult);
    }
    ASSERT_EQ(form->State.Phase, 5);

    Click(form->Izuv);
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_TRUE(form->pnast->isVisible());
    EXPECT_TRUE(questions.empty());

    Click(form->BitBtn1);
    EXPECT_EQ(form->State.Phase, 5);
    // The real timer goes on from there.
    QTest::qWait(200);
    // Only growth is asked for, because the number of ticks of a 10 ms timer within 200 ms depends
    // on the machine.
    EXPECT_GT(form->State.Phase, 5);
    Click(form->Izuv);
    const double stopped = form->State.Phase;
    QTest::qWait(50);
    EXPECT_EQ(form->State.Phase, stopped);
}

TEST_F(FormTest, StartWithAMultiplierTooLargeToLoad) {
    // With a change radio chosen a successful start would also run Timer1, which gives the check
    // on that timer below its meaning. The radio leaves gol at 250, as it is not 0.
    form->SetChecked(form->cizmg, true);
    form->SetEditValue(form->kr, 7);
    // The setter throws, but the edit keeps the value, so Start meets it again. Its load of the
    // shares fails before the panel is hidden or a timer started, and the form stays stopped.
    EXPECT_THROW(form->SetEditValue(form->zel, 1e30L), std::runtime_error);  // its redraw fails
    const int runs = form->AstartRuns();
    Click(form->BitBtn1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
    EXPECT_EQ(form->State.shares.blue, 7);    // loaded before the failure
    EXPECT_EQ(form->State.shares.green, 250);
    EXPECT_TRUE(form->pnast->isVisible());
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(form->AstartRuns(), runs);
}

TEST_F(FormTest, TypingAMultiplierTooLargeToLoadShowsTheErrorBox) {
    form->kr->LineEdit()->setFocus(Qt::TabFocusReason);
    const zuv::Raster before = form->Izuv->Bitmap();
    // Each key makes a new text and a redraw: "1", "1e" and "1e3" can be loaded, and only "1e30"
    // fails. Hence one error, and a picture for 1000. A failure while typing ends in the error
    // box, whereas a direct call of the setter throws.
    QTest::keyClicks(form->kr->LineEdit(), "1e30");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
    // The redraw stopped at the load: the picture of "1e3" stays.
    EXPECT_EQ(form->kr->Text(), "1e30");
    EXPECT_TRUE(ShowsStill(1000, 1, 250));
    EXPECT_FALSE(SamePixels(form->Izuv->Bitmap(), before));
}

// ---------------------------------------------------------------------------------------
// Live preview and change radios

TEST_F(FormTest, TypingRedrawsOnceForEveryNewText) {
    form->kr->LineEdit()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(form->kr->Text(), QString());  // 0 shows empty while focused
    const int runs = form->AstartRuns();
    QTest::keyClicks(form->kr->LineEdit(), "125");
    // One redraw each for "1", "12" and "125".
    EXPECT_EQ(form->AstartRuns(), runs + 3);
    EXPECT_TRUE(ShowsStill(125, 1, 250));

    form->SetEditValue(form->kr, 125);  // what it already shows
    form->SetEditValue(form->gol, 250);
    EXPECT_EQ(form->AstartRuns(), runs + 3);

    QTest::keyClicks(form->kr->LineEdit(), "-");  // refused: no new text
    EXPECT_EQ(form->AstartRuns(), runs + 3);
    // The variant box redraws nothing.
    form->Cvar->setEditText("3");
    EXPECT_EQ(form->AstartRuns(), runs + 3);
}

TEST_F(FormTest, NegativeMultiplierTypedLoadsAsANegativeShare) {
    form->zel->LineEdit()->setFocus(Qt::TabFocusReason);
    // The edit shows 1, so the text is selected for the typed one to replace it.
    form->zel->LineEdit()->selectAll();
    QTest::keyClicks(form->zel->LineEdit(), "-7.5");
    ASSERT_EQ(form->zel->Value(), -7.5L);
    EXPECT_TRUE(ShowsStill(0, -7, 250));
    Click(form->BitBtn1);
    EXPECT_EQ(form->State.shares.red, -7);
}

// Only an edit at exactly 0 is turned into 10. A value of 0.5 stays, though its share is cut to 0,
// and so does a negative one.
TEST_F(FormTest, ChangeRadioTurnsZeroIntoTen) {
    struct Case {
        const char* name;
        QRadioButton* TForm1::*radio;
        CalcEdit* TForm1::*edit;
        long double start;
        long double after;
    };
    const Case cases[] = {
        {"cizmk at 0", &TForm1::cizmk, &TForm1::kr, 0, 10},
        {"cizmz at 0", &TForm1::cizmz, &TForm1::zel, 0, 10},
        {"cizmg at 0", &TForm1::cizmg, &TForm1::gol, 0, 10},
        {"cizmk at 0.5", &TForm1::cizmk, &TForm1::kr, 0.5L, 0.5L},
        {"cizmz at -3", &TForm1::cizmz, &TForm1::zel, -3, -3},
        {"cizmg at 250", &TForm1::cizmg, &TForm1::gol, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Going back to Rb1 first makes the later click a real change of the radio, which is the
        // only time its step runs.
        Click(form->Rb1);
        ASSERT_TRUE(form->Rb1->isChecked());
        form->SetEditValue(form->*c.edit, c.start);
        // Counted after the edit is set, since setting it may redraw by itself. The click then
        // adds one run if it changes the value and none if it does not.
        const int runs = form->AstartRuns();
        Click(form->*c.radio);
        EXPECT_TRUE((form->*c.radio)->isChecked());
        EXPECT_FALSE(form->Rb1->isChecked());
        EXPECT_EQ((form->*c.edit)->Value(), c.after);
        EXPECT_EQ(form->AstartRuns(), runs + (c.after != c.start ? 1 : 0));
        // A click on the checked radio runs nothing, even with the edit back at 0.
        form->SetEditValue(form->*c.edit, 0);
        const int again = form->AstartRuns();
        Click(form->*c.radio);
        EXPECT_EQ((form->*c.edit)->Value(), 0);
        EXPECT_EQ(form->AstartRuns(), again);
    }
}

// The radio leaves 0.5 alone, so the share still loads as 0. The chosen radio is what starts
// Timer1 here.
TEST_F(FormTest, ChangeRadioThenStartLoadsTruncatedShares) {
    form->SetEditValue(form->kr, 0.5L);
    Click(form->cizmk);
    EXPECT_EQ(form->kr->Value(), 0.5L);
    Click(form->BitBtn1);
    EXPECT_EQ(form->State.shares.blue, 0);
    EXPECT_TRUE(form->Timer1->isActive());
}

// ---------------------------------------------------------------------------------------
// The about panel

TEST_F(FormTest, AboutPanelAndItsLink) {
    UrlCatcher catcher;
    // Takes over the opening of https addresses, so that the click on the link is recorded and no
    // browser starts. The handler refers to a local object and is unset again before that object
    // goes.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    Click(form->Button6);
    EXPECT_TRUE(form->Pa->isVisible());
    const QStringList lines = form->Avtor->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "Zuv developers");
    EXPECT_EQ(lines[1], ZUV_TEST_HOME_PAGE);
    EXPECT_TRUE(lines[2].startsWith("https://"));
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], QString::fromUtf8("Кликните чтобы перейти"));
    EXPECT_EQ(lines[5], QString::fromUtf8(" на домашнею страничку"));
    EXPECT_EQ(lines[6], "");

    // The about panel lies over the controls it covers, "Уменьшение доли цвета " among them.
    const QPoint overLabel6(170, 45);
    // Makes sure that the point really lies on the label, or the next check would prove nothing.
    // childAt gives the topmost widget there; within Pa the point is 170 - 104 = 66, 45 - 32 = 13.
    ASSERT_TRUE(form->Label6->geometry().contains(overLabel6));
    EXPECT_TRUE(form->Pa->isAncestorOf(form->pnast->childAt(overLabel6)));

    QTest::mouseClick(form->Avtor->viewport(), Qt::LeftButton);
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl(ZUV_TEST_HOME_PAGE));
    QDesktopServices::unsetUrlHandler("https");

    // It goes with the panel on Start and comes back as it was.
    Click(form->BitBtn1);
    // Pa lies inside the panel, so hiding the panel makes it invisible without closing it, and
    // showing the panel brings it back.
    EXPECT_FALSE(form->Pa->isVisible());
    Click(form->Izuv);
    EXPECT_TRUE(form->Pa->isVisible());

    Click(form->Button7);
    EXPECT_FALSE(form->Pa->isVisible());
    EXPECT_TRUE(errors.empty());
}

// ---------------------------------------------------------------------------------------
// The store's binding to the controls

TEST_F(FormTest, StoredControlsGoThroughTheOrdinarySetters) {
    FormControls controls(*form);
    EXPECT_EQ(controls.GetText("Cvar"), "1");
    EXPECT_EQ(controls.GetText("Eh"), "600");
    EXPECT_EQ(controls.GetNumber("gol"), 250);
    EXPECT_FALSE(controls.GetTruth("Cves"));

    // The quotes are part of the text and arrive in the box unchanged.
    controls.SetText("Cvar", "\"3\"");
    EXPECT_EQ(form->Cvar->currentText(), "\"3\"");
    controls.SetText("Eh", "650");
    EXPECT_EQ(form->Eh->text(), "650");

    const int runs = form->AstartRuns();
    controls.SetNumber("zel", 1);  // unchanged: no redraw
    EXPECT_EQ(form->AstartRuns(), runs);
    // kr is 0 already, so this draws nothing. The one run counted below comes from the step from 0
    // to 10.
    controls.SetNumber("kr", 0);
    controls.SetTruth("cizmk", true);  // its click handler turns the 0 into 10
    EXPECT_EQ(form->kr->Value(), 10);
    EXPECT_FALSE(form->Rb1->isChecked());
    EXPECT_EQ(form->AstartRuns(), runs + 1);
    controls.SetTruth("cizmg", true);
    EXPECT_TRUE(form->cizmg->isChecked());
    EXPECT_FALSE(form->cizmk->isChecked());

    // A failing handler comes out of the setter; no box is shown for it.
    EXPECT_THROW(controls.SetNumber("gol", 1e30L), std::runtime_error);
    EXPECT_TRUE(errors.empty());

    // Rb1 and Pa are controls of the form but not stored ones, and "kr.Value" adds a property to a
    // stored name. Names like these are refused with an exception, as the empty one is, and not
    // passed over.
    for (const char* name : {"Rb1", "Pa", "", "kr.Value"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(controls.GetText(name), std::invalid_argument);
        EXPECT_THROW(controls.GetNumber(name), std::invalid_argument);
        EXPECT_THROW(controls.SetTruth(name, true), std::invalid_argument);
    }
}

TEST_F(FormTest, StoredFullScreenSwitchesFullScreenOn) {
    FormControls controls(*form);
    controls.SetTruth("Cves", true);
    EXPECT_EQ(Geometry(form), QRect(0, 0, 1024, 768));
    EXPECT_TRUE(form->SizeLocked);
    controls.SetTruth("Cves", true);  // unchanged: nothing runs
    EXPECT_EQ(Geometry(form), QRect(0, 0, 1024, 768));
    // Back to the 600 that the edit kept, centred at 212, 84.
    controls.SetTruth("Cves", false);
    EXPECT_EQ(Geometry(form), QRect(212, 84, 600, 600));
}

}  // namespace
