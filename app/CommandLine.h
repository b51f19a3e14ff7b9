#pragma once
// zuv's command line, read before QApplication exists, so that --help, --version and a
// mistyped option need no display.
//
// zuv has two options of its own, --help (-h) and --version. Qt's own options, which zuv has
// always passed on to Qt, stay accepted and reach QApplication unchanged: the ones Qt 6
// consumes on X11 and Wayland, with one dash or two, the value as the next argument (-style and
// -stylesheet also take "=value"). Anything else, an argument that is not an option included,
// is a usage error.

#include <string>
#include <string_view>

namespace zuv {

enum class CommandAction { kRun, kHelp, kVersion, kUsageError };

struct CommandLine {
    CommandAction action = CommandAction::kRun;
    std::string error;            // kUsageError: what is wrong, one line without the program's name
    bool platformChosen = false;  // -platform NAME
    std::string display;          // -display NAME, the X display Qt opens instead of DISPLAY's
};

// argv as main received it.
CommandLine ReadCommandLine(int argc, const char* const* argv);

std::string HelpText();
std::string VersionText();

// Exit statuses of a run that ends before the window opens.
inline constexpr int kUsageErrorStatus = 2;
inline constexpr int kNoDisplayStatus = 1;

}  // namespace zuv
