/*
 * Runs argument lists through RenderOptions::Parse and checks either the options that come out or
 * the one-line UsageError. Accepted lists are compared field by field with default options changed
 * by a small function in the same table row, so a field the row does not mention must keep its
 * default. The defaults themselves are pinned to literal values in a test of their own. Another
 * test merges a stored panel into parsed options and shows that what the command line gave stays.
 */
#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UsageError.h"

namespace zuv {
namespace {

using Args = std::vector<std::string>;

// The checks are non-fatal, so one run shows all the fields that differ. The given flags are left
// out: the expected side is built by plain assignment, which does not set them. A new option needs
// its own line here to be covered.
void ExpectSame(const RenderOptions& actual, const RenderOptions& expected) {
    EXPECT_EQ(actual.command, expected.command);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.kr, expected.kr);
    EXPECT_EQ(actual.zel, expected.zel);
    EXPECT_EQ(actual.gol, expected.gol);
    EXPECT_EQ(actual.variant, expected.variant);
    EXPECT_EQ(actual.drift, expected.drift);
    EXPECT_EQ(actual.count, expected.count);
    EXPECT_EQ(actual.output, expected.output);
    EXPECT_EQ(actual.threads, expected.threads);
    EXPECT_EQ(actual.stats, expected.stats);
}

struct ParseCase {
    Args args;
    void (*expect)(RenderOptions&);  // turns the defaults into what the arguments ask for
};

// Besides plain use, the rows cover values attached with = or given as the next argument, both
// ends of the accepted ranges, and options placed before the command.
TEST(RenderOptionsTest, ReadsEveryOption) {
    const ParseCase cases[] = {
        {{"still"}, [](RenderOptions& o) { o.command = RenderCommand::kStill; }},
        {{"frames"}, [](RenderOptions& o) { o.command = RenderCommand::kFrames; }},
        {{"still", "--size", "7x5"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kStill;
             o.width = 7;
             o.height = 5;
         }},
        {{"still", "--size=16384X1"},
         [](RenderOptions& o) {
             // 16384 and 1 are the largest and smallest sides accepted, and a capital X separates
             // them as well as a small one.
             o.command = RenderCommand::kStill;
             o.width = 16384;
             o.height = 1;
         }},
        // Real values as the settings file writes them, exponent and sign included; negative
        // values are taken as values, not as options.
        {{"still", "--kr", "2.99", "--zel", "-2.99", "--gol", "1e3"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kStill;
             // The comparison is exact, so the L suffix matters: where long double is wider than
             // double, a plain 2.99 would be a slightly different number.
             o.kr = 2.99L;
             o.zel = -2.99L;
             o.gol = 1000.0L;
         }},
        {{"still", "--kr=+16.", "--zel", "-5", "--gol", "9.2e18"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kStill;
             o.kr = 16.0L;
             o.zel = -5.0L;
             // Just below 2 to the 63rd, 9223372036854775808, which the error table shows to be
             // refused.
             o.gol = 9.2e18L;
         }},
        {{"frames", "--variant", "", "--count", "3", "-o", "f-%02d.ppm"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kFrames;
             // An empty variant is a value of its own and does not fall back to the default "1".
             // The row with " 1" likewise shows that spaces are not trimmed.
             o.variant = "";
             o.count = 3;
             o.output = "f-%02d.ppm";
         }},
        {{"--threads", "4", "frames", "--stats", "--variant", " 1", "--count", "1000000"},
         [](RenderOptions& o) {
             // The options come before the command here, so the command is found as the first
             // argument that is neither an option nor an option's value.
             o.command = RenderCommand::kFrames;
             o.threads = 4;
             o.stats = true;
             o.variant = " 1";
             o.count = 1000000;
         }},
        {{"still", "-o", "OUT.PNG", "-o", "later.ppm", "--threads", "0"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kStill;
             o.output = "later.ppm";  // the last one given wins
         }},
        {{"frames", "-o", "100%%-%d.PNG"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kFrames;
             // The output keeps the pattern as typed, with %% still doubled; turning it into a
             // name is left to a later step.
             o.output = "100%%-%d.PNG";
         }},
        // A drift chosen for a multiplier of 0 makes it 10, as the panel's radio does.
        {{"frames", "--drift", "kr"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kFrames;
             o.drift = DriftColour::kKr;
             // The default kr is 0, so naming it as the drift is enough to raise it to 10.
             o.kr = 10;
         }},
        {{"frames", "--kr", "0", "--zel", "0", "--drift=zel"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kFrames;
             o.drift = DriftColour::kZel;
             // The multiplier that drifts is the one raised: kr stays at 0, while zel becomes 10
             // even though 0 was given for it explicitly.
             o.kr = 0;
             o.zel = 10;
         }},
        {{"frames", "--drift", "gol", "--gol", "-0.5"},
         [](RenderOptions& o) {
             o.command = RenderCommand::kFrames;
             o.drift = DriftColour::kGol;
             // The rule looks for exactly 0; a small or negative multiplier is kept as given.
             o.gol = -0.5L;
         }},
        // --help and --version end the reading: what follows them is not looked at.
        {{"--help", "--size", "0x0"}, [](RenderOptions& o) { o.command = RenderCommand::kHelp; }},
        {{"still", "--version", "bogus"}, [](RenderOptions& o) { o.command = RenderCommand::kVersion; }},
        {{"frames", "--count", "2", "--help"},
         [](RenderOptions& o) {
             // The count read before --help stays in the result, while the command already read is
             // replaced.
             o.command = RenderCommand::kHelp;
             o.count = 2;
         }},
    };
    for (const ParseCase& c : cases) {
        std::string trace;
        // Brackets keep empty arguments and leading spaces visible in a failure message.
        for (const std::string& a : c.args) trace += "[" + a + "] ";
        SCOPED_TRACE(trace);
        RenderOptions expected;
        c.expect(expected);
        // An exception leaving the test body would end the whole test at the first refused row;
        // caught here, it fails that row and the loop goes on.
        try {
            ExpectSame(RenderOptions::Parse(c.args), expected);
        } catch (const UsageError& error) {
            ADD_FAILURE() << "refused: " << error.what();
        }
    }
}

// Literal numbers are needed here because the table above builds its expected options from the
// same defaults, and would follow a changed default without failing.
TEST(RenderOptionsTest, DefaultsAreTheFormsValues) {
    const RenderOptions o = RenderOptions::Parse({"frames"});
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 600);
    EXPECT_EQ(o.kr, 0.0L);
    EXPECT_EQ(o.zel, 1.0L);
    EXPECT_EQ(o.gol, 250.0L);
    EXPECT_EQ(o.variant, "1");
    EXPECT_EQ(o.count, 1);
    EXPECT_EQ(o.output, "");
    EXPECT_EQ(o.threads, 0u);
    EXPECT_FALSE(o.stats);
}

