/*
 * Eases a clamped time fraction with one polynomial per mode, each keeping 0 at 0 and 1 at 1.
 */
#include "platform/scene/TimingMode.h"

#include <algorithm>

namespace scene {

double applyTiming(TimingMode mode, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    switch (mode) {
    case TimingMode::linear:
        return t;
    case TimingMode::easeIn:
        return t * t;
    case TimingMode::easeOut:
        return 1 - (1 - t) * (1 - t);
    case TimingMode::easeInEaseOut:
        return t * t * (3 - 2 * t);
    }
    return t;
}

} // namespace scene
