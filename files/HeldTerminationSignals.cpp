#include "HeldTerminationSignals.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <unistd.h>

namespace zuv {

namespace {

constexpr int kSignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

std::mutex guardMutex;
int holders = 0;               // guarded by guardMutex
bool held[kSignalCount] = {};  // which signals this holding took over; guarded by guardMutex
std::atomic<int> arrived{0};   // the first held signal that came in, 0 for none
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void NoteSignal(int signal) {
    int none = 0;
    arrived.compare_exchange_strong(none, signal);
}

}  // namespace

HeldTerminationSignals::HeldTerminationSignals() {
    const std::lock_guard<std::mutex> lock(guardMutex);
    if (holders++ > 0) return;
    arrived = 0;
    struct sigaction noting {};
    noting.sa_handler = NoteSignal;
    noting.sa_flags = SA_RESTART;
    sigemptyset(&noting.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        struct sigaction previous {};
        held[i] = sigaction(kSignals[i], nullptr, &previous) == 0 && previous.sa_handler == SIG_DFL &&
                  (previous.sa_flags & SA_SIGINFO) == 0 && sigaction(kSignals[i], &noting, nullptr) == 0;
    }
}

HeldTerminationSignals::~HeldTerminationSignals() {
    const std::lock_guard<std::mutex> lock(guardMutex);
    if (--holders > 0) return;
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int i = 0; i < kSignalCount; ++i)
        if (held[i]) sigaction(kSignals[i], &standard, nullptr);
    // To the process, not this thread, which may block it while another thread would not.
    if (const int signal = arrived.exchange(0)) ::kill(::getpid(), signal);
}

}  // namespace zuv
