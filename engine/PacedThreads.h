#pragma once

namespace zuv {

// How many threads a frame of the animation is rendered on, when frames come one an interval
// apart rather than back to back: the fewest that keep a render inside its budget. A thread
// woken for a frame costs its wake, its sleep and a core whose caches went cold since the last
// frame, which frames drawn back to back hide; a frame every 10 ms pays them all, and a single
// thread keeps up with the animation at 3840 x 2160 on a vector unit (docs/engine-speed.md).
//
// The caller renders on Threads() threads, times the render and reports it with Rendered(),
// which sets the threads for the next frame: as many more as the time says it needs when a
// render overran the budget, one fewer when the render would still fit on one fewer with room
// to spare. No clock here: the caller measures.
class PacedThreads {
public:
    // A render on one thread fewer must need below this share of the budget before one is dropped.
    static constexpr double kRoomToDrop = 0.75;

    // `most`: the threads the renderer has (0 counts as 1); `budgetSeconds`: what a render
    // should take at most.
    PacedThreads(unsigned most, double budgetSeconds);

    unsigned Threads() const { return threads_; }

    // A render on Threads() threads took `seconds`; a time that is no time (negative, not a
    // number) changes nothing.
    void Rendered(double seconds);

private:
    unsigned most_;
    double budget_;
    unsigned threads_ = 1;
};

}  // namespace zuv
