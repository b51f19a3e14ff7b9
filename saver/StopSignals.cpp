#include "StopSignals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace zuv {

namespace {

enum Hold : int { kFree, kHeld, kHeldAndAsked };

std::atomic<int> hold{kFree};
static_assert(std::atomic<int>::is_always_lock_free, "read and set from a signal handler");

extern "C" void Stop(int) {
    int held = kHeld;
    if (hold.compare_exchange_strong(held, kHeldAndAsked) || held == kHeldAndAsked) return;
    ::_exit(0);
}

bool caught = false;

}  // namespace

void CatchStopSignals() {
    if (caught) return;
    caught = true;
    struct sigaction action {};
    action.sa_handler = Stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A parent that started us with them blocked (XScreenSaver does not, a shell may) would
    // otherwise keep them from us.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGINT);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
}

HeldStop::HeldStop() { hold.store(kHeld); }

HeldStop::~HeldStop() {
    if (hold.exchange(kFree) == kHeldAndAsked) ::_exit(0);
}

}  // namespace zuv
