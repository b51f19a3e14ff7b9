#pragma once

namespace zuv {

// SIGTERM and SIGINT end the saver at once with status 0, wherever it is: in the middle of a
// frame however long, or in a call to an X server that no longer answers (stopped, or too busy
// to read). A screensaver is told to go when the user is back, and waits for no frame.
// Ending from the handler leaves nothing behind: the X server frees what the connection held,
// and the kernel the memory, except a shared memory segment in the few calls before it is
// marked for removal, which a HeldStop covers.
// Called first thing in main, before any thread starts; a second call does nothing.
void CatchStopSignals();

// While one lives (one at a time, in any thread), SIGTERM and SIGINT are noted, and the saver
// ends as it goes. For a few system calls, never for a wait on the X server.
class HeldStop {
public:
    HeldStop();
    ~HeldStop();
    HeldStop(const HeldStop&) = delete;
    HeldStop& operator=(const HeldStop&) = delete;
};

}  // namespace zuv
