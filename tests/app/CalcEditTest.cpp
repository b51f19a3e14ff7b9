/*
 * Drives a CalcEdit and its calculator popup with key and mouse events in an active window, and
 * checks the text shown, the value read back, the change reports and the beeps. The fixture
 * records text and value on each Changed signal and counts beeps through a hook; tests clear these
 * records just before the step they measure. The expected text depends on the default locale and
 * on whether the edit has the focus, so the fixture fixes the locale and parks the focus on a
 * second control. The calculator tests reuse that fixture and open the popup through the edit's
 * button.
 */
#include "CalcEdit.h"
#include "Calculator.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace zuv {

namespace {

// Decimal ".", group ",": the locale the fixture starts each test with.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kRussian(QLocale::Russian, QLocale::Russia);  // decimal ",", group a no-break space
const QLocale kGerman(QLocale::German, QLocale::Germany);   // decimal ",", group "."

// A window holding the edit and a second control to take the focus away from it.
class CalcEditTest : public ::testing::Test {
protected:
    // The order matters: the locale is set before the edit exists, the other control takes the
    // focus so that the edit starts unfocused, and the window must be active because hasFocus() is
    // false in an inactive one. The recorder is connected last, so nothing from construction or
    // showing is recorded.
    void SetUp() override {
        savedLocale_ = QLocale();
        QLocale::setDefault(kEnglish);
        // The hook is set on the class, not on this edit, and captures the fixture, so TearDown
        // has to remove it before the fixture dies.
        CalcEdit::SetBeepHook([this] { ++beeps; });
        window_ = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window_.get());
        edit = new CalcEdit(window_.get());
        other = new QLineEdit(window_.get());
        layout->addWidget(edit);
        layout->addWidget(other);
        other->setFocus();
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        ASSERT_TRUE(other->hasFocus());
        // Every text the edit reports, with the value it reads at that moment.
        QObject::connect(edit, &CalcEdit::Changed, edit, [this] {
            texts.push_back(edit->Text());
            values.push_back(edit->Value());
        });
    }

    void TearDown() override {
        // Deletes the edit and the other control with their parent window; both raw pointers
        // dangle from here on.
        window_.reset();
        CalcEdit::SetBeepHook({});
        QLocale::setDefault(savedLocale_);
    }

    void Focus() {
        // The helpers return void because a gtest ASSERT leaves its function with a plain return.
        edit->LineEdit()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->LineEdit()->hasFocus());
    }
    void Unfocus() {
        other->setFocus(Qt::TabFocusReason);
        ASSERT_FALSE(edit->LineEdit()->hasFocus());
    }
    // Focused, showing exactly this text, nothing recorded yet.
    void StartEditing(const QString& text) {
        Focus();
        // Written straight into the line edit, without key events, so that unfinished texts such
        // as "1e-" can be a starting point.
        edit->LineEdit()->setText(text);
        ASSERT_EQ(edit->Text(), text);
        // Cleared last, because taking the focus and setting the text can themselves report
        // changes.
        texts.clear();
        values.clear();
        beeps = 0;
    }

    // Owned by window_, like `other`.
    CalcEdit* edit = nullptr;
    QLineEdit* other = nullptr;
    int beeps = 0;
    // Runs parallel to `values`: the same index in both comes from the same Changed signal.
    std::vector<QString> texts;
    std::vector<long double> values;

private:
    QLocale savedLocale_;
    std::unique_ptr<QWidget> window_;
};

TEST_F(CalcEditTest, TypingDigitsReportsEveryNewValue) {
    Focus();
    ASSERT_EQ(edit->Text(), QString());  // 0 shows as an empty text while focused
    // Gaining the focus turned "0" into the empty text, which is a reported change of its own and
    // must not count as typing.
    texts.clear();
    values.clear();
    QTest::keyClicks(edit->LineEdit(), QStringLiteral("125"));
    EXPECT_EQ(values, (std::vector<long double>{1, 12, 125}));
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(edit->Value(), 125);
}

