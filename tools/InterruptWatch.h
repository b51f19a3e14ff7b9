#pragma once

#include <functional>
#include <string>

namespace zuv {

// SIGHUP, SIGINT, SIGQUIT and SIGTERM in the middle of a run. They are taken by a thread of their own (sigwait)
// rather than by a handler, so the clean-up is ordinary code: the temporary file of the output
// being written is removed, one line on standard error names that output and says how far the
// run got, and the process ends with status 128 + the signal's number. An output is renamed into
// place through Finish(), so a signal finds it either whole or not there at all.
//
// Start() also ignores SIGPIPE and SIGXFSZ, so a write to a closed pipe fails with EPIPE and a
// write past the file-size limit with EFBIG, each then handled where the write is.
class InterruptWatch {
public:
    // Before any other thread is made: the four signals stay blocked in every thread made later.
    static void Start();

    // The output being made now: `create` makes its temporary file and returns the file's name,
    // with the signals held off, so no signal can come between the file and its record.
    static void StartOutput(const std::string& name, const std::function<std::string()>& create);
    // No output being made (its file renamed or removed).
    static void EndOutput();
    // Said after the reason, e.g. "3 of 10 frames written"; empty says nothing.
    static void SetProgress(const std::string& note);

    // Runs `rename` (which may throw) with the signals held off, then forgets the temporary file.
    static void FinishOutput(const std::function<void()>& rename);
};

}  // namespace zuv
