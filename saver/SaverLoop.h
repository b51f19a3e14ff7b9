#pragma once

#include "AnimationSequence.h"
#include "SaverOptions.h"
#include "SaverWindow.h"

namespace zuv {

// Runs the animation in the window until the window goes or a close request comes (status 0),
// or the connection breaks (SaverError); SIGTERM and SIGINT end the program (StopSignals.h). One tick a frame, a frame put every
// -delay microseconds on a steady schedule: frames a little late are made up at once, a longer
// stall is given up and the schedule starts again. Each frame is drawn as soon as a buffer is
// free and put when its time comes.
// After -frames frames the last one stays for 10 s, put again on exposures and drawn anew on a
// resize; then the saver ends with status 0.
int RunSaver(const SaverOptions& options, SaverWindow& window, AnimationSequence& animation);

}  // namespace zuv