TEST_F(CalcEditTest, SettingWhatIsShownFiresNothing) {
    struct Case {
        long double first;
        long double again;  // shows the same text as `first`
    };
    // Equality is judged by the shown text, not by the number: 2.999 rounds to 3.00 at two
    // decimals and shows as "3", so setting it after 3 must stay silent.
    const Case cases[] = {{250, 250}, {0, 0}, {10, 10.001L}, {3, 2.999L}, {-10, -10}, {1e30L, 1e30L}};
    for (const Case& c : cases) {
        edit->SetValue(c.first);
        texts.clear();
        edit->SetValue(c.again);
        EXPECT_TRUE(texts.empty()) << static_cast<double>(c.first);
    }
    // The same while focused, where 0 is the empty text.
    Focus();
    for (const Case& c : cases) {
        edit->SetValue(c.first);
        texts.clear();
        edit->SetValue(c.again);
        EXPECT_TRUE(texts.empty()) << static_cast<double>(c.first);
    }
}

TEST_F(CalcEditTest, SetValueFiresOnceAndReadsBack) {
    edit->SetValue(10);
    edit->SetValue(0.5L);
    // Two calls give exactly two reports, and the value recorded inside each signal is already the
    // new one.
    EXPECT_EQ(texts, (std::vector<QString>{"10", "0.5"}));
    EXPECT_EQ(values, (std::vector<long double>{10, 0.5L}));
}

TEST_F(CalcEditTest, RefusedKeystrokesBeepAndChangeNothing) {
    struct Case {
        const char* before;
        int cursor;  // -1: at the end
        char key;
    };
    // The key goes in at the cursor: with "1.2" and cursor 1 the result would be "1..2", and with
    // "12" and cursor 1 it would be "1-2".
    const Case cases[] = {
        {"", -1, 'a'},                        // a letter
        {"12", -1, 'x'},  {"1.25", -1, '7'},  // a third decimal
        {"1.2", -1, '.'},                     // a second decimal separator
        {"1.2", 1, '.'},  {"1.2", -1, ','},   // the thousands separator is no decimal separator here
        {"1", -1, ','},   {"-", -1, '-'},     // two signs
        {"1e5", -1, 'e'},                     // a second exponent
        {"1e-", -1, '+'}, {"12", 1, '-'},     // a sign inside the digits
        {"1", -1, ' '},
    };
    for (const Case& c : cases) {
        StartEditing(QString::fromLatin1(c.before));
        const QString before = edit->Text();
        // setText leaves the cursor at the end, so -1 needs no move.
        if (c.cursor >= 0) edit->LineEdit()->setCursorPosition(c.cursor);
        QTest::keyClick(edit->LineEdit(), c.key);
        EXPECT_EQ(edit->Text(), before) << c.before << " + " << c.key;
        EXPECT_EQ(beeps, 1) << c.before << " + " << c.key;
        EXPECT_TRUE(texts.empty()) << c.before << " + " << c.key;
    }
}

TEST_F(CalcEditTest, AcceptedKeystrokes) {
    struct Case {
        const char* before;
        int cursor;  // -1: at the end
        const char* keys;
        const char* after;
        long double value;
    };
    // Keys arrive one at a time, so each prefix must be accepted too: "-2.5E-3" passes through
    // "-", "-2.", "-2.5E" and "-2.5E-". The 1e4000 case needs a long double with a wider exponent
    // range than double, as on x86-64 Linux.
    const Case cases[] = {
        {"", -1, "-5", "-5", -5},
        {"", -1, "+5", "+5", 5},
        {"", -1, "1e5", "1e5", 1e5L},
        {"", -1, "-2.5E-3", "-2.5E-3", -2.5e-3L},
        {"", -1, ".5", ".5", 0.5L},
        {"", -1, "0.25", "0.25", 0.25L},
        {"1.5", 1, "0", "10.5", 10.5L},  // a digit before the separator does not count as a decimal
        {"1.25", -1, "e2", "1.25e2", 125},
        {"", -1, "-", "-", 0},                  // a lone sign reads as 0
        {"", -1, "1e", "1e", 0},                // so does an unfinished exponent
        {"", -1, "1e4000", "1e4000", 1e4000L},  // far beyond double, still a long double
    };
    for (const Case& c : cases) {
        StartEditing(QString::fromLatin1(c.before));
        if (c.cursor >= 0) edit->LineEdit()->setCursorPosition(c.cursor);
        QTest::keyClicks(edit->LineEdit(), QString::fromLatin1(c.keys));
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.after)) << c.keys;
        // An exact comparison: parsing must round to the same long double as the compiler does for
        // the literal.
        EXPECT_EQ(edit->Value(), c.value) << c.keys;
        EXPECT_EQ(beeps, 0) << c.keys;
    }
}

