#pragma once

#include "platform/animation/LoopMode.h"

#include <cstdint>
#include <optional>

namespace animation {

// Which frame an animation of frameCount frames shows after each step, for a loop mode.
class Playhead {
public:
    Playhead(int frameCount, LoopMode mode);

    int frame() const;
    bool isFinished() const { return end_ && step_ >= *end_; }
    // Moves one frame on; false (and no move) once the animation has finished.
    bool advance();
    void rewind() { step_ = 0; }

private:
    int frameCount_;
    LoopMode mode_;
    std::int64_t step_ = 0;
    std::optional<std::int64_t> end_; // the last step, when playback ends
};

} // namespace animation
