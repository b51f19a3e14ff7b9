#include <QApplication>

#include "ErrorBox.h"
#include "PlatformChoice.h"
#include "TForm1.h"

int main(int argc, char** argv) {
    zuv::ChoosePlatform(argc, argv);
    QApplication app(argc, argv);
    // No title of its own: the executable's name, as the error boxes show it.
    QApplication::setApplicationName(ErrorBox::ApplicationTitle(QCoreApplication::applicationFilePath()));
    // Building the form shows it; closing it, the last window, ends the loop.
    Form1 = new TForm1;
    const int result = QApplication::exec();
    delete Form1;  // the settings store's destroy step runs here
    return result;
}
