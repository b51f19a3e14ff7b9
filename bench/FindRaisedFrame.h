#pragma once

// Finds a raised frame of a known size in a window's pixels: a rectangle whose top and left
// edges are one colour and whose bottom and right edges are another (the light and the dark
// line of a raised panel). Lets a benchmark find a panel wherever the program has put it,
// from what the screen shows.
#include <optional>

#include "WindowPixels.h"

namespace zuv::bench {

struct FramePosition {
    int x = 0;  // the frame's top left pixel, in the window
    int y = 0;
};

// The first such frame of `width` x `height` pixels, top to bottom, left to right.
std::optional<FramePosition> FindRaisedFrame(const WindowPixels& pixels, int width, int height);

}  // namespace zuv::bench
