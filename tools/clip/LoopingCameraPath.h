#pragma once

#include <glm/glm.hpp>

// A slow camera move through the sample loft that ends where it began: the eye drifts on a flat ellipse
// between the stair and the dining table, bobbing slightly, while it looks across the room at a point that
// sways the other way along the window wall. Every term is periodic in the loop's length, so the last frame leads into the first.
struct LoopingCameraPath {
    double seconds = 16;

    struct Pose {
        glm::vec3 eye;
        glm::vec3 target;
    };
    // The pose at time t (any real number; the move repeats every `seconds`).
    Pose at(double t) const;
};
