// The front ends without the window read the settings file with StoredPanel: it must end where
// the real window ends for the same file.
#include <QComboBox>
#include <QRadioButton>

#include "CalcEdit.h"
#include "StoredPanel.h"
#include "WindowFixture.h"

namespace {

using StoredPanelMatchTest = WindowFixture;

zuv::DriftColour ChosenDrift(const SettingsPanel& panel) {
    if (panel.DriftKrRadio()->isChecked()) return zuv::DriftColour::kKr;
    if (panel.DriftZelRadio()->isChecked()) return zuv::DriftColour::kZel;
    if (panel.DriftGolRadio()->isChecked()) return zuv::DriftColour::kGol;
    return zuv::DriftColour::kNone;
}

TEST_F(StoredPanelMatchTest, TheReaderEndsWhereTheWindowEnds) {
    const char* const files[] = {
        "[TForm1]\nCvar_Text=3\nkr_Value=2.999\nzel_Value=123456789012345678.125\ngol_Value=0\n"
        "cizmg_Checked=True\ncizmk_Checked=maybe\nEh_Text=650\n",
        "[TForm1]\nkr_Value=-0.004\nzel_Value=0\ncizmk_Checked=True\ncizmz_Checked=True\nEh_Text=-40\n",
        "[TForm1]\nkr_Value=abc\ngol_Value=1e30\ncizmz_Checked=False\nEh_Text=abc\n",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        Build(file);
        const zuv::StoredPanel stored = zuv::ReadStoredPanel(Path());
        const SettingsPanel& panel = *window->Panel();
        EXPECT_EQ(stored.variant, panel.VariantBox()->currentText().toStdString());
        EXPECT_EQ(stored.kr, panel.KrEdit()->Value());
        EXPECT_EQ(stored.zel, panel.ZelEdit()->Value());
        EXPECT_EQ(stored.gol, panel.GolEdit()->Value());
        EXPECT_EQ(stored.drift, ChosenDrift(panel));
        EXPECT_EQ(stored.side, window->Picture()->width());
    }
}

}  // namespace
