/*
 * Checks the decision of PrefersXWayland against a table, one row per combination of environment
 * values and arguments. The values are handed over in a struct, so the test sets no environment
 * variables and the rows stay independent of the session it runs in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PlatformChoice.h"

namespace zuv {

namespace {

struct Case {
    // Null in this field and the next two stands for a variable that is not set.
    const char* wayland;
    const char* x;
    const char* chosen;
    std::vector<const char*> arguments;  // after the program's name
    bool xwayland;
};

TEST(PlatformChoice, XWaylandOnlyInAWaylandSessionWithAnXDisplayAndNoChoice) {
    const Case cases[] = {
        {"wayland-0", ":0", nullptr, {}, true},
        {"wayland-0", ":0", "", {}, true},  // empty is unset
        {"wayland-0", ":0", nullptr, {"-geometry", "10x10"}, true},
        {"wayland-0", ":0", "wayland", {}, false},  // the user's choice stands
        {"wayland-0", ":0", "xcb", {}, false},
        {"wayland-0", ":0", nullptr, {"-platform", "wayland"}, false},
        {"wayland-0", ":0", nullptr, {"--platform", "wayland"}, false},
        {"wayland-0", ":0", nullptr, {"-platform=offscreen"}, false},
        {"wayland-0", nullptr, nullptr, {}, false},  // no XWayland to run on
        {"wayland-0", "", nullptr, {}, false},
        {nullptr, ":0", nullptr, {}, false},  // an X session: Qt's own default
        {"", ":0", nullptr, {}, false},
    };
    for (const Case& c : cases) {
        // The program's name takes argv[0], so the row with "-platform", "wayland" gives a count
        // of 3. Unlike main's argv, no null pointer follows the last argument: the count alone
        // bounds the array.
        std::vector<const char*> argv{"zuv"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        // Filled by position from three values of one type, so a swapped order would go unnoticed
        // by the compiler.
        const zuv::PlatformEnvironment environment{c.wayland, c.x, c.chosen};
        // EXPECT, not ASSERT: a failing row is reported with its inputs and the later rows still
        // run.
        EXPECT_EQ(zuv::PrefersXWayland(environment, static_cast<int>(argv.size()), argv.data()), c.xwayland)
            << "WAYLAND_DISPLAY=" << (c.wayland ? c.wayland : "(unset)") << " DISPLAY=" << (c.x ? c.x : "(unset)")
            << " QT_QPA_PLATFORM=" << (c.chosen ? c.chosen : "(unset)") << " arguments " << c.arguments.size();
    }
}

}  // namespace

}  // namespace zuv