TEST_F(CalcEditTest, EditingKeysAreAlwaysAccepted) {
    struct Case {
        const char* before;
        int cursor;
        Qt::Key key;
        const char* after;  // need not be typable itself
    };
    // Backspace removes the character before the cursor and Delete the one after it, so in "1e-5"
    // Backspace at 2 and Delete at 1 both take out the "e" and leave "1-5", which typing could not
    // produce.
    const Case cases[] = {
        {"1e-5", 2, Qt::Key_Backspace, "1-5"}, {"1e-5", 1, Qt::Key_Delete, "1-5"}, {"-12", 1, Qt::Key_Backspace, "12"},
        {"1.25", 2, Qt::Key_Backspace, "125"}, {"12", 1, Qt::Key_Left, "12"},      {"12", 1, Qt::Key_Home, "12"},
    };
    for (const Case& c : cases) {
        StartEditing(QString::fromLatin1(c.before));
        edit->LineEdit()->setCursorPosition(c.cursor);
        QTest::keyClick(edit->LineEdit(), c.key);
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.after)) << c.before;
        EXPECT_EQ(beeps, 0) << c.before;
    }
    // After such a deletion the typing rule applies again.
    StartEditing(QStringLiteral("1e-5"));
    edit->LineEdit()->setCursorPosition(2);
    QTest::keyClick(edit->LineEdit(), Qt::Key_Backspace);
    // The text is "1-5" with the cursor at 1; the letter is refused there with the usual single
    // beep.
    QTest::keyClick(edit->LineEdit(), 'x');
    EXPECT_EQ(edit->Text(), QStringLiteral("1-5"));
    EXPECT_EQ(beeps, 1);
}

TEST_F(CalcEditTest, CommaAndPointTypeTheDecimalSeparator) {
    struct Case {
        QLocale locale;
        char key;
        const char* after;  // UTF-8
        int beeps;
    };
    const Case cases[] = {
        {kEnglish, '.', "1.", 0}, {kEnglish, ',', "1", 1},  // the thousands separator
        {kRussian, '.', "1,", 0}, {kRussian, ',', "1,", 0},
        {kGerman, ',', "1,", 0},  {kGerman, '.', "1", 1},  // the thousands separator
    };
    for (const Case& c : cases) {
        // The locale changes while the edit exists, so the edit has to follow the current default
        // and not one remembered from its construction.
        QLocale::setDefault(c.locale);
        StartEditing(QStringLiteral("1"));
        QTest::keyClick(edit->LineEdit(), c.key);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.after)) << c.locale.name().toStdString() << c.key;
        EXPECT_EQ(beeps, c.beeps) << c.locale.name().toStdString() << c.key;
        QTest::keyClicks(edit->LineEdit(), QStringLiteral("5"));
        // The "5" shows what the first key did: after an accepted separator the text reads 1.5,
        // after a refused one the digits join to 15.
        EXPECT_EQ(edit->Value(), c.beeps == 0 ? 1.5L : 15) << c.locale.name().toStdString() << c.key;
    }
}

// One value with its text in both focus states. `reads` differs from `value` where the display
// rounds: 1234567.891 is shown, and so read back, as 1234567.89.
struct FormatCase {
    long double value;
    const char* unfocused;  // UTF-8
    const char* focused;
    long double reads;  // what Value() gives back from the shown text
};

