/*
 * Places the polygon's corners on the unit circle, then walks each ring's outline in equal steps
 * between neighbouring corners. The centre comes first, so 4 rings give 1 + 8 + 16 + 24 + 32 = 81
 * points.
 */
#include "platform/scene/render/ApertureSamples.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace scene::render {

std::vector<glm::vec3> apertureSamples(int bladeCount, int rings)
{
    const int blades = std::clamp(bladeCount, 3, 32);
    std::vector<glm::vec2> corners;
    for (int i = 0; i < blades; ++i) {
        const double angle = std::numbers::pi / 2 + 2 * std::numbers::pi * i / blades;
        corners.emplace_back(std::cos(angle), std::sin(angle));
    }
    std::vector<glm::vec3> samples{glm::vec3(0)};
    for (int ring = 1; ring <= rings; ++ring) {
        const float scale = float(ring) / float(rings);
        // About as many points per ring as a circle of its radius would get at unit spacing.
        const int count = 8 * ring;
        for (int i = 0; i < count; ++i) {
            // Position counted in sides: with 6 blades, point 3 of 8 is at 2.25, a quarter of the
            // way from corner 2 to corner 3.
            const float along = float(i) / float(count) * float(blades);
            const int side = int(along);
            const glm::vec2 point = glm::mix(corners[side], corners[(side + 1) % blades], along - float(side));
            samples.emplace_back(point * scale, scale);
        }
    }
    return samples;
}

} // namespace scene::render
