/*
 * Pins down how SaverOptions turns a command line into settings, and which texts it refuses. Most
 * tests pass a list of arguments to Parse and read the fields of the result, or catch the
 * UsageError it throws. Window ids are also tried directly through ParseWindowId, which reports a
 * refusal as an empty optional instead of throwing. No test shares state with another.
 */
#include "SaverOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UsageError.h"

namespace zuv {
namespace {

using Target = SaverOptions::Target;
using Drift = DriftColour;

TEST(SaverOptions, DefaultsAreTheProgramsTickAndNoPictureOption) {
    const SaverOptions options = SaverOptions::Parse({});
    EXPECT_EQ(options.target, Target::kDefault);
    EXPECT_EQ(options.delay, 10000);
    EXPECT_FALSE(options.fps || options.noShm || options.frames || options.variant || options.kr || options.zel ||
                 options.gol || options.drift);
}

TEST(SaverOptions, OneDashOrTwoAsTheHacksTakeThem) {
    // Both dash styles are mixed in one line. The value -5.5 starts with a dash itself, so the
    // word after -kr has to be taken as its value and not looked up as an option.
    const SaverOptions options =
        SaverOptions::Parse({"--window-id", "0x2a", "-delay", "20000", "--fps", "-variant", "3", "-kr", "-5.5", "--zel",
                             "7", "-gol", "1e3", "-drift", "zel", "-frames", "4", "-no-shm"});
    EXPECT_EQ(options.target, Target::kWindowId);
    EXPECT_EQ(options.windowId, 42u);
    EXPECT_EQ(options.delay, 20000);
    EXPECT_TRUE(options.fps);
    EXPECT_TRUE(options.noShm);
    EXPECT_EQ(options.frames, 4);
    EXPECT_EQ(options.variant, "3");
    EXPECT_EQ(options.kr, -5.5L);
    EXPECT_EQ(options.zel, 7.0L);
    EXPECT_EQ(options.gol, 1000.0L);
    EXPECT_EQ(options.drift, Drift::kZel);
}

TEST(SaverOptions, WindowIds) {
    struct Case {
        const char* text;
        std::optional<std::uint32_t> id;
    };
    // The ids run from 1 to 4294967295, the largest 32-bit number. 4294967296 is one more and must
    // be refused, not wrapped round to 0. The whole text has to be the number, so a leading blank,
    // a sign or a trailing letter is refused as well.
    const Case cases[] = {{"123", 123u},
                          {"0x1A", 26u},
                          {"0XffFFffFF", 0xffffffffu},
                          {"4294967295", 0xffffffffu},
                          {"4294967296", std::nullopt},
                          {"0", std::nullopt},
                          {"0x", std::nullopt},
                          {"-1", std::nullopt},
                          {"12a", std::nullopt},
                          {"", std::nullopt},
                          {" 1", std::nullopt},
                          {"0x100000000", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(SaverOptions::ParseWindowId(c.text), c.id) << c.text;
}

TEST(SaverOptions, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The messages are compared in full, so a change of wording or of a limit in the parser has to
    // be repeated here. The delays -1 and 10000001 lie just outside the range. The long -frames
    // value does not fit a signed 64-bit integer, yet must give the same message as any other
    // number out of range.
    const Case cases[] = {
        {{"-bogus"}, "unknown option '-bogus' (see --help)"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"-delay"}, "missing value for -delay"},
        {{"-delay", "-1"}, "bad value '-1' for -delay: expected a whole number from 0 to 10000000"},
        {{"-delay", "10000001"}, "bad value '10000001' for -delay: expected a whole number from 0 to 10000000"},
        {{"-frames", "0"}, "bad value '0' for -frames: expected a whole number from 1 to 1099511627776"},
        {{"-window-id", "zz"}, "bad value 'zz' for -window-id: expected a window id, decimal or 0x hexadecimal"},
        {{"-kr", "1,5"}, "bad value '1,5' for -kr: expected a real number"},
        {{"-gol", "nan"}, "bad value 'nan' for -gol: expected a real number"},
        // The settings file's number text, as zuv-render's --kr and the file's kr_Value.
        {{"-kr", "0x10"}, "bad value '0x10' for -kr: expected a real number"},
        {{"-zel", "1e99999"}, "bad value '1e99999' for -zel: expected a real number"},
        {{"-frames", "9999999999999999999"},
         "bad value '9999999999999999999' for -frames: expected a whole number from 1 to 1099511627776"},
        {{"-drift", "red"}, "bad value 'red' for -drift: expected kr, zel, gol or none"},
    };
    for (const Case& c : cases) {
        try {
            SaverOptions::Parse(c.args);
            // Reached only when Parse did not throw. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const UsageError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(SaverOptions, AMultiplierBeyondSixtyFourBitsIsRefusedAtOnce) {
    // 1e30 is a well-formed number but far above 2^64, about 1.8e19, so it is its size that must
    // be refused. Only the exception's type is checked, not its text.
    EXPECT_THROW(SaverOptions::Parse({"-zel", "1e30"}), UsageError);
}

TEST(SaverOptions, WindowIdWinsOverRootAndWindowTheLastOfWhichCounts) {
    struct Case {
        std::vector<std::string> args;
        Target target;
    };
    // -window-id stands both before and after the other options, so a parser that simply let the
    // last one win would fail the second and third cases. The last two swap -root and -window to
    // show that between them order does decide.
    const Case cases[] = {{{"-root", "-window-id", "5"}, Target::kWindowId},
                          {{"-window-id", "5", "-root"}, Target::kWindowId},
                          {{"-window-id", "5", "-window"}, Target::kWindowId},
                          {{"-root", "-window"}, Target::kOwnWindow},
                          {{"-window", "-root"}, Target::kRoot}};
    for (const Case& c : cases) EXPECT_EQ(SaverOptions::Parse(c.args).target, c.target) << c.args.back();
}

}  // namespace
}  // namespace zuv