// Values are rounded to two decimals. 999,999,999,999,999 takes 19 characters and stays plain,
// while 1e15 with its separators would take 21 and switches to the exponent form; it does so while
// focused too, where the 16 bare digits would fit. Infinity is written as 1E99999, beyond the
// range of long double, so that it reads back as infinity.
const FormatCase kFormats[] = {
    {0, "0", "", 0},
    {250, "250", "250", 250},
    {-10, "-10", "-10", -10},
    {0.5L, "0.5", "0.5", 0.5L},
    {1234.5L, "1,234.5", "1234.5", 1234.5L},
    {1234567.891L, "1,234,567.89", "1234567.89", 1234567.89L},
    {-1234567.891L, "-1,234,567.89", "-1234567.89", -1234567.89L},
    {2.999L, "3", "3", 3},
    {0.001L, "0", "", 0},
    {-0.001L, "0", "", 0},  // no "-0"
    {999999999999999, "999,999,999,999,999", "999999999999999", 999999999999999},
    {1e15L, "1E15", "1E15", 1e15L},  // "1,000,000,000,000,000" is longer than 20 characters
    {1e30L, "1E30", "1E30", 1e30L},
    {-1.5e30L, "-1.5E30", "-1.5E30", -1.5e30L},
    // Every digit of a 64-bit share survives the exponent form.
    {9000000000000000001.0L, "9.000000000000000001E18", "9.000000000000000001E18", 9000000000000000001.0L},
    {1e4000L, "1E4000", "1E4000", 1e4000L},
    {INFINITY, "1E99999", "1E99999", INFINITY},
    {-INFINITY, "-1E99999", "-1E99999", -INFINITY},
};

TEST_F(CalcEditTest, UnfocusedFormat) {
    for (const FormatCase& c : kFormats) {
        edit->SetValue(c.value);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.unfocused)) << static_cast<double>(c.value);
        EXPECT_EQ(edit->Value(), c.reads) << static_cast<double>(c.value);
    }
    // The mask drops the vertical flags, which alignment() returns as well.
    EXPECT_EQ(edit->LineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST_F(CalcEditTest, FocusedFormat) {
    // The focus is taken once and kept, so each SetValue formats directly into the focused form,
    // without separators and with 0 as the empty text.
    Focus();
    for (const FormatCase& c : kFormats) {
        edit->SetValue(c.value);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.focused)) << static_cast<double>(c.value);
        EXPECT_EQ(edit->Value(), c.reads) << static_cast<double>(c.value);
    }
}

TEST_F(CalcEditTest, FormatFollowsTheFocus) {
    for (const FormatCase& c : kFormats) {
        // Set while unfocused: the fixture starts that way, and the Unfocus() below restores it
        // for the next case.
        edit->SetValue(c.value);
        texts.clear();
        Focus();
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.focused)) << static_cast<double>(c.value);
        Unfocus();
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.unfocused)) << static_cast<double>(c.value);
        // A reformat counts as a change only where the text differs.
        const bool differs = std::string_view(c.focused) != c.unfocused;
        // 1234.5 gives two reports, "1234.5" on entering and "1,234.5" on leaving; 250 looks the
        // same in both states and gives none. The string_view makes the comparison go by content,
        // where two const char* would compare addresses.
        EXPECT_EQ(texts.size(), differs ? 2u : 0u) << static_cast<double>(c.value);
        EXPECT_EQ(edit->Value(), c.reads) << static_cast<double>(c.value);
    }
}

TEST_F(CalcEditTest, TypedTextIsFormattedWhenTheFocusLeaves) {
    struct Case {
        const char* typed;
        const char* shown;
        long double value;
    };
    // "-2.5E-3" is -0.0025, which rounds to 0.00 and shows as "0" without a sign. The typed
    // precision is gone after that, so the value is 0 as well.
    const Case cases[] = {
        {"1234.5", "1,234.5", 1234.5L},
        {"1e5", "100,000", 1e5L},
        {"-2.5E-3", "0", 0},  // two decimals: the display rounds, and Value reads what is shown
        {"-", "0", 0},
        {"1e", "0", 0},
        {"", "0", 0},
        {"007", "7", 7},
        {"1e99999", "1e99999", INFINITY},  // an overflow stays as typed, still reading as infinity
    };
    for (const Case& c : cases) {
        // Takes the focus back, since the previous case ended by giving it away.
        StartEditing(QString());
        QTest::keyClicks(edit->LineEdit(), QString::fromLatin1(c.typed));
        Unfocus();
        EXPECT_EQ(edit->Text(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(edit->Value(), c.value) << c.typed;
    }
}

TEST_F(CalcEditTest, FormatsInOtherLocales) {
    struct Case {
        QLocale locale;
        long double value;
        const char* unfocused;  // UTF-8
        const char* focused;
    };
    const Case cases[] = {
        {kRussian, 1234567.5L, "1\u00A0234\u00A0567,5", "1234567,5"},
        {kGerman, 1234567.5L, "1.234.567,5", "1234567,5"},
        {kGerman, -1.5e30L, "-1,5E30", "-1,5E30"},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        // From the Russian case to the first German one the number is the same but its text is
        // not, so the edit must rewrite "1 234 567,5" as "1.234.567,5" instead of skipping an
        // equal value.
        edit->SetValue(c.value);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.unfocused)) << c.locale.name().toStdString();
        EXPECT_EQ(edit->Value(), c.value) << c.locale.name().toStdString();
        Focus();
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.focused)) << c.locale.name().toStdString();
        EXPECT_EQ(edit->Value(), c.value) << c.locale.name().toStdString();
        Unfocus();
    }
}

