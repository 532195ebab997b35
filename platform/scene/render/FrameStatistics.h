#pragma once

#include <cstddef>

namespace scene::render {

// What the last frame drew and how long it took on the CPU side (GL commands issued).
struct FrameStatistics {
    int drawCalls = 0;
    std::size_t triangles = 0;
    int lights = 0;
    int shadowCascades = 0;
    double milliseconds = 0;
};

} // namespace scene::render
