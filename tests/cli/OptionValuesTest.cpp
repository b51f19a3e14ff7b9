#include "OptionValues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "../settings/TempDir.h"
#include "StoredPanel.h"
#include "UsageError.h"
#include "ValueText.h"

namespace zuv {
namespace {

std::string Bad(std::string_view option, std::string_view value, std::string_view expected) {
    return std::string(option) + "=" + std::string(value) + ": " + std::string(expected);
}

constexpr OptionValues kValues(Bad);

// Both tools read a multiplier with this reader; the file's kr_Value must take the same texts,
// or one user's mirtolan.ini gives another picture in the window than on the command line.
TEST(OptionValues, AMultiplierTakesWhatTheSettingsFileTakes) {
    const struct {
        const char* text;
        std::optional<long double> value;
    } cases[] = {
        {"2.5", 2.5L},          {"-1e3", -1000.0L},        {"+16.", 16.0L},       {".5", 0.5L},
        {"1E-2", 0.01L},        {"0x10", std::nullopt},    {"nan", std::nullopt}, {"inf", std::nullopt},
        {"-INF", std::nullopt}, {"1e99999", std::nullopt}, {"1,5", std::nullopt}, {"e3", std::nullopt},
        {"1e", std::nullopt},   {"$10", std::nullopt},
    };
    // Blanks around a value belong to the file's lines, not to the number: the file drops them,
    // the command line refuses them (" 1" is a bad --kr), so they are left out here.
    test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<long double> read;
        try {
            read = kValues.Multiplier("-kr", c.text);
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("-kr=") + c.text + ": expected a real number");
        }
        EXPECT_EQ(read, c.value);

        std::ofstream(path) << "[TForm1]\nkr_Value=" << c.text << "\n";
        const StoredPanel stored = ReadStoredPanel(path);
        // The file's value shows in the edit at two decimals; these all show as they are.
        EXPECT_EQ(stored.kr, c.value.value_or(0));
        EXPECT_EQ(stored.warnings.empty(), c.value.has_value());
    }
}

// The window reads its file in the user's locale, so a German user's "2,5" is 2.5 there; the
// tools keep the "C" locale for themselves but read the file, and their options, as it does.
TEST(OptionValues, TheUsersDecimalSeparatorCountsAsInTheWindow) {
    const char* const previous = std::getenv("LC_ALL");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    if (ValueText::UserDecimalSeparator() != ",") {
        if (previous != nullptr)
            ::setenv("LC_ALL", saved.c_str(), 1);
        else
            ::unsetenv("LC_ALL");
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this system";
    }
    test::TempDir dir;
    const std::string path = dir.File("mirtolan.ini");
    std::ofstream(path) << "[TForm1]\nkr_Value=2,5\nzel_Value=3.25\n";
    const StoredPanel stored = ReadStoredPanel(path);
    const long double comma = kValues.Multiplier("-kr", "2,5");
    const long double point = kValues.Multiplier("-kr", "2.5");
    if (previous != nullptr)
        ::setenv("LC_ALL", saved.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
    EXPECT_EQ(stored.kr, 2.5L);
    EXPECT_EQ(stored.zel, 3.25L);  // "." is read in every locale
    EXPECT_TRUE(stored.warnings.empty());
    EXPECT_EQ(comma, 2.5L);
    EXPECT_EQ(point, 2.5L);
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), std::string("C"));  // the process's stays
}

TEST(OptionValues, AMultiplierThatCannotLoadIsNamedWithItsText) {
    EXPECT_NO_THROW(OptionValues::CheckLoads("--kr", "9.2e18", 9.2e18L));
    try {
        OptionValues::CheckLoads("--kr", "1e19", 1e19L);
        ADD_FAILURE() << "accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "--kr 1e19: Invalid floating point operation");
    }
}

TEST(OptionValues, BoundedWholeNumbersAndDrifts) {
    EXPECT_EQ(kValues.Bounded("n", "0", 0, 5), 0);
    EXPECT_EQ(kValues.Bounded("n", "0005", 0, 5), 5);
    EXPECT_EQ(kValues.Drift("d", "kr"), DriftColour::kKr);
    EXPECT_EQ(kValues.Drift("d", "zel"), DriftColour::kZel);
    EXPECT_EQ(kValues.Drift("d", "gol"), DriftColour::kGol);
    EXPECT_EQ(kValues.Drift("d", "none"), DriftColour::kNone);
    const char* const refusedWholes[] = {"", "6", "-1", "+1", " 1", "1 ", "0x1", "1.0", "99999999999999999999"};
    for (const char* text : refusedWholes) {
        SCOPED_TRACE(text);
        try {
            kValues.Bounded("n", text, 0, 5);
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("n=") + text + ": expected a whole number from 0 to 5");
        }
    }
    const char* const refusedDrifts[] = {"", "KR", "red", "kr "};
    for (const char* text : refusedDrifts) {
        SCOPED_TRACE(text);
        EXPECT_THROW(kValues.Drift("d", text), UsageError);
    }
}

}  // namespace
}  // namespace zuv
