/*
 * Turns a running step count into a frame number for each loop mode. The constructor works out the
 * final step once, leaving it empty for endless modes, and the frame follows from the step by
 * remainder alone.
 */
#include "platform/animation/Playhead.h"

#include <algorithm>
#include <cmath>

namespace animation {

namespace {

bool bounces(LoopMode mode)
{
    return mode.kind == LoopMode::Kind::autoReverse || mode.kind == LoopMode::Kind::repeatBackwards;
}

} // namespace

// At least one frame, so that the remainder in frame() never divides by zero.
Playhead::Playhead(int frameCount, LoopMode mode) : frameCount_(std::max(frameCount, 1)), mode_(mode)
{
    const double count = std::max(double(mode.count), 0.0);
    const std::int64_t last = frameCount_ - 1;
    switch (mode.kind) {
    case LoopMode::Kind::playOnce:
        end_ = last;
        break;
    case LoopMode::Kind::repeat:
        // Ten frames repeated 2.5 times take 25 steps, 0 to 24, and end on frame 4.
        end_ = std::max<std::int64_t>(std::llround(count * frameCount_) - 1, 0);
        break;
    case LoopMode::Kind::repeatBackwards:
        // A round trip of ten frames is 18 steps; 1.5 of them end at step 27, on frame 9.
        end_ = std::llround(count * 2 * last);
        break;
    case LoopMode::Kind::loop:
    case LoopMode::Kind::autoReverse:
        break;
    }
}

int Playhead::frame() const
{
    if (!bounces(mode_))
        return int(step_ % frameCount_);
    const std::int64_t span = frameCount_ - 1;
    // A single frame has no way back, and the remainder below would divide by zero.
    if (span == 0)
        return 0;
    // With ten frames, step 12 shows frame 18 - 12 = 6; the turning frames are not shown twice in
    // a row.
    const std::int64_t position = step_ % (2 * span);
    return int(position <= span ? position : 2 * span - position);
}

bool Playhead::advance()
{
    if (isFinished())
        return false;
    ++step_;
    return true;
}

} // namespace animation