TEST(CalcEditParse, ReadsTextsInAnyShape) {
    // This test has no fixture, so it sets the locale that "1,234.5" depends on itself.
    QLocale::setDefault(kEnglish);
    struct Case {
        const char* text;
        long double value;
    };
    // A text counts as a whole or reads as 0: "12abc" does not give 12, nor "1-5" give 1.
    // Separators and outer spaces are accepted, 1e-5000 underflows to 0 and -1e99999 overflows to
    // minus infinity.
    const Case cases[] = {
        {"", 0},
        {"-", 0},
        {"+", 0},
        {".", 0},
        {"e5", 0},
        {"1e", 0},
        {"abc", 0},
        {"1-5", 0},
        {"12abc", 0},
        {"1.2.3", 0},
        {"1,234.5", 1234.5L},
        {" 42 ", 42},
        {"1.", 1},
        {"-.5", -0.5L},
        {"2.5E+3", 2500},
        {"1e-5000", 0},
        {"-1e99999", -INFINITY},
    };
    for (const Case& c : cases) EXPECT_EQ(CalcEdit::ParseText(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(CalcEditTest, HugePasteIsCappedOrRefusedWithoutHanging) {
    // 1,048,576 characters, far more than the edit may hold.
    constexpr int kMegabyte = 1 << 20;
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Digits: cut at the length limit, still a number.
    StartEditing(QString());
    clipboard->setText(QString(kMegabyte, u'7'));
    QTest::keyClick(edit->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QString(CalcEdit::MaxTextLength, u'7'));
    // The whole paste is one change, not one per character.
    EXPECT_EQ(texts.size(), 1u);

    // Garbage: refused like a keystroke.
    StartEditing(QStringLiteral("12"));
    clipboard->setText(QString(kMegabyte, u'x'));
    QTest::keyClick(edit->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
    // One beep for the whole paste, however long it is.
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(texts.empty());

    // A third decimal through a paste is refused as well.
    StartEditing(QStringLiteral("1"));
    // The result would be "1.125". The paste is refused entirely and not shortened to the two
    // decimals that would fit.
    clipboard->setText(QStringLiteral(".125"));
    QTest::keyClick(edit->LineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));
    EXPECT_EQ(beeps, 1);

    // A full edit takes no further keystroke.
    StartEditing(QString(CalcEdit::MaxTextLength, u'1'));
    // The digit alone would be valid; only the length limit refuses it, with the same beep as for
    // a wrong character.
    QTest::keyClick(edit->LineEdit(), '1');
    EXPECT_EQ(edit->Text().size(), CalcEdit::MaxTextLength);
    EXPECT_EQ(beeps, 1);
}

// The calculator, opened by a click on the edit's button.
class CalculatorTest : public CalcEditTest {
protected:
    Calculator* Open() {
        QTest::mouseClick(edit->CalculatorButton(), Qt::LeftButton);
        Calculator* calculator = edit->CalculatorPopup();
        // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(calculator->isVisible());
        return calculator;
    }
};

TEST_F(CalculatorTest, AcceptedResultBecomesTheValue) {
    Calculator* calculator = Open();
    QTest::keyClicks(calculator, QStringLiteral("12+3="));
    EXPECT_EQ(calculator->Display(), QStringLiteral("15"));
    // Accepts the display: the popup closes and the edit reports a single change.
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(edit->Value(), 15);
    EXPECT_EQ(texts, (std::vector<QString>{"15"}));
}

TEST_F(CalculatorTest, KeysByMouse) {
    edit->SetValue(250);
    texts.clear();
    Calculator* calculator = Open();
    EXPECT_EQ(calculator->Display(), QStringLiteral("250"));  // starts from the edit's value
    // Keys are looked up by their label, and an unknown label gives nullptr. The sequence computes
    // 250 / 4 = 62.5.
    for (const char* key : {"/", "4", "=", "OK"}) {
        QAbstractButton* button = calculator->Key(QString::fromUtf8(key));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(edit->Text(), QStringLiteral("62.5"));
    // Only OK reaches the edit; the steps before it report nothing.
    EXPECT_EQ(texts.size(), 1u);
}

TEST_F(CalculatorTest, Sequences) {
    struct Case {
        const char* keys;
        const char* display;
    };
    // Each operation key first completes the pending one: 1+2 gives 3, and times 3 gives 9, not 7.
    // In "9/4" nothing has completed the division yet, so the display still holds 4. The result of
    // 1/3 keeps many more digits than the two decimals the edit shows.
    const Case cases[] = {
        {"1+2*3=", "9"},  // left to right
        {"7-10=", "-3"}, {"1.5*4=", "6"},
        {"1,5*4=", "6"},  // "," types the decimal point as well
        {"2++3=", "5"},   // a repeated operation key replaces the pending one
        {"9/4", "4"},     // the second operand is on the display
        {"12C5", "5"},   {"1/3=", "0.333333333333333333"},
    };
    for (const Case& c : cases) {
        Calculator* calculator = Open();
        QTest::keyClicks(calculator, QString::fromLatin1(c.keys));
        EXPECT_EQ(calculator->Display(), QString::fromLatin1(c.display)) << c.keys;
        // Cancelling leaves the edit at 0, so the next case opens the calculator from the same
        // start.
        QTest::keyClick(calculator, Qt::Key_Escape);
    }
}

TEST_F(CalculatorTest, SignAndBackspace) {
    Calculator* calculator = Open();
    QTest::keyClicks(calculator, QStringLiteral("123"));
    QTest::keyClick(calculator, Qt::Key_Backspace);
    // Backspace has cut 123 to 12; F9 then flips the sign of the number on the display.
    QTest::keyClick(calculator, Qt::Key_F9);
    EXPECT_EQ(calculator->Display(), QStringLiteral("-12"));
    QTest::keyClick(calculator, Qt::Key_Enter);
    EXPECT_EQ(edit->Value(), -12);
}

TEST_F(CalculatorTest, CancelChangesNothing) {
    edit->SetValue(250);
    texts.clear();
    Calculator* calculator = Open();
    // The digits change only the calculator's display; the edit must not see them before they are
    // accepted.
    QTest::keyClicks(calculator, QStringLiteral("99"));
    QTest::keyClick(calculator, Qt::Key_Escape);
    EXPECT_FALSE(calculator->isVisible());
    EXPECT_EQ(edit->Value(), 250);
    EXPECT_TRUE(texts.empty());
}

TEST_F(CalculatorTest, DivisionByZeroAcceptsNothing) {
    edit->SetValue(250);
    texts.clear();
    Calculator* calculator = Open();
    QTest::keyClicks(calculator, QStringLiteral("5/0="));
    EXPECT_TRUE(calculator->HasError());
    // With an error on the display Return accepts nothing: the popup stays open and the edit keeps
    // 250.
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_TRUE(calculator->isVisible());
    EXPECT_EQ(edit->Value(), 250);
    // C clears the error, so the 8 starts a new number that can be accepted again.
    QTest::keyClicks(calculator, QStringLiteral("C8"));
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_EQ(edit->Value(), 8);
}

TEST_F(CalculatorTest, AcceptingTheShownValueFiresNothing) {
    edit->SetValue(250);
    texts.clear();
    Calculator* calculator = Open();
    // The calculator opened with 250 and hands back 250, so the edit's text does not change and no
    // report is due.
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_TRUE(texts.empty());
}

TEST_F(CalculatorTest, ResultKeepsTheFocusedFormat) {
    // The edit has the focus before the popup opens, so the result must arrive as "3000" and not
    // "3,000", and the focus must be back in the line edit once the popup has closed.
    Focus();
    Calculator* calculator = Open();
    QTest::keyClicks(calculator, QStringLiteral("1000*3="));
    QTest::keyClick(calculator, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), QStringLiteral("3000"));
    EXPECT_TRUE(edit->LineEdit()->hasFocus());
}

}  // namespace

}  // namespace zuv
