#pragma once

#include <memory>

#include "Raster.h"
#include "RenderOptions.h"

namespace zuv {

// Where the frames of a run go: numbered picture files, one video file, or a stream on standard
// output. Add is called with the frames in order, from one thread at a time (not always the
// same one); Finish once after the last.
class FrameSink {
public:
    virtual ~FrameSink() = default;
    // False: the reader of a stream has gone, and the run ends there with success.
    virtual bool Add(const Raster& frame, long long index) = 0;
    virtual void Finish() = 0;
    // Whether Add runs beside the rendering of the next frame (on a thread of its own) or in
    // turn with it.
    virtual bool BesideRendering() const { return true; }

    // The sink that options.output names; nothing for a run that only renders.
    static std::unique_ptr<FrameSink> For(const RenderOptions& options);
};

}  // namespace zuv
