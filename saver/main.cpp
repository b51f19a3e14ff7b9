// zuv-saver: Zuv's animation as a screensaver hack, drawn through XCB.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AnimationSequence.h"
#include "InvalidFloatOperation.h"
#include "OptionValues.h"
#include "PrintableText.h"
#include "SaverError.h"
#include "SaverLoop.h"
#include "SaverOptions.h"
#include "SaverPicture.h"
#include "SaverWindow.h"
#include "StopSignals.h"
#include "StoredPanel.h"
#include "UsageError.h"

namespace {

constexpr int kExitBadUse = zuv::OptionValues::kExitBadUse;
constexpr int kExitFailure = zuv::OptionValues::kExitFailure;

// Returns the status it was given, so that main can report and leave in one statement.
int Fail(const std::string& message, int status) {
    std::cerr << "zuv-saver: " << zuv::PrintableText(message) << '\n';
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    zuv::CatchStopSignals();
    try {
        // With argc 0 there is no program name to skip, and argv + 1 would start the range past
        // its end.
        const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
        const zuv::SaverOptions options = zuv::SaverOptions::Parse(args);
        // Help and version are answered before the settings file or the display is touched, so
        // both work without an X server.
        if (options.help) {
            std::cout << zuv::SaverOptions::Usage();
            return 0;
        }
        if (options.version) {
            std::cout << "zuv-saver " << ZUV_VERSION << '\n';
            return 0;
        }
        const std::string settingsFile = zuv::SaverPicture::SettingsFile(options);
        zuv::StoredPanel stored = zuv::ReadStoredPanel(settingsFile);
        // A settings file the window would not take in whole still lets the screen blank.
        if (!stored.readError.empty()) stored.warnings.push_back(stored.readError);
        // The read error was appended last and so prints after the other warnings; the run goes on
        // with the values `stored` holds.
        for (const std::string& warning : stored.warnings)
            std::cerr << "zuv-saver: warning: " << zuv::PrintableText(warning) << '\n';
        const zuv::SaverPicture picture = zuv::SaverPicture::Resolve(options, stored);
        // An optional, so that the construction can have its own try block while the animation
        // lives on for RunSaver.
        std::optional<zuv::AnimationSequence> animation;
        try {
            animation.emplace(picture.variant, picture.panel, picture.drift);
        } catch (const zuv::InvalidFloatOperation& error) {
            // The command line's multipliers were checked as it was read: this one is the file's.
            return Fail("a multiplier in " + settingsFile + ": " + error.what(), kExitFailure);
        }
        const char* screensaverWindow = std::getenv("XSCREENSAVER_WINDOW");
        // Opened only once the picture is settled, so a bad multiplier is reported without a
        // window appearing. An unset variable becomes the empty string, which means no screensaver
        // window.
        zuv::SaverWindow window(options, screensaverWindow ? screensaverWindow : "");
        return zuv::RunSaver(options, window, *animation);
    } catch (const zuv::UsageError& error) {
        return Fail(error.what(), kExitBadUse);
    } catch (const zuv::SaverError& error) {
        return Fail(error.what(), error.Status());
    } catch (const std::bad_alloc&) {
        return Fail("out of memory", kExitFailure);
    } catch (const std::exception& error) {
        // Last, because it would also match std::bad_alloc and take it from the handler with the
        // plainer message.
        return Fail(error.what(), kExitFailure);
    }
}
