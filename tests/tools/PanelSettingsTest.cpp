#include "PanelSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace zuv {
namespace {

namespace fs = std::filesystem;

class PanelSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zuv-panel-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& text) const {
        const fs::path path = dir_ / "mirtolan.ini";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    fs::path dir_;
};

// The window's own start-up from such files (see the window's settings tests): the same values.
TEST_F(PanelSettingsTest, TakesWhatTheWindowTakes) {
    struct Case {
        const char* file;
        const char* variant;
        long double kr, zel, gol;
        std::int32_t side;
        DriftColour drift;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"", "1", 0, 1, 250, 600, DriftColour::kNone, 0},
        {"[TForm1]\nCvar_Text=3\ngol_Value=7\nEh_Text=650\n", "3", 0, 1, 7, 650, DriftColour::kNone, 0},
        // A radio chosen for a 0 multiplier makes it 10; the store restores cizmg, cizmk, cizmz
        // in that order, and the last one checked is the one chosen.
        {"[TForm1]\nkr_Value=0\ncizmk_Checked=True\n", "1", 10, 1, 250, 600, DriftColour::kKr, 0},
        {"[TForm1]\ngol_Value=0\ncizmg_Checked=True\ncizmk_Checked=True\n", "1", 10, 1, 10, 600,
         DriftColour::kKr, 0},
        {"[TForm1]\ncizmz_Checked=True\ncizmg_Checked=True\n", "1", 0, 1, 250, 600, DriftColour::kZel, 0},
        // The edits show two decimals and hold what they show.
        {"[TForm1]\nkr_Value=2.999\nzel_Value=-0.004\n", "1", 3, 0, 250, 600, DriftColour::kNone, 0},
        // Sizes beyond the window's bounds open at the bound.
        {"[TForm1]\nEh_Text=0\n", "1", 0, 1, 250, 1, DriftColour::kNone, 0},
        {"[TForm1]\nEh_Text=100000\n", "1", 0, 1, 250, 8192, DriftColour::kNone, 0},
        // What the window ignores is ignored, one warning each.
        {"[TForm1]\nkr_Value=abc\nEh_Text=abc\ncizmk_Checked=maybe\nzel_Value=5\n", "1", 0, 5, 250, 600,
         DriftColour::kNone, 3},
        // Another section, or an older store's version, is not the window's.
        {"[Other]\nkr_Value=5\n", "1", 0, 1, 250, 600, DriftColour::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const PanelSettings panel = PanelSettings::Read(Write(c.file));
        EXPECT_EQ(panel.variant, c.variant);
        EXPECT_EQ(panel.kr, c.kr);
        EXPECT_EQ(panel.zel, c.zel);
        EXPECT_EQ(panel.gol, c.gol);
        EXPECT_EQ(panel.side, c.side);
        EXPECT_EQ(panel.drift, c.drift);
        EXPECT_EQ(panel.warnings.size(), c.warnings);
    }
}

TEST_F(PanelSettingsTest, AWarningNamesTheFileTheKeyAndTheValue) {
    const std::string path = Write("[TForm1]\nkr_Value=abc\n");
    const PanelSettings panel = PanelSettings::Read(path);
    ASSERT_EQ(panel.warnings.size(), 1u);
    EXPECT_EQ(panel.warnings[0], path + ": kr_Value 'abc' ignored: not a value the window takes");
}

TEST_F(PanelSettingsTest, TheCommandLineOverridesTheFile) {
    PanelSettings panel;
    panel.variant = "4";
    panel.kr = 5;
    panel.side = 64;
    panel.drift = DriftColour::kGol;
    RenderOptions options;
    options.kr = 7;
    options.given.kr = true;
    options.width = 30;
    options.height = 20;
    options.given.size = true;
    panel.ApplyTo(options);
    EXPECT_EQ(options.kr, 7);
    EXPECT_EQ(options.width, 30);
    EXPECT_EQ(options.height, 20);
    EXPECT_EQ(options.variant, "4");
    EXPECT_EQ(options.drift, DriftColour::kGol);
}

TEST_F(PanelSettingsTest, AFileNamedButAbsentIsAnError) {
    EXPECT_THROW(PanelSettings::Read((dir_ / "none.ini").string()), std::runtime_error);
}

}  // namespace
}  // namespace zuv
