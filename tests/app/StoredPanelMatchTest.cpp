// The front ends without the window read the settings file with StoredPanel: it must end where
// the real window ends for the same file, and both where the panel's rules say.
#include <QComboBox>

#include "CalcEdit.h"
#include "StoredControlTable.h"
#include "StoredPanel.h"
#include "StoredPanelControls.h"
#include "WindowFixture.h"

namespace zuv {

namespace {

using StoredPanelMatchTest = WindowFixture;

TEST_F(StoredPanelMatchTest, TheReaderEndsWhereTheWindowEnds) {
    struct Case {
        const char* file;
        const char* variant;
        long double kr, zel, gol;
        zuv::DriftColour drift;
        int side;
    };
    const Case cases[] = {
        // Two decimals shown; a drift chosen for 0 makes it 10; a truth value that is none is
        // ignored; the window's hex forms of a size.
        {"[TForm1]\nCvar_Text=3\nkr_Value=2.999\nzel_Value=12345.678\ngol_Value=0\n"
         "cizmg_Checked=True\ncizmk_Checked=maybe\nEh_Text=$1F4\n",
         "3", 3, 12345.68L, 10, zuv::DriftColour::kGol, 500},
        // Of two True the later one read wins; the earlier one raised its 0 all the same.
        // A size below the smallest window is brought up to it.
        {"[TForm1]\nkr_Value=-0.004\nzel_Value=0\ncizmk_Checked=True\ncizmz_Checked=True\nEh_Text=-40\n", "1", 10, 10,
         250, zuv::DriftColour::kZel, 449},
        {"[TForm1]\nkr_Value=abc\ngol_Value=1e30\ncizmz_Checked=False\nEh_Text=abc\n", "1", 0, 1, 1e30L,
         zuv::DriftColour::kNone, 600},
        {"[TForm1]\nkr_Value=0x10\nEh_Text=x2bc\n", "1", 0, 1, 250, zuv::DriftColour::kNone, 700},
        {"[TForm1]\nEh_Text=  0X28A\n", "1", 0, 1, 250, zuv::DriftColour::kNone, 650},
        {"[TForm1]\nEh_Text=$123456789\n", "1", 0, 1, 250, zuv::DriftColour::kNone, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Build(c.file);
        const zuv::StoredPanel stored = zuv::ReadStoredPanel(Path());
        EXPECT_EQ(stored.variant, c.variant);
        EXPECT_EQ(stored.kr, c.kr);
        EXPECT_EQ(stored.zel, c.zel);
        EXPECT_EQ(stored.gol, c.gol);
        EXPECT_EQ(stored.drift, c.drift);
        EXPECT_EQ(stored.side, c.side);

        const SettingsPanel& panel = *window->Panel();
        EXPECT_EQ(panel.VariantBox()->currentText().toStdString(), c.variant);
        EXPECT_EQ(panel.KrEdit()->Value(), c.kr);
        EXPECT_EQ(panel.ZelEdit()->Value(), c.zel);
        EXPECT_EQ(panel.GolEdit()->Value(), c.gol);
        EXPECT_EQ(panel.ChosenDrift(), c.drift);
        EXPECT_EQ(window->Picture()->width(), c.side);
    }
}

// Adding a row to the table without its widget, or a widget that starts elsewhere than its
// row, would leave the window and the tools apart from the first start.
TEST_F(StoredPanelMatchTest, EveryStoredControlHasAWidgetThatStartsAtItsRowsValue) {
    Build();
    StoredPanelControls controls(*window);
    for (const zuv::StoredControl& row : zuv::kStoredControls) {
        SCOPED_TRACE(std::string(row.name));
        ASSERT_NE(StoredPanelControls::WidgetOf(*window->Panel(), row.name), nullptr);
        const std::string name(row.name);
        switch (row.kind) {
            case zuv::StoredKind::kText:
            case zuv::StoredKind::kWholeNumber:
                EXPECT_EQ(controls.GetText(name), row.StartText());
                break;
            case zuv::StoredKind::kNumber:
                EXPECT_EQ(controls.GetNumber(name), row.number);
                break;
            case zuv::StoredKind::kTruth:
                EXPECT_EQ(controls.GetTruth(name), row.truth);
                break;
        }
    }
    EXPECT_THROW(controls.GetText("kr"), std::invalid_argument);  // a number row, not a text
    EXPECT_THROW(controls.GetTruth("nothing"), std::invalid_argument);
}

}  // namespace

}  // namespace zuv
