#pragma once

namespace zuv {

// While one of these is alive (in any thread), SIGHUP, SIGINT and SIGTERM that would end the
// program at once, their action being the default, end it only when the last one goes: the
// signal is noted meanwhile, and then the default action is put back and the signal sent to the
// process again. So the work in between (a save with its temporary file) finishes or undoes
// itself first. A signal the program handles or ignores on its own is left to the program; a
// handler that ends the program itself must not run during a save.
class HeldTerminationSignals {
public:
    HeldTerminationSignals();
    HeldTerminationSignals(const HeldTerminationSignals&) = delete;
    HeldTerminationSignals& operator=(const HeldTerminationSignals&) = delete;
    ~HeldTerminationSignals();
};

}  // namespace zuv
