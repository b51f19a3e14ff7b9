#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

namespace zuv {

// While one of these lives, SIGHUP, SIGINT and SIGTERM (a logout, a kill, Ctrl+C in the terminal)
// close the window from the event loop, as its quit button does, so the close saves the settings,
// and close any box left open over it, so that the program ends.
// The handler only writes the signal's number to a pipe; a save under way when the signal comes
// finishes first, and no temporary file is left behind. One at a time; the destructor puts the
// actions the signals had before back.
//
// From the first signal on the program is ending and nobody may be there to answer a box: an
// error (the close's save failing) goes to stderr instead (ErrorBox::SetToStandardError).
// Once the window has gone, EndingNow() ignores the signals for the rest of the way out, so a
// second one never changes the status the first one ends the program with.
//
// It may be made before the window is built, so that a signal during the build (while a box
// opened by the first show waits for an answer) counts too: the box is closed then, and the
// window as soon as Close() names it and the event loop runs.
class QuitOnSignal : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignal(QWidget* window = nullptr);
    ~QuitOnSignal() override;

    // The window the signals close.
    void Close(QWidget* window);
    // The window is gone and the program on its way out: the signals are ignored from here on,
    // and the destructor leaves them so.
    void EndingNow();
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    void Arrived();
    void CloseAll();

    QWidget* window_;
    bool arrived_ = false;
    bool ending_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zuv
