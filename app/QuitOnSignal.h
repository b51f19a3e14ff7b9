#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

// While one of these lives, SIGHUP, SIGINT and SIGTERM (a logout, a kill, Ctrl+C in the terminal)
// close the window from the event loop, as its quit button does, so the close saves the settings,
// and close any box left open over it, so that the program ends.
// The handler only writes the signal's number to a pipe; a save under way when the signal comes
// finishes first, and no temporary file is left behind. One at a time; the destructor puts the
// actions the signals had before back.
class QuitOnSignal : public QObject {
    Q_OBJECT

public:
    explicit QuitOnSignal(QWidget* window);
    ~QuitOnSignal() override;
    QuitOnSignal(const QuitOnSignal&) = delete;
    QuitOnSignal& operator=(const QuitOnSignal&) = delete;

private:
    void Arrived();

    QWidget* window_;
    QSocketNotifier* notifier_ = nullptr;
};
