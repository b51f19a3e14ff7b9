#pragma once

#include "AnimationSequence.h"
#include "SaverOptions.h"
#include "SaverWindow.h"

namespace zuv {

// From here on SIGTERM and SIGINT only ask the loop to end, so that one sent while the saver
// is still starting (a screensaver that changes its mind at once) ends it with status 0 too.
// Called first thing in main, before any thread starts, so every thread inherits the mask.
void CatchStopSignals();

// Runs the animation in the window until the window goes, a close request, SIGTERM or SIGINT
// (exit status 0), or the connection breaks (SaverError). One tick a frame, a frame put every
// -delay microseconds on a steady schedule: frames a little late are made up at once, a longer
// stall is given up and the schedule starts again. Each frame is drawn as soon as a buffer is
// free and put when its time comes.
// After -frames frames the last one stays for 10 s, put again on exposures and drawn anew on a
// resize; then the saver ends with status 0.
int RunSaver(const SaverOptions& options, SaverWindow& window, AnimationSequence& animation);

}  // namespace zuv
