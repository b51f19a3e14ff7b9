/*
 * Sorts the arguments into zuv's own options, Qt's options and mistakes, and returns the outcome
 * as a CommandLine without printing or exiting. ReadCommandLine goes from left to right and stops
 * at the first argument that settles the action; the Qt options it passes over are checked against
 * the three tables below. Of these it records only whether a platform was named and which display
 * was given. argv is left as it was, so Qt can read the same arguments afterwards.
 */
#include "CommandLine.h"

#include <algorithm>
#include <array>

#include "ProjectInfo.h"

namespace zuv {
namespace {

// Qt's options as Qt 6.4 consumes them (QGuiApplication, QApplication and the xcb plugin).
constexpr std::array<std::string_view, 16> kQtOptionsWithValue{"platform",
                                                               "platformpluginpath",
                                                               "platformtheme",
                                                               "plugin",
                                                               "qwindowgeometry",
                                                               "geometry",
                                                               "qwindowtitle",
                                                               "title",
                                                               "qwindowicon",
                                                               "icon",
                                                               "session",
                                                               "style",
                                                               "stylesheet",
                                                               "display",
                                                               "name",
                                                               "visual"};
// These stand alone: the argument after one of them is read as an option of its own.
constexpr std::array<std::string_view, 5> kQtFlags{"reverse", "testability", "nograb", "dograb", "widgetcount"};
// The equals sign is part of the prefix, so "-style=fusion" matches here while a bare "-style" is
// looked up among the options with a value.
constexpr std::array<std::string_view, 3> kQtJoinedValue{"style=", "stylesheet=", "qmljsdebugger="};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Only the beginning is compared, so an empty value, as in "-style=", passes too.
bool StartsWithAny(std::string_view name) {
    return std::any_of(kQtJoinedValue.begin(), kQtJoinedValue.end(),
                       [name](std::string_view prefix) { return name.starts_with(prefix); });
}

CommandLine UsageError(std::string message) {
    CommandLine line;
    line.action = CommandAction::kUsageError;
    line.error = std::move(message) + " (see zuv --help)";
    return line;
}

}  // namespace

// The first decisive argument wins: "--version --bad" gives the version, "--bad --version" a usage
// error.
CommandLine ReadCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        // A null entry is read as empty text, which the length test below turns into a usage
        // error.
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        // The whole argument is compared here, dashes included, so "-help" is not help but an
        // unknown option.
        if (argument == "--help" || argument == "-h") return CommandLine{CommandAction::kHelp, {}, {}, {}};
        if (argument == "--version") return CommandLine{CommandAction::kVersion, {}, {}, {}};
        // A lone "-" is refused here as well; "--" gets past, leaves an empty name and ends as an
        // unknown option.
        if (argument.size() < 2 || argument[0] != '-') {
            return UsageError("unexpected argument '" + std::string(argument) + "'");
        }
        // Qt reads "--name" as "-name".
        const std::string_view name = argument.substr(argument.starts_with("--") ? 2 : 1);
        if (Contains(kQtFlags, name) || StartsWithAny(name)) continue;
        if (!Contains(kQtOptionsWithValue, name)) {
            return UsageError("unknown option '" + std::string(argument) + "'");
        }
        // Both tests are needed before argv[i + 1] is read as text: the option may be the last
        // argument, or its value may be null.
        if (i + 1 >= argc || argv[i + 1] == nullptr) {
            return UsageError("option '" + std::string(argument) + "' needs a value");
        }
        // Steps over the value so that it is not taken for an option: in "-title --help" the title
        // is "--help" and no help is asked for.
        ++i;
        if (name == "platform") line.platformChosen = true;
        // A repeated -display overwrites the earlier one, so the last name stays.
        if (name == "display") line.display = argv[i];
    }
    // The action is still kRun, its default, since every other outcome has returned already.
    return line;
}

std::string HelpText() {
    return "Usage: zuv [Qt options]\n"
           "       zuv --help | --version\n"
           "\n"
           "Opens the window with the animated two-colour spiral and its settings panel.\n"
           "\n"
           "  -h, --help       print this help and exit\n"
           "  --version        print the version and exit\n"
           "\n"
           "Qt's own options pass on to Qt, among them -platform NAME, -display NAME,\n"
           "-style NAME and -qwindowgeometry WxH+X+Y. The window needs a display: DISPLAY\n"
           "(an X server, e.g. :0) or WAYLAND_DISPLAY.\n"
           "\n"
           "The panel speaks Russian under a Russian locale and under C or POSIX, English\n"
           "under any other (LANGUAGE, LC_ALL, LC_MESSAGES, LANG). The settings file is the\n"
           "same for both.\n";
}

std::string VersionText() { return std::string("zuv ") + project::kVersion + "\n"; }

}  // namespace zuv
