#include "QuitOnSignal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "ErrorBox.h"

namespace zuv {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};

int wakePipe[2] = {-1, -1};  // written by the handler, read by the event loop
struct sigaction previousActions[std::size(kSignals)];

void WriteWake(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; this one may be lost.
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitOnSignal::QuitOnSignal(QWidget* window) : window_(window) {
    if (wakePipe[0] >= 0) throw std::logic_error("QuitOnSignal: one at a time");
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
        return;  // no pipe: the signals keep their default action
    }
    notifier_ = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitOnSignal::Arrived);
    struct sigaction action {};
    action.sa_handler = WriteWake;
    action.sa_flags = SA_RESTART;  // the interrupted save's calls go on
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &action, &previousActions[i]);
}

QuitOnSignal::~QuitOnSignal() {
    ErrorBox::SetToStandardError(false);
    if (wakePipe[0] < 0) return;
    if (!ending_) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previousActions[i], nullptr);
    }
    delete notifier_;
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

void QuitOnSignal::Close(QWidget* window) {
    window_ = window;
    // A signal before the window was named: closed once the event loop runs, as a close before
    // it would leave the loop waiting.
    if (arrived_) QMetaObject::invokeMethod(this, &QuitOnSignal::CloseAll, Qt::QueuedConnection);
}

void QuitOnSignal::EndingNow() {
    ending_ = true;
    // Ignored rather than given back their default action, which would end the program with
    // 128 + the signal in the middle of its last steps.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (const int signal : kSignals) ::sigaction(signal, &ignore, nullptr);
}

void QuitOnSignal::Arrived() {
    unsigned char bytes[64];
    while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {}
    arrived_ = true;
    ErrorBox::SetToStandardError(true);
    CloseAll();
}

void QuitOnSignal::CloseAll() {
    // A signal during the close (its save) asks for nothing more.
    if (window_ != nullptr && window_->isVisible()) window_->close();
    // A box left open (an error, the palette question) would keep the program running after its
    // window has gone; each is closed as its Escape would close it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->isModal()) widget->close();
    }
}

}  // namespace zuv
