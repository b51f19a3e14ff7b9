#include "StoredPanel.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace zuv {
namespace {

StoredPanel ReadText(const std::string& text) {
    test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    test::WriteFile(path, text);
    return ReadStoredPanel(path);
}

TEST(StoredPanel, NoFileGivesTheStartUpValues) {
    test::TempDir dir;
    const StoredPanel panel = ReadStoredPanel(dir.File("absent.ini"));
    EXPECT_EQ(panel.variant, "1");
    EXPECT_EQ(panel.kr, 0);
    EXPECT_EQ(panel.zel, 1);
    EXPECT_EQ(panel.gol, 250);
    EXPECT_FALSE(panel.driftKr || panel.driftZel || panel.driftGol);
}

TEST(StoredPanel, ReadsTheProgramsKeys) {
    const StoredPanel panel = ReadText(
        "[TForm1]\r\nCvar_Text=\"3\"\r\nkr_Value=12.5\r\nzel_Value=-4\r\ngol_Value=1E3\r\ncizmz_Checked=true\r\n");
    EXPECT_EQ(panel.variant, "3");
    EXPECT_EQ(panel.kr, 12.5L);
    EXPECT_EQ(panel.zel, -4);
    EXPECT_EQ(panel.gol, 1000);
    EXPECT_TRUE(panel.driftZel);
    EXPECT_FALSE(panel.driftKr || panel.driftGol);
}

TEST(StoredPanel, AMultiplierIsWhatItsEditShows) {
    struct Case {
        const char* text;
        long double value;
    };
    const Case cases[] = {{"2.999", 3}, {"2.994", 2.99L}, {"-0.001", 0}, {"garbage", 0}, {"1e30", 1e30L}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(std::string("[TForm1]\nkr_Value=") + c.text + "\n").kr, c.value) << c.text;
    }
}

TEST(StoredPanel, TheDriftButtonsAreOneGroup) {
    struct Case {
        const char* lines;
        bool kr, zel, gol;
    };
    const Case cases[] = {
        {"cizmk_Checked=True\n", true, false, false},
        {"cizmk_Checked=True\ncizmg_Checked=True\n", true, false, false},  // cizmk is read after cizmg
        {"cizmg_Checked=True\ncizmz_Checked=True\n", false, true, false},
        {"cizmg_Checked=True\ncizmk_Checked=False\n", false, false, true},
        {"cizmk_Checked=maybe\n", false, false, false},
    };
    for (const Case& c : cases) {
        const StoredPanel panel = ReadText(std::string("[TForm1]\n") + c.lines);
        EXPECT_EQ(panel.driftKr, c.kr) << c.lines;
        EXPECT_EQ(panel.driftZel, c.zel) << c.lines;
        EXPECT_EQ(panel.driftGol, c.gol) << c.lines;
    }
}

TEST(StoredPanel, ADriftCheckedForAStoredZeroMakesItTen) {
    const StoredPanel panel = ReadText("[TForm1]\nkr_Value=0\ncizmk_Checked=True\n");
    EXPECT_EQ(panel.kr, 10);
}

TEST(StoredPanel, ANewerFormVersionThanTheProgramsIsStillRead) {
    EXPECT_EQ(ReadText("[TForm1]\nFormVersion=5\ngol_Value=9\n").gol, 9);
}

}  // namespace
}  // namespace zuv
