#include <QApplication>

#include "AddressSpace.h"
#include "ErrorBox.h"
#include "MainWindow.h"
#include "QtThreadsFirst.h"
#include "QuitOnSignal.h"

int main(int argc, char** argv) {
    UseOneMallocArena();  // before any thread
    QApplication app(argc, argv);
    StartQtThreadsFirst();  // while the address space still has room for them
    // No title of its own: the executable's name, as the error boxes show it.
    QApplication::setApplicationName(ErrorBox::ApplicationTitle(QCoreApplication::applicationFilePath()));
    // Building the window shows it; closing it, the last window, ends the loop. The settings
    // store's last save runs when the window goes out of scope.
    MainWindow window;
    const QuitOnSignal closeOnSignal(&window);
    return QApplication::exec();
}
