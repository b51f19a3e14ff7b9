/*
 * Runs the real program with given arguments and environment, and checks how it ends or that it
 * stays open. Each case takes a new RealProgram, asserts that it was copied, and changes its
 * environment before launching it. Cases that must end use Run and compare the status and both
 * output streams; cases that must stay open use Start and then question the running program. The
 * usage tests take DISPLAY away to show that arguments are judged before a display is needed,
 * while the window test needs a working X server.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <string>
#include <vector>

#include "CommandLine.h"
#include "DisplayCheck.h"
#include "RealProgram.h"

namespace zuv {

namespace {

// One command line and what must come of it. An empty out means that nothing may be printed there,
// not that anything will do.
struct Case {
    QStringList arguments;
    int status;
    std::string out;  // its start
    std::string err;  // exactly
};

// Without any display: none of these may need one.
TEST(CommandLine, OwnOptionsAndUsageErrorsNeedNoDisplay) {
    // Status 0 is for help and version, 2 for a usage error. In the "-style fusion --help" case
    // fusion is taken as the value of -style, not as a stray argument. A lone "-" counts as an
    // argument, not an option. Control characters come back as visible escapes, so the terminal
    // never receives the raw bytes.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Usage: zuv [Qt options]\n", ""},
        {{"-h"}, 0, "Usage: zuv [Qt options]\n", ""},
        {{"-style", "fusion", "--help"}, 0, "Usage: zuv [Qt options]\n", ""},
        {{"--version"}, 0, "zuv 0.1.0\n", ""},
        {{"--bogus"}, 2, "", "zuv: unknown option '--bogus' (see zuv --help)\n"},
        {{"-sync"}, 2, "", "zuv: unknown option '-sync' (see zuv --help)\n"},  // Qt ignores it too
        {{"-platform=xcb"}, 2, "", "zuv: unknown option '-platform=xcb' (see zuv --help)\n"},
        {{"picture.png"}, 2, "", "zuv: unexpected argument 'picture.png' (see zuv --help)\n"},
        {{"-"}, 2, "", "zuv: unexpected argument '-' (see zuv --help)\n"},
        {{"a\x1b]0;title\x07.png"}, 2, "", "zuv: unexpected argument 'a\\x1b]0;title\\x07.png' (see zuv --help)\n"},
        {{"-display"}, 2, "", "zuv: option '-display' needs a value (see zuv --help)\n"},
        {{"--help", "--bogus"}, 0, "Usage: zuv [Qt options]\n", ""},  // the first word decides
        {{"--bogus", "--help"}, 2, "", "zuv: unknown option '--bogus' (see zuv --help)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        RealProgram program;
        // A failed ASSERT leaves the whole test, so the remaining cases are not run either.
        ASSERT_TRUE(program.Copied());
        program.Environment().remove("DISPLAY");
        const ProgramResult result = program.Run(c.arguments);
        EXPECT_EQ(result.status, c.status);
        // Only the start is compared, because the help text goes on after its usage line.
        EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
        // An empty start matches any output, so silence needs a check of its own.
        if (c.out.empty()) {
            EXPECT_EQ(result.out, "");
        }
        EXPECT_EQ(result.err, c.err);
    }
}

TEST(CommandLine, NoDisplayIsOneLineAndStatusOne) {
    struct DisplayCase {
        const char* display;         // nullptr: unset
        const char* waylandDisplay;  // nullptr: unset
        QStringList arguments;
        std::string err;
    };
    const std::string what = " (DISPLAY names the X server to show the window on, e.g. :0)\n";
    // An empty DISPLAY counts as unset, and WAYLAND_DISPLAY does not stand in for it. The cases
    // with :97 and :98 rely on no X server running under those numbers. The line break in ":9\n8"
    // is shown escaped, which keeps the message on one line.
    const std::vector<DisplayCase> cases = {
        {nullptr, nullptr, {}, "zuv: no display to open the window on: DISPLAY is not set" + what},
        {"", "", {}, "zuv: no display to open the window on: DISPLAY is not set" + what},
        {":97", nullptr, {}, "zuv: no display to open the window on: cannot open the X display \":97\"" + what},
        {nullptr, "/nonexistent/wayland-0", {}, "zuv: no display to open the window on: DISPLAY is not set" + what},
        // -display wins over DISPLAY, as it does in Qt.
        {nullptr,
         nullptr,
         {"-display", ":98"},
         "zuv: no display to open the window on: cannot open the X display \":98\"" + what},
        {nullptr,
         nullptr,
         {"-display", ":9\n8"},
         "zuv: no display to open the window on: cannot open the X display \":9\\n8\"" + what},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString() + (c.display ? c.display : "(unset)"));
        RealProgram program;
        ASSERT_TRUE(program.Copied());
        program.Environment().remove("DISPLAY");
        // Null and empty differ here: null leaves the variable removed, while "" sets it to an
        // empty value.
        if (c.display) program.Environment().insert("DISPLAY", c.display);
        if (c.waylandDisplay) program.Environment().insert("WAYLAND_DISPLAY", c.waylandDisplay);
        const ProgramResult result = program.Run(c.arguments);
        EXPECT_EQ(result.status, zuv::kNoDisplayStatus);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
    }
}

// Qt's options reach Qt as before: the window opens with them, on the test's X server.
TEST(CommandLine, QtOptionsStillOpenTheWindow) {
    const QString display = qEnvironmentVariable("DISPLAY");
    // The first case names the display by option and spells --reverse with two dashes; the second
    // leaves the display to the environment and gives -stylesheet an empty value after its equals
    // sign.
    const std::vector<QStringList> cases = {
        {"-style", "fusion", "--reverse", "-display", display, "-qwindowtitle", "Spiral"},
        {"-platform", "xcb", "-stylesheet=", "-geometry", "300x300+0+0", "-qwindowtitle", "Spiral"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        RealProgram program;
        ASSERT_TRUE(program.Copied());
        program.Start(arguments);
        // -qwindowtitle is Qt's, so the title shows that Qt read the options.
        EXPECT_EQ(program.WindowTitle(), "Spiral");
    }
}

// A chosen platform is the user's: no display check, so the offscreen platform runs.
TEST(CommandLine, ChosenPlatformNeedsNoDisplay) {
    RealProgram program;
    ASSERT_TRUE(program.Copied());
    program.Environment().remove("DISPLAY");
    program.Start({"-platform", "offscreen"});
    // Still running after 3 seconds means that the missing DISPLAY did not end it. A passing run
    // therefore takes the full wait.
    EXPECT_FALSE(program.EndsWithin(3000));
}

}  // namespace

}  // namespace zuv
