#include "StoredPanel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

#include "TempDir.h"

namespace zuv {
namespace {

using Drift = DriftColour;

StoredPanel ReadText(const std::string& text) {
    test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    test::WriteFile(path, text);
    return ReadStoredPanel(path);
}

TEST(StoredPanel, NoFileGivesTheStartUpValues) {
    test::TempDir dir;
    for (const std::string& path : {dir.File("absent.ini"), std::string()}) {
        const StoredPanel panel = ReadStoredPanel(path);
        EXPECT_EQ(panel.variant, "1");
        EXPECT_EQ(panel.kr, 0);
        EXPECT_EQ(panel.zel, 1);
        EXPECT_EQ(panel.gol, 250);
        EXPECT_EQ(panel.side, 600);
        EXPECT_EQ(panel.drift, Drift::kNone);
        EXPECT_FALSE(panel.found);
        EXPECT_EQ(panel.readError, "");
        EXPECT_TRUE(panel.warnings.empty());
    }
}

TEST(StoredPanel, ReadsTheProgramsKeys) {
    const StoredPanel panel = ReadText(
        "[TForm1]\r\nCvar_Text=\"3\"\r\nkr_Value=12.5\r\nzel_Value=-4\r\ngol_Value=1E3\r\ncizmz_Checked=true\r\n"
        "Eh_Text= 650 \r\n");
    EXPECT_TRUE(panel.found);
    EXPECT_EQ(panel.variant, "3");
    EXPECT_EQ(panel.kr, 12.5L);
    EXPECT_EQ(panel.zel, -4);
    EXPECT_EQ(panel.gol, 1000);
    EXPECT_EQ(panel.side, 650);
    EXPECT_EQ(panel.drift, Drift::kZel);
    EXPECT_TRUE(panel.warnings.empty());
}

// The window's own start-up from such files (see the window's settings tests): the same values,
// and one warning for each value it would not take.
TEST(StoredPanel, TakesWhatTheWindowTakes) {
    struct Case {
        const char* lines;
        long double kr, zel, gol;
        std::int32_t side;
        Drift drift;
        std::size_t warnings;
    };
    const Case cases[] = {
        {"gol_Value=7\nEh_Text=650\n", 0, 1, 7, 650, Drift::kNone, 0},
        // The drift buttons are one group, restored cizmg, cizmk, cizmz: the last True wins, a
        // False unchecks nothing, and the one chosen for a 0 multiplier makes it 10.
        {"cizmk_Checked=True\n", 10, 1, 250, 600, Drift::kKr, 0},
        {"gol_Value=0\ncizmg_Checked=True\ncizmk_Checked=True\n", 10, 1, 10, 600, Drift::kKr, 0},
        {"cizmg_Checked=True\ncizmz_Checked=True\n", 0, 1, 250, 600, Drift::kZel, 0},
        {"cizmg_Checked=True\ncizmk_Checked=False\n", 0, 1, 250, 600, Drift::kGol, 0},
        {"kr_Value=5\ncizmk_Checked=True\n", 5, 1, 250, 600, Drift::kKr, 0},
        // Sizes beyond the window's bounds open at the bound.
        {"Eh_Text=0\n", 0, 1, 250, 449, Drift::kNone, 0},
        {"Eh_Text=-20\n", 0, 1, 250, 449, Drift::kNone, 0},
        {"Eh_Text=200\n", 0, 1, 250, 449, Drift::kNone, 0},
        {"Eh_Text=100000\n", 0, 1, 250, 8192, Drift::kNone, 0},
        // What the window ignores is ignored, one warning each; "Cves" is the window's alone.
        {"kr_Value=abc\nEh_Text=abc\ncizmk_Checked=maybe\nzel_Value=5\nCves_Checked=True\n", 0, 5, 250, 600,
         Drift::kNone, 3},
        {"Eh_Text=6.5\n", 0, 1, 250, 600, Drift::kNone, 1},
        // A newer store's version is still read.
        {"FormVersion=5\ngol_Value=9\n", 0, 1, 9, 600, Drift::kNone, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const StoredPanel panel = ReadText(std::string("[TForm1]\n") + c.lines);
        EXPECT_EQ(panel.kr, c.kr);
        EXPECT_EQ(panel.zel, c.zel);
        EXPECT_EQ(panel.gol, c.gol);
        EXPECT_EQ(panel.side, c.side);
        EXPECT_EQ(panel.drift, c.drift);
        EXPECT_EQ(panel.warnings.size(), c.warnings);
    }
}

TEST(StoredPanel, AnotherSectionIsNotTheWindows) {
    const StoredPanel panel = ReadText("[Other]\nkr_Value=5\n");
    EXPECT_EQ(panel.kr, 0);
    EXPECT_TRUE(panel.warnings.empty());
}

TEST(StoredPanel, AWarningNamesTheFileTheKeyAndTheValue) {
    test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    test::WriteFile(path, "[TForm1]\nkr_Value=abc\nEh_Text=big\n");
    const StoredPanel panel = ReadStoredPanel(path);
    ASSERT_EQ(panel.warnings.size(), 2u);
    EXPECT_EQ(panel.warnings[0], path + ": kr_Value 'abc' ignored: not a value the window takes");
    EXPECT_EQ(panel.warnings[1], path + ": Eh_Text 'big' ignored: not a whole number");
}

TEST(StoredPanel, AFileThatCannotBeReadGivesTheStartUpValuesAndSaysWhy) {
    test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);  // a folder of that name: exists, reads as nothing
    const StoredPanel panel = ReadStoredPanel(path);
    EXPECT_NE(panel.readError.find(path), std::string::npos) << panel.readError;
    EXPECT_EQ(panel.gol, 250);
}

TEST(StoredPanel, AMultiplierIsWhatItsEditShows) {
    struct Case {
        const char* text;
        long double value;
    };
    const Case cases[] = {
        {"2.999", 3},
        {"2.994", 2.99L},
        {"-0.001", 0},
        {"garbage", 0},
        {"1e30", 1e30L},
        // Too long for the edit's fixed notation: shown in exponent notation, still rounded.
        {"123456789012345678.125", 123456789012345678.12L},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadText(std::string("[TForm1]\nkr_Value=") + c.text + "\n").kr, c.value) << c.text;
    }
    EXPECT_FALSE(std::signbit(ShownMultiplier(-0.004L)));
    EXPECT_EQ(ShownMultiplier(std::numeric_limits<long double>::quiet_NaN()), 0);
    EXPECT_EQ(ShownMultiplier(-std::numeric_limits<long double>::infinity()),
              -std::numeric_limits<long double>::infinity());
}

TEST(StoredPanel, AnEditTakesANumberOrTheStartOfOne) {
    struct Case {
        const char* text;
        const char* separator;
        bool typable;
    };
    const std::string longest(kMultiplierTextLength, '9');
    const std::string longestWithPoint = std::string(kMultiplierTextLength - 2, '9') + ".5";
    const std::string tooLong = longest + "9";
    const Case cases[] = {
        {"", ".", true},
        {"-", ".", true},
        {"+12.", ".", true},
        {"12.34", ".", true},
        {"12.345", ".", false},  // a third decimal
        {"1.5e", ".", true},
        {"1e-", ".", true},
        {"1E+30", ".", true},
        {"1e3.5", ".", false},
        {"1.5", ",", false},  // the point of another locale
        {"1,5", ",", true},
        {"1\u066B5", "\u066B", true},  // a separator of several bytes counts as one character
        {"1..5", ".", false},
        {"--1", ".", false},
        {" 1", ".", false},
        {"0x10", ".", false},
        {"inf", ".", false},
        {longest.c_str(), ".", true},
        {longestWithPoint.c_str(), ".", true},
        {tooLong.c_str(), ".", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTypableMultiplier(c.text, c.separator), c.typable) << c.text << " with " << c.separator;
    }
}

}  // namespace
}  // namespace zuv
