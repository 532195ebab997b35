#pragma once

#include <memory>

namespace scene::render {

// A frame the renderer draws a step at a time (Renderer::beginSteppedRepeat).
struct SteppedFrame;

// Frees a stepped frame and its own GL objects: destroy it with the renderer's context current.
struct SteppedFrameDeleter {
    void operator()(SteppedFrame *frame) const;
};
using SteppedFramePtr = std::unique_ptr<SteppedFrame, SteppedFrameDeleter>;

} // namespace scene::render
