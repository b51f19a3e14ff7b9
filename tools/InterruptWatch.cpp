#include "InterruptWatch.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

#include "PrintableText.h"

namespace zuv {

namespace {

struct Watched {
    std::mutex mutex;
    std::string output;
    std::string temporary;
    std::string progress;
};

Watched& State() {
    // Never destroyed: the watching thread may still need it while the process exits.
    static Watched* const state = new Watched;
    return *state;
}

// The signals that end a run, as a closed terminal (SIGHUP), Ctrl+C, Ctrl+\ or a kill send them.
struct Taken {
    int signal;
    const char* name;
};
constexpr Taken kTaken[] = {{SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}, {SIGQUIT, "SIGQUIT"}, {SIGTERM, "SIGTERM"}};

sigset_t TakenSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    for (const Taken& taken : kTaken) sigaddset(&signals, taken.signal);
    return signals;
}

const char* SignalName(int signal) {
    for (const Taken& taken : kTaken)
        if (taken.signal == signal) return taken.name;
    return "a signal";
}

[[noreturn]] void Watch() {
    const sigset_t signals = TakenSignals();
    int signal = 0;
    while (sigwait(&signals, &signal) != 0) {}
    Watched& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.temporary.empty()) ::unlink(state.temporary.c_str());
    // On a terminal the progress line may stand where this line goes: wipe it first.
    std::string line = ::isatty(STDERR_FILENO) == 1 ? "\r\033[Kzuv-render: " : "zuv-render: ";
    if (!state.output.empty()) line += "cannot write '" + PrintableText(state.output) + "': ";
    line += std::string("interrupted by ") + SignalName(signal);
    if (!state.progress.empty()) line += "; " + state.progress;
    line += '\n';
    if (::write(STDERR_FILENO, line.data(), line.size()) < 0) {
        // nothing left to tell it with
    }
    constexpr int kSignalStatusBase = 128;
    ::_exit(kSignalStatusBase + signal);
}

}  // namespace

void InterruptWatch::Start() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const sigset_t signals = TakenSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread(Watch).detach();
}

void InterruptWatch::StartOutput(const std::string& name, const std::function<std::string()>& create) {
    Watched& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.output = name;
    state.temporary = create();
}

void InterruptWatch::EndOutput() {
    Watched& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.output.clear();
    state.temporary.clear();
}

void InterruptWatch::SetProgress(const std::string& note) {
    Watched& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.progress = note;
}

void InterruptWatch::FinishOutput(const std::function<void()>& rename) {
    Watched& state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    rename();
    state.temporary.clear();
}

}  // namespace zuv
