#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RowJob.h"

namespace zuv {

// The vector code behind the renderer, compiled for several instruction sets; the best one the
// processor has is chosen when it first runs. Render writes the row's (and the mirror's)
// pixels in the frame's layout, exactly the bytes ReferenceRenderer gives, and nothing else.
class RowKernel {
public:
    static void Render(const FrameJob& frame, const RowView& row);

    // The instruction sets this build has that the processor runs (Highway target bits).
    static std::vector<std::int64_t> Paths();
    static std::string PathName(std::int64_t path);
    // Makes Render use the given path from now on, for every thread; 0 goes back to the best.
    static void ForcePath(std::int64_t path);
};

}  // namespace zuv
