/*
 * Checks how SaverPicture::Resolve merges the command line's options with the stored panel into
 * one picture. Options come either from Parse or from fields set by hand, and the stored values
 * are filled in directly, so no settings file is read. A last test covers the path given by
 * -settings.
 */
#include "SaverPicture.h"

#include <gtest/gtest.h>

namespace zuv {
namespace {

using Drift = DriftColour;

TEST(SaverPicture, TheCommandLineWinsOverTheFileOptionByOption) {
    StoredPanel stored;
    stored.variant = "4";
    stored.kr = 3;
    stored.zel = 5;
    stored.gol = 7;
    stored.drift = Drift::kGol;
    const SaverPicture picture = SaverPicture::Resolve(SaverOptions::Parse({"-zel", "50", "-variant", "2"}), stored);
    EXPECT_EQ(picture.variant, "2");
    EXPECT_EQ(picture.panel.kr, 3);
    EXPECT_EQ(picture.panel.zel, 50);
    // The drift is on gol here, but its multiplier is 7 and not zero, so it stays as stored.
    EXPECT_EQ(picture.panel.gol, 7);
    EXPECT_EQ(picture.drift, Drift::kGol);
}

TEST(SaverPicture, ADriftChosenForAZeroMultiplierMakesItTen) {
    struct Case {
        Drift drift;
        long double kr, zel, gol;
    };
    const Case cases[] = {
        {Drift::kNone, 0, 0, 0}, {Drift::kKr, 10, 0, 0}, {Drift::kZel, 0, 10, 0}, {Drift::kGol, 0, 0, 10}};
    for (const Case& c : cases) {
        SaverOptions options;
        // All three start at zero, so with kKr only kr becomes 10, and with kNone nothing changes.
        options.kr = options.zel = options.gol = 0;
        options.drift = c.drift;
        const SaverPicture picture = SaverPicture::Resolve(options, StoredPanel{});
        EXPECT_EQ(picture.panel.kr, c.kr);
        EXPECT_EQ(picture.panel.zel, c.zel);
        EXPECT_EQ(picture.panel.gol, c.gol);
    }
}

TEST(SaverPicture, NoDriftOnTheCommandLineOverridesTheFilesDrift) {
    StoredPanel stored;
    stored.drift = Drift::kKr;
    SaverOptions options;
    // kNone is a choice in its own right: taken as unset, it would let the stored kKr through.
    options.drift = Drift::kNone;
    EXPECT_EQ(SaverPicture::Resolve(options, stored).drift, Drift::kNone);
}

TEST(SaverPicture, TheSettingsOptionNamesTheFile) {
    EXPECT_EQ(SaverPicture::SettingsFile(SaverOptions::Parse({"-settings", "/some/where.ini"})), "/some/where.ini");
}

}  // namespace
}  // namespace zuv