TEST(RenderOptionsTest, TheCommandLineOverridesTheSettingsFile) {
    StoredPanel panel;
    panel.variant = "4";
    panel.kr = 5;
    panel.side = 64;
    panel.drift = DriftColour::kGol;
    RenderOptions options = RenderOptions::Parse({"still", "--kr", "7", "--size", "30x20"});
    // Parse has to come first, since it notes which options were given. The given kr stays 7
    // instead of the panel's 5, and --size keeps both sides, 30 and 20, from being replaced by the
    // panel's single side of 64.
    options.TakeUnsetFrom(panel);
    EXPECT_EQ(options.kr, 7);
    EXPECT_EQ(options.width, 30);
    EXPECT_EQ(options.height, 20);
    // The panel's variant is taken even for a still, although --variant typed with still is
    // refused as being for frames only.
    EXPECT_EQ(options.variant, "4");
    EXPECT_EQ(options.drift, DriftColour::kGol);
}

struct ErrorCase {
    Args args;
    const char* error;
};

// The messages are compared whole, so rewording one in the parser means changing its row here. No
// arguments at all and an empty first argument are different errors: a missing command and an
// unknown one.
TEST(RenderOptionsTest, RefusesWithOneLineNamingTheArgument) {
    // Several rows sit just past a limit or overflow it. A twenty-digit width is reported as too
    // large, not as malformed, while a twenty-digit count gets the same range message as 0. For
    // multipliers, text that is not a usable number, such as nan or 1e99999, is told apart from a
    // number that reads well but is out of range, such as 1e30. In the last two rows --gol comes
    // first yet --kr or --zel is named, so the range check waits until the arguments have been
    // read.
    const ErrorCase cases[] = {
        {{}, "missing command: expected still or frames (see --help)"},
        {{"--size", "7x5"}, "missing command: expected still or frames (see --help)"},
        {{"draw"}, "unknown command 'draw': expected still or frames"},
        {{"Still"}, "unknown command 'Still': expected still or frames"},
        {{""}, "unknown command '': expected still or frames"},
        {{"still", "frames"}, "unexpected argument 'frames'"},
        {{"still", "--colour", "1"}, "unknown option '--colour'"},
        {{"still", "-s"}, "unknown option '-s'"},
        {{"still", "-"}, "unknown option '-'"},
        {{"still", "--size"}, "missing value for --size"},
        {{"frames", "-o"}, "missing value for -o"},
        {{"still", "--stats=1"}, "option '--stats' takes no value"},
        {{"still", "--count", "2"}, "option '--count' is for frames only"},
        {{"still", "--variant", "3"}, "option '--variant' is for frames only"},
        {{"still", "--size", "0x5"}, "bad --size '0x5': expected WxH with positive numbers"},
        {{"still", "--size", "5x0"}, "bad --size '5x0': expected WxH with positive numbers"},
        {{"still", "--size", "-5x5"}, "bad --size '-5x5': expected WxH with positive numbers"},
        {{"still", "--size", "+5x5"}, "bad --size '+5x5': expected WxH with positive numbers"},
        {{"still", "--size", "5"}, "bad --size '5': expected WxH with positive numbers"},
        {{"still", "--size", "5x"}, "bad --size '5x': expected WxH with positive numbers"},
        {{"still", "--size", "5x5x5"}, "bad --size '5x5x5': expected WxH with positive numbers"},
        {{"still", "--size", " 5x5"}, "bad --size ' 5x5': expected WxH with positive numbers"},
        {{"still", "--size", "5.5x5"}, "bad --size '5.5x5': expected WxH with positive numbers"},
        {{"still", "--size", "16385x1"}, "bad --size '16385x1': at most 16384 pixels a side"},
        {{"still", "--size", "1x1000000"}, "bad --size '1x1000000': at most 16384 pixels a side"},
        {{"still", "--size", "99999999999999999999x1"},
         "bad --size '99999999999999999999x1': at most 16384 pixels a side"},
        {{"still", "--kr", "abc"}, "bad --kr 'abc': expected a real number"},
        {{"still", "--zel", ""}, "bad --zel '': expected a real number"},
        {{"still", "--gol", "1,5"}, "bad --gol '1,5': expected a real number"},
        {{"still", "--gol", " 1"}, "bad --gol ' 1': expected a real number"},
        {{"still", "--gol", "1 "}, "bad --gol '1 ': expected a real number"},
        {{"still", "--kr", "1e30"}, "--kr 1e30: Invalid floating point operation"},
        // The settings file's number text: no NaN, infinity, hexadecimal or value past long double.
        {{"still", "--zel", "nan"}, "bad --zel 'nan': expected a real number"},
        {{"frames", "--gol", "-inf"}, "bad --gol '-inf': expected a real number"},
        {{"still", "--gol", "1e99999"}, "bad --gol '1e99999': expected a real number"},
        {{"still", "--kr", "0x10"}, "bad --kr '0x10': expected a real number"},
        {{"still", "--kr=+0x10"}, "bad --kr '+0x10': expected a real number"},
        {{"still", "--kr", "9223372036854775808"}, "--kr 9223372036854775808: Invalid floating point operation"},
        {{"frames", "--count", "0"}, "bad --count '0': expected a whole number from 1 to 1000000"},
        {{"frames", "--count", "1000001"}, "bad --count '1000001': expected a whole number from 1 to 1000000"},
        {{"frames", "--count", "-1"}, "bad --count '-1': expected a whole number from 1 to 1000000"},
        {{"frames", "--count", "2.0"}, "bad --count '2.0': expected a whole number from 1 to 1000000"},
        {{"frames", "--count", "99999999999999999999"},
         "bad --count '99999999999999999999': expected a whole number from 1 to 1000000"},
        {{"still", "--threads", "257"}, "bad --threads '257': expected a whole number from 0 to 256"},
        {{"still", "--threads", "x"}, "bad --threads 'x': expected a whole number from 0 to 256"},
        {{"still", "-o", ""}, "bad -o '': empty file name"},
        {{"still", "-o", "a.jpg"}, "bad -o 'a.jpg': expected a name ending in .png, .ppm, .mp4, .mkv or .webm, or -"},
        {{"still", "-o", "png"}, "bad -o 'png': expected a name ending in .png, .ppm, .mp4, .mkv or .webm, or -"},
        {{"frames", "-o", "f.png"}, "bad -o 'f.png': no frame number field such as %04d"},
        {{"frames", "-o", "f-%d-%d.png"}, "bad -o 'f-%d-%d.png': more than one frame number field"},
        {{"frames", "-o", "f-%s.png"}, "bad -o 'f-%s.png': unsupported field '%s': use %d, %Nd or %0Nd"},
        {{"frames", "-o", "f.%d"}, "bad -o 'f.%d': expected a name ending in .png, .ppm, .mp4, .mkv or .webm, or -"},
        // The first bad multiplier in the still picture's loading order is the one named.
        {{"still", "--gol", "1e30", "--kr", "1e20"}, "--kr 1e20: Invalid floating point operation"},
        {{"still", "--gol", "1e30", "--zel", "-1e19"}, "--zel -1e19: Invalid floating point operation"},
    };
    for (const ErrorCase& c : cases) {
        std::string trace;
        for (const std::string& a : c.args) trace += "[" + a + "] ";
        SCOPED_TRACE(trace);
        try {
            static_cast<void>(RenderOptions::Parse(c.args));
            // Reached when Parse returns normally; the loop still goes on to the next row.
            ADD_FAILURE() << "accepted";
        } catch (const UsageError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message, c.error);
            // Holds the one-line rule apart from the table, so a row whose expected text itself
            // contained a line break would still fail.
            EXPECT_EQ(message.find('\n'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace zuv
