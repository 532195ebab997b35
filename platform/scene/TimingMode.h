#pragma once

namespace scene {

// How an action or an animation spreads its change over its duration.
enum class TimingMode { linear, easeIn, easeOut, easeInEaseOut };

// Maps the linear fraction t in [0, 1] to the eased fraction: ease in t^2, ease out 1-(1-t)^2,
// ease in-out the smoothstep 3t^2-2t^3.
double applyTiming(TimingMode mode, double t);

} // namespace scene
