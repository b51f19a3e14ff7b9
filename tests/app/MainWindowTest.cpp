/*
 * Drives the main window with clicks, typed text and frames on a screen of 1024 x 768, then checks
 * geometry, pixels, timers, saved state and the recorded errors and questions. Most actions follow
 * one path: the edits' numbers are cut toward zero into the shares (KrEdit to blue, ZelEdit to
 * red, GolEdit to green), the phase goes back to 0 and a still is drawn. ShowsStill takes the
 * shares in that order. StillDraws() is a running count, so a test reads it just before the action
 * and compares the difference. The number parser is tested without a window.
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

#include <optional>
#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <QStyle>
#include <QStyleOptionButton>

#include "AnimationTick.h"
#include "CalcEdit.h"
#include "StoredPanelControls.h"
#include "WindowFixture.h"
#include "WholeNumber.h"

namespace zuv {

namespace {

using MainWindowTest = BuiltWindowFixture;

// What one press of a size button adds to or takes from each side, so 600 becomes 650 or 550.
constexpr int kStep = 50;

// For the window this is a position on the screen, for a child one inside its parent. The window
// is frameless, so its geometry is also all it covers.
QRect Geometry(const QWidget* widget) { return widget->geometry(); }

// Press and release at the widget's centre, delivered to that widget itself. Whatever lies over it
// does not matter, so this cannot show which control a user would hit; tests that need that ask
// childAt() or click through the window handle.
void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

// ---------------------------------------------------------------------------------------
// The first window

TEST_F(MainWindowTest, FirstWindowIsCentredWithTheStillPictureBehindThePanel) {
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Зув"));
    // Centred on the screen: (1024 - 600) / 2 = 212 and (768 - 600) / 2 = 84.
    EXPECT_EQ(Geometry(window), QRect(212, 84, 600, 600));
    EXPECT_EQ(Geometry(window->Picture()), QRect(0, 0, 600, 600));
    // The panel's starting place, not its centred one. The first size change centres it: going to
    // 650 and back to 600 leaves it at 99,207, as the size button cases show.
    EXPECT_EQ(Geometry(window->Panel()), QRect(96, 200, 401, 185));
    EXPECT_TRUE(window->Panel()->isVisible());
    EXPECT_FALSE(window->CentresWhenShown());
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), "600");
    EXPECT_FALSE(window->Panel()->SizeEdit()->isEnabled());
    EXPECT_EQ(window->Panel()->VariantBox()->currentText(), "1");
    EXPECT_TRUE(window->Panel()->NoDriftRadio()->isChecked());
    EXPECT_FALSE(window->Panel()->FullScreenBox()->isChecked());
    EXPECT_FALSE(window->Panel()->About()->isVisible());
    EXPECT_FALSE(window->DriftTimer()->isActive());
    EXPECT_FALSE(window->FrameTimer()->isActive());
    // Both intervals are in milliseconds and are set although neither timer runs yet; Start is
    // what switches them on.
    EXPECT_EQ(window->DriftTimer()->interval(), 1000);
    EXPECT_EQ(window->FrameTimer()->interval(), 10);
    EXPECT_EQ(window->FrameTimer()->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(window->State().phase, 0);
    EXPECT_EQ(window->State().shares.blue, 0);
    EXPECT_EQ(window->State().shares.red, 1);
    EXPECT_EQ(window->State().shares.green, 250);
    EXPECT_FALSE(window->SizeLocked());
    EXPECT_TRUE(window->Store().active);
    // The first still is drawn while the window is constructed, and exactly once. The later tests
    // count from there.
    EXPECT_EQ(stillDrawsAtConstruction, 1);
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(QString::fromStdString(window->Store().filePath), QString::fromStdString(Path()));
}

// The controls a user sees on a panel: its own widgets, not the parts they are made of.
QList<QWidget*> ControlsOn(const QWidget* panel) { return panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

// Names a control in a failure message by class and caption. A control that is neither a label nor
// a button, such as an edit, gets empty quotes.
QString Describe(const QWidget* widget) {
    QString caption;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) caption = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) caption = button->text();
    return QString::fromUtf8(widget->metaObject()->className()) + " \"" + caption + "\"";
}

// A rectangle for failure messages: QRect(96, 200, 401, 185) becomes "96,200 401x185".
std::string Text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Where a control draws its caption, and the caption, or nothing for a control without one.
struct Caption {
    QRect room;
    QString text;
};

// A label may use its whole contents rectangle, but a button has to ask its style, because radio
// buttons and check boxes give part of their width to the indicator. The push button element is
// the default and is replaced for those two. Edits and the variant box yield nullopt, and the
// caller skips them.
std::optional<Caption> CaptionOf(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return Caption{label->contentsRect(), label->text()};
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (button == nullptr) return std::nullopt;
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    // The style works from this option and not from the button's own properties, so state,
    // rectangle and font are copied in first and the caption is added by hand.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    if (qobject_cast<const QRadioButton*>(button) != nullptr) contents = QStyle::SE_RadioButtonContents;
    if (qobject_cast<const QCheckBox*>(button) != nullptr) contents = QStyle::SE_CheckBoxContents;
    return Caption{button->style()->subElementRect(contents, &option, button), button->text()};
}

TEST_F(MainWindowTest, EveryControlLiesInsideItsPanel) {
    SettingsPanel* panel = window->Panel();
    // Comes first because a panel reaching out of the window would make the checks inside it
    // worthless to a user.
    ASSERT_TRUE(window->rect().contains(panel->geometry()));
    for (const QFrame* container : {static_cast<QFrame*>(panel), static_cast<QFrame*>(panel->About())}) {
        const QRect inside = container->contentsRect();  // not over the frame
        // Direct children only, so the about panel is itself checked as a control of the settings
        // panel before its own controls get their turn.
        for (const QWidget* control : ControlsOn(container)) {
            EXPECT_TRUE(inside.contains(control->geometry()))
                << Describe(control).toStdString() << " at " << Text(control->geometry()) << " leaves " << Text(inside);
        }
    }
}

TEST_F(MainWindowTest, NoTwoControlsOverlap) {
    // The about panel is meant to lie over the controls it covers; nothing else is.
    for (const QWidget* container :
         {static_cast<QWidget*>(window->Panel()), static_cast<QWidget*>(window->Panel()->About())}) {
        QList<QWidget*> controls = ControlsOn(container);
        // Removed from the list of the settings panel; in the about panel's own list it does not
        // occur and the call changes nothing.
        controls.removeAll(static_cast<QWidget*>(window->Panel()->About()));
        for (qsizetype i = 0; i < controls.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a control with itself.
            // Rectangles that merely touch do not intersect, so neighbours may share an edge.
            // Hidden controls count too, as only geometry is looked at.
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << Describe(controls[i]).toStdString() << " at " << Text(controls[i]->geometry()) << " and "
                    << Describe(controls[j]).toStdString() << " at " << Text(controls[j]->geometry());
            }
        }
    }
}

TEST_F(MainWindowTest, EveryCaptionFitsItsControlInTheFontUsed) {
    QList<QWidget*> controls = ControlsOn(window->Panel());
    controls += ControlsOn(window->Panel()->About());
    int captions = 0;
    for (const QWidget* control : controls) {
        const std::optional<Caption> caption = CaptionOf(control);
        if (!caption) continue;
        ++captions;
        // Measured with the control's own metrics, so the result depends on the font found on the
        // machine running the test: a wider substitute font fails here even though no layout
        // changed.
        const QSize needed = control->fontMetrics().size(Qt::TextSingleLine, caption->text);
        EXPECT_LE(needed.width(), caption->room.width()) << Describe(control).toStdString();
        EXPECT_LE(needed.height(), caption->room.height()) << Describe(control).toStdString();
    }
    // Guards against an empty pass: if CaptionOf returned nothing for all controls, the loop would
    // check nothing and still succeed.
    EXPECT_GT(captions, 0);
}

TEST_F(MainWindowTest, ThePanelShowsItsCaptionsColoursAndFonts) {
    const SettingsPanel& panel = *window->Panel();
    struct Case {
        const QAbstractButton* button;
        const char* caption;
    };
    const Case cases[] = {
        {panel.AboutButton(), "О авторе"},
        {panel.GrowButton(), "+"},
        {panel.ShrinkButton(), "-"},
        {panel.DriftKrRadio(), "Изменять"},
        {panel.DriftZelRadio(), "Изменять"},
        {panel.DriftGolRadio(), "Изменять"},
        {panel.NoDriftRadio(), "Не изменять цвета"},
        {panel.FullScreenBox(), "Во весь экран"},
        {panel.StartButton(), "Старт !"},
        {panel.QuitButton(), "Выход"},
        {panel.About()->CloseButton(), "Закрыть"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.button->text(), QString::fromUtf8(c.caption));
    QStringList labels;
    // Collected in the order of the panel's child list, so the comparison pins that order as well
    // as the texts. The blanks at the end of two captions belong to them.
    for (const QLabel* label : panel.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) labels << label->text();
    EXPECT_EQ(labels, QStringList({"Вариант", "Уменьшение доли цвета ", "Размер", "Красный-", "Зеленый-", "Голубой-",
                                   "Изменять цвет в процессе "}));
    EXPECT_EQ(panel.VariantBox()->count(), 4);
    for (int i = 0; i < panel.VariantBox()->count(); ++i) {
        // The entries are the numbers 1 to 4, so index 0 stands for variant "1". The box is also
        // editable, which is why other tests can put in texts that are not in the list.
        EXPECT_EQ(panel.VariantBox()->itemText(i), QString::number(i + 1));
        EXPECT_EQ(panel.VariantBox()->view()->sizeHintForRow(i), 16);
    }
    EXPECT_TRUE(panel.VariantBox()->isEditable());
    EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0, 255, 255));
    EXPECT_EQ(panel.About()->Text()->palette().color(QPalette::Base), QColor(240, 251, 255));
    EXPECT_EQ(panel.About()->Text()->viewport()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(panel.About()->Text()->isReadOnly());
    EXPECT_EQ(panel.SizeEdit()->font().pixelSize(), 11);
    EXPECT_EQ(panel.GrowButton()->font().pixelSize(), 19);
    EXPECT_EQ(panel.ShrinkButton()->font().pixelSize(), 19);
}

TEST_F(MainWindowTest, TabGoesThroughThePanelInDesignOrder) {
    QWidget* const order[] = {window->Panel()->KrEdit()->LineEdit(),
                              window->Panel()->ZelEdit()->LineEdit(),
                              window->Panel()->GolEdit()->LineEdit(),
                              window->Panel()->StartButton(),
                              window->Panel()->VariantBox(),
                              window->Panel()->QuitButton(),
                              window->Panel()->GrowButton(),
                              window->Panel()->ShrinkButton(),
                              window->Panel()->DriftKrRadio(),
                              window->Panel()->DriftZelRadio(),
                              window->Panel()->DriftGolRadio(),
                              window->Panel()->NoDriftRadio(),
                              window->Panel()->SizeEdit(),
                              window->Panel()->FullScreenBox(),
                              window->Panel()->AboutButton()};
    // The focus chain also holds the edits' calculator buttons and the labels; between them
    // the panel's controls come in their design order.
    std::vector<QWidget*> seen;
    // The chain is a ring, so the walk can begin at the first expected control. It ends when it
    // comes round again or when 15 matches are found. It visits disabled widgets too, which a real
    // Tab would skip; that is how the disabled size edit can be in the list.
    QWidget* widget = order[0];
    do {
        if (std::find(std::begin(order), std::end(order), widget) != std::end(order)) seen.push_back(widget);
        widget = widget->nextInFocusChain();
    } while (widget != order[0] && seen.size() < std::size(order));
    // The form with both end iterators also compares lengths, so a control missing from the chain
    // fails the test instead of passing as a shorter match.
    EXPECT_TRUE(std::equal(seen.begin(), seen.end(), std::begin(order), std::end(order)));
}

// ---------------------------------------------------------------------------------------
// The size buttons

struct SizeCase {
    // Presses to make from 600 x 600, plus first and then minus, with the window's geometry on the
    // screen and the panel's position in the window expected afterwards.
    const char* name;
    int plusPresses;
    int minusPresses;
    QRect window;
    QPoint panel;
};

// The expected places come from halving. At 650 the window stands at (1024 - 650) / 2 = 187 and
// (768 - 650) / 2 = 59. The 401 x 185 panel goes to 325 - 200.5 = 124.5 and 325 - 92.5 = 232.5,
// cut to 124 and 232. The window is not rebuilt between cases, so each one first clicks its way
// back to 600.
TEST_F(MainWindowTest, SizeButtonsResizeCentreAndRedraw) {
    const SizeCase cases[] = {
        {"plus", 1, 0, {187, 59, 650, 650}, {124, 232}},
        {"minus", 0, 1, {237, 109, 550, 550}, {74, 182}},
        {"plus twice", 2, 0, {162, 34, 700, 700}, {149, 257}},
        {"plus then minus", 1, 1, {212, 84, 600, 600}, {99, 207}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from 600 x 600.
        while (window->height() > 600) Click(window->Panel()->ShrinkButton());
        while (window->height() < 600) Click(window->Panel()->GrowButton());
        for (int i = 0; i < c.plusPresses; ++i) {
            // Any value but 0 would do: without it the phase would be 0 before the press already,
            // and the check below could not show a reset.
            window->State().phase = 17;
            const int runs = window->StillDraws();
            Click(window->Panel()->GrowButton());
            // One still per press, although width and height both change. A redraw for each side
            // would show up here as two.
            EXPECT_EQ(window->StillDraws(), runs + 1);
            EXPECT_EQ(window->State().phase, 0);
        }
        for (int i = 0; i < c.minusPresses; ++i) Click(window->Panel()->ShrinkButton());
        EXPECT_EQ(Geometry(window), c.window);
        EXPECT_EQ(window->Picture()->size(), c.window.size());
        EXPECT_EQ(window->Panel()->pos(), c.panel);
        EXPECT_EQ(window->Panel()->SizeEdit()->text(), QString::number(c.window.height()));
        // Stays set after a size button, also when the size is back at 600. Switching full screen
        // off is what clears it, see FullScreenOnPlusAndOff.
        EXPECT_TRUE(window->SizeLocked());
        EXPECT_TRUE(window->Store().active);
        EXPECT_FALSE(window->CentresWhenShown());
        EXPECT_TRUE(ShowsStill(0, 1, 250));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, SizeButtonsReloadTheSharesFromTheEdits) {
    window->SetEditValue(window->Panel()->KrEdit(), 7.9L);
    window->SetEditValue(window->Panel()->GolEdit(), -3.9L);
    // Overwritten with a value none of the edits holds, so the numbers found afterwards must come
    // from the edits. 7.9 loads as 7 and -3.9 as -3, toward zero and not down to -4; ZelEdit still
    // has its starting 1.
    window->State().shares.blue = window->State().shares.red = window->State().shares.green = 99;
    Click(window->Panel()->GrowButton());
    EXPECT_EQ(window->State().shares.blue, 7);
    EXPECT_EQ(window->State().shares.red, 1);
    EXPECT_EQ(window->State().shares.green, -3);
    EXPECT_TRUE(ShowsStill(7, 1, -3));
}

TEST_F(MainWindowTest, MinusTwentyTimesStopsWhereThePanelKeepsAMargin) {
    // The sides go 550, 500, 450 and then 449, where the fourth press is cut short. The other
    // sixteen must change nothing and raise no error.
    for (int i = 0; i < 20; ++i) Click(window->Panel()->ShrinkButton());
    EXPECT_EQ(window->size(), QSize(kMinSide, kMinSide));
    EXPECT_EQ(window->Picture()->size(), QSize(kMinSide, kMinSide));
    EXPECT_EQ(window->Picture()->Bitmap().Width(), kMinSide);
    EXPECT_EQ(window->Picture()->Bitmap().Height(), kMinSide);
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), QString::number(kMinSide));
    EXPECT_EQ(window->pos(), QPoint(287, 159));
    // The smallest side is the settings table's: it must still leave 24 pixels of picture to
    // click on each side of the panel as the window lays it out.
    const QRect panel = window->Panel()->geometry();
    EXPECT_GE(panel.left(), 24);
    // right() is the last column inside the rectangle, hence the extra 1: the panel covers columns
    // 24 to 424, and 449 - 424 - 1 leaves 24.
    EXPECT_GE(kMinSide - panel.right() - 1, 24);
    // Halves cut toward zero: 224.5 - 200.5 is 24, 224.5 - 92.5 is 132.
    EXPECT_EQ(window->Panel()->pos(), QPoint(24, 132));
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    Click(window->Panel()->GrowButton());
    // The step counts from the clamped side, giving 499 and not 500, so sizes are no longer
    // multiples of 50 once the minimum has been reached.
    EXPECT_EQ(window->size(), QSize(kMinSide + kStep, kMinSide + kStep));
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), QString::number(kMinSide + kStep));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, PlusManyTimesGrowsPastTheScreen) {
    constexpr int kPresses = 10;
    for (int i = 0; i < kPresses; ++i) Click(window->Panel()->GrowButton());
    const int side = 600 + kPresses * kStep;
    // The side is 1100, larger than the screen both ways. Centring would give negative
    // coordinates, -38 and -166; the position stops at 0,0 instead, which keeps the top left
    // corner on the screen.
    EXPECT_EQ(Geometry(window), QRect(0, 0, side, side));
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), QString::number(side));
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, WindowSidesStayWithinBounds) {
    struct Case {
        int asked;
        int side;
    };
    // The range runs from kMinSide to 8192, both ends included. Zero and negative requests are
    // raised to the minimum instead of being refused, and values inside the range pass unchanged.
    const Case cases[] = {{0, kMinSide},        {-40, kMinSide}, {1, kMinSide}, {kMinSide - 1, kMinSide},
                          {kMinSide, kMinSide}, {100000, 8192},  {8192, 8192},  {640, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        window->SetHeight(c.asked);
        window->SetWidth(c.asked);
        EXPECT_EQ(window->size(), QSize(c.side, c.side));
    }
}

// ---------------------------------------------------------------------------------------
// Full screen

TEST_F(MainWindowTest, FullScreenOnPlusAndOff) {
    const int runs = window->StillDraws();
    Click(window->Panel()->FullScreenBox());
    ASSERT_TRUE(window->Panel()->FullScreenBox()->isChecked());
    // The whole screen, so the window is no longer square. The panel is centred in each direction
    // by itself: 512 - 200.5 and 384 - 92.5, cut to 311 and 291.
    EXPECT_EQ(Geometry(window), QRect(0, 0, 1024, 768));
    EXPECT_EQ(window->Picture()->size(), QSize(1024, 768));
    EXPECT_EQ(window->Panel()->pos(), QPoint(311, 291));
    // The size edit keeps the size to go back to, so switching full screen on must not write 768
    // here.
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), "600");
    EXPECT_TRUE(window->SizeLocked());
    EXPECT_TRUE(window->Store().active);
    EXPECT_EQ(window->StillDraws(), runs + 1);
    EXPECT_TRUE(ShowsStill(0, 1, 250));

    Click(window->Panel()->GrowButton());
    // Plus still works in full screen and adds 50 to each side. The position stays at 0,0, as both
    // sides now exceed the screen. From here on the size edit holds the new height, 818.
    EXPECT_EQ(Geometry(window), QRect(0, 0, 1074, 818));
    EXPECT_EQ(window->Panel()->pos(), QPoint(311, 291));  // the middle of the part on the screen
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), "818");

    const int before = window->StillDraws();
    window->State().phase = 12;
    Click(window->Panel()->FullScreenBox());
    ASSERT_FALSE(window->Panel()->FullScreenBox()->isChecked());
    // The way back makes a square from the size edit's 818. Across there is room to centre, (1024
    // - 818) / 2 = 103; down there is not, as (768 - 818) / 2 is negative, so y is 0.
    EXPECT_EQ(Geometry(window), QRect(103, 0, 818, 818));
    EXPECT_EQ(window->Picture()->size(), QSize(818, 818));
    // Centred again on the visible part, which is 818 wide but only 768 high: 409 - 200.5 gives
    // 208 and 384 - 92.5 gives 291.
    EXPECT_EQ(window->Panel()->pos(), QPoint(208, 291));
    // Once at the old size inside the show, once more at the new size.
    EXPECT_EQ(window->StillDraws(), before + 2);
    EXPECT_EQ(window->State().phase, 0);
    EXPECT_FALSE(window->SizeLocked());
    EXPECT_TRUE(window->Store().active);
    EXPECT_TRUE(ShowsStill(0, 1, 250));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, FullScreenOffAppliesTheSavedSize) {
    struct Case {
        const char* sizeText;
        QRect window;  // after full screen off
        const char* sizeTextAfter;
    };
    // Leading blanks and hexadecimal are accepted: $28A is 2 * 256 + 8 * 16 + 10 = 650. The text
    // stays as typed when its size can be used directly. It is rewritten to 449 when the number
    // had to be raised to the smallest side.
    const Case cases[] = {
        {"600", {212, 84, 600, 600}, "600"},
        {" 650", {187, 59, 650, 650}, " 650"},
        {"$28A", {187, 59, 650, 650}, "$28A"},
        {"0", {287, 159, kMinSide, kMinSide}, "449"},
        {"-40", {287, 159, kMinSide, kMinSide}, "449"},
        // No whole number: the show keeps the full-screen size and says nothing.
        {"abc", {0, 0, 1024, 768}, "abc"},
        {"650 ", {0, 0, 1024, 768}, "650 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeText);
        // Set before full screen goes on, because the text is read on the way back. The cases
        // share one window, so each starts from whatever size the one before left, which does not
        // matter once full screen is on.
        window->Panel()->SizeEdit()->setText(c.sizeText);
        Click(window->Panel()->FullScreenBox());
        ASSERT_TRUE(window->Panel()->FullScreenBox()->isChecked());
        Click(window->Panel()->FullScreenBox());
        ASSERT_FALSE(window->Panel()->FullScreenBox()->isChecked());
        EXPECT_EQ(Geometry(window), c.window);
        EXPECT_EQ(window->Picture()->size(), c.window.size());
        EXPECT_EQ(window->Panel()->SizeEdit()->text(), c.sizeTextAfter);
        EXPECT_TRUE(ShowsStill(0, 1, 250));
    }
    EXPECT_TRUE(errors.empty());
}

TEST(WholeNumberTest, ReadsDecimalAndHexTexts) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Hexadecimal is marked by $, x or 0x in either case and may fill all 32 bits, so $FFFFFFFF
    // reads as -1. The smallest value is written as -2147483647 - 1 because 2147483648 alone does
    // not fit an int. Leading zeros do not count toward a length limit.
    const Case cases[] = {
        {"600", 600},
        {"  650", 650},
        {"+7", 7},
        {"-40", -40},
        {"0", 0},
        {"$28A", 650},
        {"x28a", 650},
        {"X28A", 650},
        {"0x28A", 650},
        {"0X28a", 650},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"000000000000000000012", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WholeNumber::Parse(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(WholeNumberTest, RefusesWhatIsNoWholeNumber) {
    // Leading blanks are allowed, but a blank at the end or a tab in front is not. A sign cannot
    // stand before $, a prefix needs at least one digit, and nine hexadecimal digits or a decimal
    // just past either 32-bit limit are refused instead of wrapping round.
    const char* const texts[] = {"",           " ",          "650 ",        "6.5",  "abc", "-",   "$",  "0x",
                                 "$123456789", "2147483648", "-2147483649", "-$10", "$G",  "1e3", "\t5"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(WholeNumber::Parse(QString::fromUtf8(text)), std::invalid_argument);
    }
}

// ---------------------------------------------------------------------------------------
// A failing size change

TEST_F(MainWindowTest, BitmapThatCannotBeHadKeepsThePictureAndTheStoreOn) {
    const zuv::Raster before = window->Picture()->Bitmap();
    // The limit is exactly what the current 600 x 600 bitmap takes, so that size can still be had
    // and any larger one cannot.
    window->Picture()->SetMaxBitmapBytes(before.SizeBytes());
    Click(window->Panel()->GrowButton());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].title, ErrorBox::ApplicationTitle(QCoreApplication::applicationFilePath()));
    // The height is changed before the width, so the refused bitmap is 600 wide and already 650
    // high.
    EXPECT_EQ(errors[0].text, "Picture too large: 600 x 650 pixels.");
    EXPECT_TRUE(window->Store().active);  // switched on again though the handler failed
    // Compared with a copy taken before the click: the old bitmap must survive unaltered, at its
    // old size, even though the window round it has grown.
    EXPECT_TRUE(SamePixels(window->Picture()->Bitmap(), before));
    EXPECT_EQ(window->size(), QSize(650, 650));
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), "650");  // the window's real height all the same

    Click(window->Panel()->ShrinkButton());  // back to a size the bitmap can take
    // Still the one error from before: the limit remains in force, but shrinking asks for nothing
    // beyond it.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(window->size(), QSize(600, 600));
    EXPECT_TRUE(ShowsStill(0, 1, 250));

    // The settings are still saved when the window closes.
    Click(window->Panel()->QuitButton());
    EXPECT_TRUE(window->Store().SaveDone());
}

TEST_F(MainWindowTest, FullScreenThatCannotBeHadKeepsTheStoreOn) {
    window->Picture()->SetMaxBitmapBytes(window->Picture()->Bitmap().SizeBytes());
    Click(window->Panel()->FullScreenBox());
    ASSERT_EQ(errors.size(), 1u);
    // Full screen too sets the height first: 768 high, with the width still at 600.
    EXPECT_EQ(errors[0].text, "Picture too large: 600 x 768 pixels.");
    EXPECT_TRUE(window->Store().active);
    EXPECT_EQ(window->Picture()->Bitmap().Width(), 600);
    EXPECT_EQ(window->Picture()->Bitmap().Height(), 600);
}

// ---------------------------------------------------------------------------------------
// Click, double click, start and stop

TEST_F(MainWindowTest, DoubleClickStopsThenCloses) {
    window->SetChecked(window->Panel()->DriftKrRadio(), true);  // so that every click asks, and can be counted
    Click(window->Panel()->StartButton());
    ASSERT_TRUE(window->FrameTimer()->isActive());
    ASSERT_FALSE(window->Panel()->isVisible());

    // Press and release are sent apart to show which of them counts. The stop, the panel and the
    // single question all come with the release.
    QTest::mousePress(window->Picture(), Qt::LeftButton);
    EXPECT_TRUE(window->FrameTimer()->isActive());  // a press is no click yet
    QTest::mouseRelease(window->Picture(), Qt::LeftButton);
    EXPECT_FALSE(window->FrameTimer()->isActive());
    EXPECT_TRUE(window->Panel()->isVisible());
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(window->isVisible());

    // Here the double click itself closes the window, and a release still follows as it would from
    // a real mouse. Were that release taken for a click, the question count would rise to 2.
    QTest::mousePress(window->Picture(), Qt::LeftButton);
    QTest::mouseDClick(window->Picture(), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    QTest::mouseRelease(window->Picture(), Qt::LeftButton);
    EXPECT_EQ(questions.size(), 1u);  // the release ending the double click is no click
    EXPECT_TRUE(window->Store().SaveDone());
}

TEST_F(MainWindowTest, DoubleClickThroughTheWindowSystem) {
    window->SetChecked(window->Panel()->DriftZelRadio(), true);
    QWindow* handle = window->windowHandle();
    ASSERT_NE(handle, nullptr);
    // Goes through the window's handle, so Qt finds the target itself. The point 20,20 is left of
    // and above the panel, which begins at 96,200, and therefore hits the picture. The first click
    // asks its question although nothing is running; the second closes the window.
    QTest::mouseDClick(handle, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTest, ExitClosesAndSaves) {
    Click(window->Panel()->QuitButton());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Store().SaveDone());
}

TEST_F(MainWindowTest, StartAndStopCarryThePhaseOn) {
    // Chosen so that cutting and rounding differ: 2.99 must load as 2 and not 3, -2.99 as -2 and
    // not -3.
    window->SetEditValue(window->Panel()->KrEdit(), 2.99L);
    window->SetEditValue(window->Panel()->ZelEdit(), -2.99L);
    Click(window->Panel()->StartButton());
    EXPECT_EQ(window->State().shares.blue, 2);
    EXPECT_EQ(window->State().shares.red, -2);
    EXPECT_EQ(window->State().shares.green, 250);
    EXPECT_FALSE(window->Panel()->isVisible());
    EXPECT_TRUE(window->FrameTimer()->isActive());
    EXPECT_FALSE(window->DriftTimer()->isActive());  // no drift chosen
    EXPECT_EQ(window->State().phase, 0);             // Start draws nothing and keeps the phase

    // Frames as the engine's oracle draws them, from a mirror of the one generator.
    zuv::Random mirror = window->Generator();
    for (int tick = 0; tick < 5; ++tick) {
        // Also a copy, taken before NextFrame() changes the window's state. RunTick advances it
        // and draws through the callback, so pixels, phase and mult can be compared after the same
        // single tick.
        zuv::PatternState expected = window->State();
        zuv::Raster frame(600, 600);
        zuv::RunTick("1", expected, mirror,
                     [&frame](const zuv::PatternState& drawn) { zuv::ReferenceRenderer::RenderFrame(frame, drawn); });
        window->NextFrame();
        EXPECT_TRUE(SamePixels(window->Picture()->Bitmap(), frame));
        EXPECT_EQ(window->State().phase, expected.phase);
        EXPECT_EQ(window->State().mult, expected.mult);
    }
    // Exactly the five frames run by hand. If the running timer had added one of its own, the
    // comparison after the restart would mean nothing.
    ASSERT_EQ(window->State().phase, 5);

    Click(window->Picture());
    EXPECT_FALSE(window->FrameTimer()->isActive());
    EXPECT_TRUE(window->Panel()->isVisible());
    EXPECT_TRUE(questions.empty());

    Click(window->Panel()->StartButton());
    EXPECT_EQ(window->State().phase, 5);
    // The real timer goes on from there.
    QTest::qWait(200);
    // Only that it moved on: how many frames fit into the wait depends on the machine, so no exact
    // number is expected.
    EXPECT_GT(window->State().phase, 5);
    Click(window->Picture());
    // Taken after the click. At an interval of 10 ms a timer still running would have changed the
    // phase several times during the following wait.
    const double stopped = window->State().phase;
    QTest::qWait(50);
    EXPECT_EQ(window->State().phase, stopped);
}

TEST_F(MainWindowTest, StartWithAMultiplierTooLargeToLoad) {
    // Without a drift the drift timer would stay off anyway, and its check below would prove
    // nothing. GolEdit holds 250, not 0, so choosing the radio leaves its number alone.
    window->SetChecked(window->Panel()->DriftGolRadio(), true);
    window->SetEditValue(window->Panel()->KrEdit(), 7);
    EXPECT_THROW(window->SetEditValue(window->Panel()->ZelEdit(), 1e30L), std::runtime_error);  // its redraw fails
    // Read after the failed redraw above, so an equal count at the end belongs to Start alone.
    // Start stops at the load: the panel stays and neither timer is switched on.
    const int runs = window->StillDraws();
    Click(window->Panel()->StartButton());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
    EXPECT_EQ(window->State().shares.blue, 7);  // loaded before the failure
    EXPECT_EQ(window->State().shares.green, 250);
    EXPECT_TRUE(window->Panel()->isVisible());
    EXPECT_FALSE(window->FrameTimer()->isActive());
    EXPECT_FALSE(window->DriftTimer()->isActive());
    EXPECT_EQ(window->StillDraws(), runs);
}

TEST_F(MainWindowTest, TypingAMultiplierTooLargeToLoadShowsTheErrorBox) {
    window->Panel()->KrEdit()->LineEdit()->setFocus(Qt::TabFocusReason);
    const zuv::Raster before = window->Picture()->Bitmap();
    // Each key makes a new text and a new redraw, up to "1e3", which is 1000. Only the final 0
    // makes the number too large, hence a single error. Raised while a key is handled, it ends in
    // the box; SetEditValue called directly throws it to the caller.
    QTest::keyClicks(window->Panel()->KrEdit()->LineEdit(), "1e30");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "Invalid floating point operation.");
    // The redraw stopped at the load: the picture of "1e3" stays.
    EXPECT_EQ(window->Panel()->KrEdit()->Text(), "1e30");
    EXPECT_TRUE(ShowsStill(1000, 1, 250));
    EXPECT_FALSE(SamePixels(window->Picture()->Bitmap(), before));
}

// ---------------------------------------------------------------------------------------
// Live preview and change radios

TEST_F(MainWindowTest, TypingRedrawsOnceForEveryNewText) {
    window->Panel()->KrEdit()->LineEdit()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(window->Panel()->KrEdit()->Text(), QString());  // 0 shows empty while focused
    const int runs = window->StillDraws();
    QTest::keyClicks(window->Panel()->KrEdit()->LineEdit(), "125");
    // One each for "1", "12" and "125".
    EXPECT_EQ(window->StillDraws(), runs + 3);
    EXPECT_TRUE(ShowsStill(125, 1, 250));

    window->SetEditValue(window->Panel()->KrEdit(), 125);  // what it already shows
    window->SetEditValue(window->Panel()->GolEdit(), 250);
    EXPECT_EQ(window->StillDraws(), runs + 3);

    QTest::keyClicks(window->Panel()->KrEdit()->LineEdit(), "-");  // refused: no new text
    EXPECT_EQ(window->StillDraws(), runs + 3);
    // The variant box redraws nothing.
    window->Panel()->VariantBox()->setEditText("3");
    EXPECT_EQ(window->StillDraws(), runs + 3);
}

TEST_F(MainWindowTest, NegativeMultiplierTypedLoadsAsANegativeShare) {
    window->Panel()->ZelEdit()->LineEdit()->setFocus(Qt::TabFocusReason);
    // The edit shows its 1 while focused, so the selection is needed for the typed text to replace
    // it instead of joining it.
    window->Panel()->ZelEdit()->LineEdit()->selectAll();
    QTest::keyClicks(window->Panel()->ZelEdit()->LineEdit(), "-7.5");
    ASSERT_EQ(window->Panel()->ZelEdit()->Value(), -7.5L);
    EXPECT_TRUE(ShowsStill(0, -7, 250));
    Click(window->Panel()->StartButton());
    EXPECT_EQ(window->State().shares.red, -7);
}

TEST_F(MainWindowTest, ChangeRadioTurnsZeroIntoTen) {
    struct Case {
        const char* name;
        QRadioButton* (SettingsPanel::*radio)() const;
        CalcEdit* (SettingsPanel::*edit)() const;
        long double start;
        long double after;
    };
    // Only an exact 0 is turned into 10. 0.5 stays, although it would load as a share of 0, so the
    // test is on the edit's number and not on the share.
    const Case cases[] = {
        {"cizmk at 0", &SettingsPanel::DriftKrRadio, &SettingsPanel::KrEdit, 0, 10},
        {"cizmz at 0", &SettingsPanel::DriftZelRadio, &SettingsPanel::ZelEdit, 0, 10},
        {"cizmg at 0", &SettingsPanel::DriftGolRadio, &SettingsPanel::GolEdit, 0, 10},
        {"cizmk at 0.5", &SettingsPanel::DriftKrRadio, &SettingsPanel::KrEdit, 0.5L, 0.5L},
        {"cizmz at -3", &SettingsPanel::DriftZelRadio, &SettingsPanel::ZelEdit, -3, -3},
        {"cizmg at 250", &SettingsPanel::DriftGolRadio, &SettingsPanel::GolEdit, 250, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the radios back to a known state, so that the click further down is a real change
        // from unchecked to checked. The edit is set and the count read only after that.
        Click(window->Panel()->NoDriftRadio());
        ASSERT_TRUE(window->Panel()->NoDriftRadio()->isChecked());
        window->SetEditValue((window->Panel()->*c.edit)(), c.start);
        const int runs = window->StillDraws();
        Click((window->Panel()->*c.radio)());
        EXPECT_TRUE((window->Panel()->*c.radio)()->isChecked());
        EXPECT_FALSE(window->Panel()->NoDriftRadio()->isChecked());
        EXPECT_EQ((window->Panel()->*c.edit)()->Value(), c.after);
        // One redraw when the 0 became 10, none when the number was kept: choosing a drift does
        // not draw by itself.
        EXPECT_EQ(window->StillDraws(), runs + (c.after != c.start ? 1 : 0));
        // A click on the checked radio runs nothing, even with the edit back at 0.
        window->SetEditValue((window->Panel()->*c.edit)(), 0);
        const int again = window->StillDraws();
        Click((window->Panel()->*c.radio)());
        EXPECT_EQ((window->Panel()->*c.edit)()->Value(), 0);
        EXPECT_EQ(window->StillDraws(), again);
    }
}

TEST_F(MainWindowTest, ChangeRadioThenStartLoadsTruncatedShares) {
    window->SetEditValue(window->Panel()->KrEdit(), 0.5L);
    Click(window->Panel()->DriftKrRadio());
    EXPECT_EQ(window->Panel()->KrEdit()->Value(), 0.5L);
    Click(window->Panel()->StartButton());
    // 0.5 is cut to 0, yet the drift timer runs: what switches it on is the chosen radio, not a
    // share other than 0.
    EXPECT_EQ(window->State().shares.blue, 0);
    EXPECT_TRUE(window->DriftTimer()->isActive());
}

// ---------------------------------------------------------------------------------------
// The about panel

TEST_F(MainWindowTest, AboutPanelAndItsLink) {
    // Receives the https addresses that would otherwise open a browser. The handler applies to the
    // whole process, so it is removed again further down, before the catcher goes out of scope.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    Click(window->Panel()->AboutButton());
    EXPECT_TRUE(window->Panel()->About()->isVisible());
    const QStringList lines = window->Panel()->About()->Text()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[0], "Zuv developers");
    EXPECT_EQ(lines[1], ZUV_TEST_HOME_PAGE);
    EXPECT_EQ(lines[2], "");  // one address, the build's
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[4], QString::fromUtf8("Кликните чтобы перейти"));
    EXPECT_EQ(lines[5], QString::fromUtf8(" на домашнею страничку"));
    EXPECT_EQ(lines[6], "");

    // The about panel lies over the controls it covers, "Уменьшение доли цвета " among them.
    const QPoint overSharesLabel(170, 45);
    QLabel* sharesLabel = nullptr;
    for (QLabel* label : window->Panel()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->text() == QString::fromUtf8("Уменьшение доли цвета ")) sharesLabel = label;
    }
    ASSERT_NE(sharesLabel, nullptr);
    ASSERT_TRUE(sharesLabel->geometry().contains(overSharesLabel));
    // childAt() returns the topmost visible child at the point. The label is there as well, as the
    // line before shows, so finding a part of the about panel proves which one lies on top.
    EXPECT_TRUE(window->Panel()->About()->isAncestorOf(window->Panel()->childAt(overSharesLabel)));

    QTest::mouseClick(window->Panel()->About()->Text()->viewport(), Qt::LeftButton);
    // A build with no home page set has none to open.
    const std::size_t opened = std::string_view(ZUV_TEST_HOME_PAGE).empty() ? 0u : 1u;
    ASSERT_EQ(catcher.urls.size(), opened);
    if (opened) {
        EXPECT_EQ(catcher.urls[0], QUrl(ZUV_TEST_HOME_PAGE));
    }
    QDesktopServices::unsetUrlHandler("https");

    // It goes with the panel on Start and comes back as it was.
    Click(window->Panel()->StartButton());
    // isVisible() is false as soon as a parent is hidden, while the about panel's own shown state
    // is kept. That is why it returns with the settings panel without being opened again.
    EXPECT_FALSE(window->Panel()->About()->isVisible());
    Click(window->Picture());
    EXPECT_TRUE(window->Panel()->About()->isVisible());

    Click(window->Panel()->About()->CloseButton());
    EXPECT_FALSE(window->Panel()->About()->isVisible());
    EXPECT_TRUE(errors.empty());
}

// ---------------------------------------------------------------------------------------
// The store's binding to the controls

TEST_F(MainWindowTest, StoredControlsGoThroughTheOrdinarySetters) {
    // Reaches the controls by the names used in the store. Because it goes through the usual
    // setters, a loaded value sets off the same redraws and radio effects as a user's change.
    StoredPanelControls controls(*window);
    EXPECT_EQ(controls.GetText("Cvar"), "1");
    EXPECT_EQ(controls.GetText("Eh"), "600");
    EXPECT_EQ(controls.GetNumber("gol"), 250);
    EXPECT_FALSE(controls.GetTruth("Cves"));

    // The quotation marks must arrive in the box as they are: text is passed on unaltered, with no
    // unquoting and no check against the list of variants.
    controls.SetText("Cvar", "\"3\"");
    EXPECT_EQ(window->Panel()->VariantBox()->currentText(), "\"3\"");
    controls.SetText("Eh", "650");
    EXPECT_EQ(window->Panel()->SizeEdit()->text(), "650");

    const int runs = window->StillDraws();
    controls.SetNumber("zel", 1);  // unchanged: no redraw
    EXPECT_EQ(window->StillDraws(), runs);
    // Already 0, so this draws nothing; the one redraw counted below comes from the radio turning
    // it into 10. A store that sets the number after the radio would end with a different value.
    controls.SetNumber("kr", 0);
    controls.SetTruth("cizmk", true);  // choosing its drift turns the 0 into 10
    EXPECT_EQ(window->Panel()->KrEdit()->Value(), 10);
    EXPECT_FALSE(window->Panel()->NoDriftRadio()->isChecked());
    EXPECT_EQ(window->StillDraws(), runs + 1);
    // The radios exclude each other, so setting one to true clears the one set before; no separate
    // call with false is needed.
    controls.SetTruth("cizmg", true);
    EXPECT_TRUE(window->Panel()->DriftGolRadio()->isChecked());
    EXPECT_FALSE(window->Panel()->DriftKrRadio()->isChecked());

    // A failing handler comes out of the setter; no box is shown for it.
    EXPECT_THROW(controls.SetNumber("gol", 1e30L), std::runtime_error);
    EXPECT_TRUE(errors.empty());

    // A name the binding does not know is refused by reading and writing alike, whatever the type
    // asked for. "kr.Value" shows that a known name with something added is not accepted either.
    for (const char* name : {"Rb1", "Pa", "", "kr.Value"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(controls.GetText(name), std::invalid_argument);
        EXPECT_THROW(controls.GetNumber(name), std::invalid_argument);
        EXPECT_THROW(controls.SetTruth(name, true), std::invalid_argument);
    }
}

TEST_F(MainWindowTest, StoredFullScreenSwitchesFullScreenOn) {
    StoredPanelControls controls(*window);
    // Has the full effect of a click on the box, not just a changed check mark: the window takes
    // the whole screen and its size is locked.
    controls.SetTruth("Cves", true);
    EXPECT_EQ(Geometry(window), QRect(0, 0, 1024, 768));
    EXPECT_TRUE(window->SizeLocked());
    controls.SetTruth("Cves", true);  // unchanged: nothing runs
    EXPECT_EQ(Geometry(window), QRect(0, 0, 1024, 768));
    // The way back takes its size from the size edit, which still says 600, so the window is
    // centred at 212,84 as at the start.
    controls.SetTruth("Cves", false);
    EXPECT_EQ(Geometry(window), QRect(212, 84, 600, 600));
}

}  // namespace

}  // namespace zuv
