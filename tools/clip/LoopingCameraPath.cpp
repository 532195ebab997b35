/*
 * Turns a time into an angle around the loop and builds both points from its sines and cosines;
 * the bob uses twice the angle, so it completes two swings per loop.
 */
#include "tools/clip/LoopingCameraPath.h"

#include <cmath>
#include <numbers>

LoopingCameraPath::Pose LoopingCameraPath::at(double t) const
{
    const double phase = 2 * std::numbers::pi * t / seconds;
    const auto c = float(std::cos(phase));
    const auto s = float(std::sin(phase));
    const auto bob = float(std::sin(2 * phase));
    return {glm::vec3(1.8f + 2.6f * s, 1.65f + 0.12f * bob, 3.4f + 0.9f * c),
            glm::vec3(1.0f - 3.5f * s, 1.9f - 0.25f * c, -4.5f)};
}
