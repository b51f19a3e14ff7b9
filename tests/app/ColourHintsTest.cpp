// Each multiplier edit's tooltip and description name the byte it drives and the colour its
// value gives, and follow the value.

#include <QLineEdit>
#include <QRegularExpression>
#include <QTranslator>

#include "CalcEdit.h"
#include "ColourHints.h"
#include "Translation.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using ColourHintsTest = BuiltWindowFixture;
using Multiplier = ColourHints::Multiplier;

// The byte for one sign and the other: the low 8 bits of the loaded value and of its negative.
TEST(ColourHints, DescriptionNamesTheByteAndBothColoursOfTheValue) {
    // Each value is cut to a whole number, and its low 8 bits are shown first, then those of its
    // negative. -3.9 becomes -3, so the bytes are 253 (256 - 3) and 3. 300.5 becomes 300, so they
    // are 44 (300 - 256) and 212 (256 - 44). 0 is its own negative and shows the same byte twice;
    // 1e30 gets a sentence with no bytes at all.
    const struct {
        Multiplier multiplier;
        long double value;
        const char* description;
    } cases[] = {
        {Multiplier::kKr, 250,
         "«Красный-» задаёт синий байт пикселя. Байт равен 250 (#0000FA) в одном цвете "
         "спирали и 6 (#000006) в другом."},
        {Multiplier::kZel, 1,
         "«Зеленый-» задаёт красный байт пикселя. Байт равен 1 (#010000) в одном цвете "
         "спирали и 255 (#FF0000) в другом."},
        {Multiplier::kGol, -3.9L,
         "«Голубой-» задаёт зелёный байт пикселя. Байт равен 253 (#00FD00) в одном цвете "
         "спирали и 3 (#000300) в другом."},
        {Multiplier::kGol, 0,
         "«Голубой-» задаёт зелёный байт пикселя. Байт равен 0 (#000000) в одном цвете "
         "спирали и 0 (#000000) в другом."},
        // Only the low 8 bits reach the pixel: 300 is 44.
        {Multiplier::kKr, 300.5L,
         "«Красный-» задаёт синий байт пикселя. Байт равен 44 (#00002C) в одном цвете "
         "спирали и 212 (#0000D4) в другом."},
        {Multiplier::kZel, 1e30L, "«Зеленый-» задаёт красный байт пикселя. Это значение слишком велико для множителя."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColourHints::Description(c.multiplier, c.value).toStdString(), c.description);
    }
}

TEST(ColourHints, ToolTipShowsBothColoursAsSwatches) {
    // The swatches are matched in lower-case hex, as the style text writes it, while the
    // description writes #0000FA. The last check also pins the line break that follows the first
    // sentence.
    const QString tip = ColourHints::ToolTip(Multiplier::kKr, 250);
    EXPECT_TRUE(tip.contains("background-color:#0000fa")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("background-color:#000006")) << tip.toStdString();
    EXPECT_TRUE(tip.contains("«Красный-» задаёт синий байт пикселя.<br>")) << tip.toStdString();
}

// On the real edits, and after every change, typed or set.
TEST_F(ColourHintsTest, EditsCarryTheHintOfTheValueTheyShow) {
    SettingsPanel* panel = window->Panel();
    const struct {
        CalcEdit* edit;
        Multiplier multiplier;
    } edits[] = {
        {panel->KrEdit(), Multiplier::kKr}, {panel->ZelEdit(), Multiplier::kZel}, {panel->GolEdit(), Multiplier::kGol}};
    // No edit has been changed yet, so this covers the hints a window is built with.
    for (const auto& e : edits) {
        EXPECT_EQ(e.edit->toolTip(), ColourHints::ToolTip(e.multiplier, e.edit->Value()));
        EXPECT_EQ(e.edit->LineEdit()->accessibleDescription(), ColourHints::Description(e.multiplier, e.edit->Value()));
    }
    // 128 is its own negative in 8 bits (256 - 128 = 128), so both colours read #000080.
    window->SetEditValue(panel->KrEdit(), 128);
    EXPECT_TRUE(panel->KrEdit()->LineEdit()->accessibleDescription().contains("128 (#000080)"));
    EXPECT_TRUE(panel->KrEdit()->toolTip().contains("#000080"));

    panel->GolEdit()->LineEdit()->setFocus(Qt::TabFocusReason);
    // With the old text selected, the typed digits replace it; otherwise they would be added to
    // the number already there.
    panel->GolEdit()->LineEdit()->selectAll();
    QTest::keyClicks(panel->GolEdit()->LineEdit(), "17");
    EXPECT_TRUE(panel->GolEdit()->LineEdit()->accessibleDescription().contains("17 (#001100)"))
        << panel->GolEdit()->LineEdit()->accessibleDescription().toStdString();
    // The second colour is read from the CalcEdit itself, not from its inner line edit, so both
    // must carry the description. 256 - 17 is 239, or EF.
    EXPECT_TRUE(panel->GolEdit()->accessibleDescription().contains("239 (#00EF00)"));
}

TEST_F(ColourHintsTest, HintsAreInTheWindowsLanguage) {
    QTranslator translator;
    ASSERT_TRUE(zuv::InstallTranslation(translator, QLocale(QLocale::English, QLocale::UnitedStates),
                                        {QStringLiteral(ZUV_TEST_TRANSLATIONS_DIR)}));
    // The window is built again after the translator is installed, so that its texts are made in
    // English. ZelEdit starts at 1, which gives the bytes 1 and 255.
    Build();
    EXPECT_EQ(window->Panel()->ZelEdit()->LineEdit()->accessibleDescription().toStdString(),
              "“Green-” drives the red byte of each pixel. The byte is 1 (#010000) in one of the spiral's "
              "colours and 255 (#FF0000) in the other.");
    EXPECT_TRUE(window->Panel()->KrEdit()->toolTip().contains("“Red-” drives the blue byte of each pixel.<br>"));
    // The window goes before the translator does: removing a translator sends a language change to
    // the windows that are still open.
    DestroyWindow();
    QCoreApplication::removeTranslator(&translator);
}

}  // namespace

}  // namespace zuv
