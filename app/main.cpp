#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "AddressSpace.h"
#include "CommandLine.h"
#include "DisplayCheck.h"
#include "ErrorBox.h"
#include "MainWindow.h"
#include "PlatformChoice.h"
#include "PrintableText.h"
#include "QtThreadsFirst.h"
#include "QuitOnSignal.h"
#include "Translation.h"

int main(int argc, char** argv) {
    const zuv::CommandLine line = zuv::ReadCommandLine(argc, argv);
    switch (line.action) {
        case zuv::CommandAction::kHelp:
            std::fputs(zuv::HelpText().c_str(), stdout);
            return 0;
        case zuv::CommandAction::kVersion:
            std::fputs(zuv::VersionText().c_str(), stdout);
            return 0;
        case zuv::CommandAction::kUsageError:
            std::fprintf(stderr, "zuv: %s\n", zuv::PrintableText(line.error).c_str());
            return zuv::kUsageErrorStatus;
        case zuv::CommandAction::kRun:
            break;
    }
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (!line.platformChosen && (chosen == nullptr || *chosen == '\0')) {
        const zuv::DisplayEnvironment displays = zuv::ReadDisplayEnvironment(line.display);
        const bool x = zuv::CanOpenX(displays.xDisplay);
        if (!x && !zuv::CanOpenWayland(displays.waylandDisplay, displays.runtimeDir)) {
            std::fprintf(stderr, "%s\n", zuv::PrintableText(zuv::NoDisplayMessage(displays.xDisplay)).c_str());
            return zuv::kNoDisplayStatus;
        }
        // XWayland only where there is an X server to run on.
        if (x) zuv::ChoosePlatform(argc, argv);
    }

    zuv::UseOneMallocArena();  // before any thread
    QApplication app(argc, argv);
    zuv::StartQtThreadsFirst();  // while the address space still has room for them
    QTranslator translator;
    zuv::InstallTranslation(translator, QLocale::system(),
                            zuv::TranslationFolders(QCoreApplication::applicationDirPath()));
    // No title of its own: the executable's name, as the error boxes show it.
    QApplication::setApplicationName(zuv::ErrorBox::ApplicationTitle(QCoreApplication::applicationFilePath()));
    // Building the window shows it; closing it, the last window, ends the loop. The settings
    // store's last save runs when the window goes out of scope.
    zuv::QuitOnSignal closeOnSignal;  // before the window, whose first show may open a box
    int status = 0;
    {
        zuv::MainWindow window;
        closeOnSignal.Close(&window);
        status = QApplication::exec();
    }
    closeOnSignal.EndingNow();
    return status;
}
