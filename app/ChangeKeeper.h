#pragma once

#include <functional>

#include <QObject>

class QTimer;
class QWidget;

namespace zuv {

// Saves soon after the user changes a control on the panel, not only at the close, so a crash
// (a fault of ours or of a library, SIGKILL, a power cut) loses at most that moment.
//
// Saving from a handler of SIGSEGV instead would run the store in a process whose memory may be
// what broke, and nothing there is safe to call from a signal handler; this saves on the GUI
// thread through the usual all-or-nothing write. Every line edit, check box, radio button and
// combo box on the panel counts, so a setting added to the store needs nothing here. A change
// counts only after input from the user (a key, a click, a drop anywhere in the program): the
// program's own changes at start (the restore, an edit's format as the focus moves) write
// nothing, and the file of a first run appears only once the user has done something.
class ChangeKeeper : public QObject {
    Q_OBJECT

public:
    // `save` runs on the GUI thread; it throws on a failure, which is not reported here (the
    // close's save fails too, and says so) and returns false when it could not save yet.
    ChangeKeeper(QWidget* panel, std::function<bool()> save);

    // A change waits for its save.
    bool Pending() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Changed();
    void Save();

    std::function<bool()> save_;
    QTimer* timer_ = nullptr;
    bool userInput_ = false;
};

}  // namespace zuv
