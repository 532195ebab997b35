#pragma once

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace scene {

// Fills closed outlines with triangles, as glyph outlines need: contours nested inside others
// alternate between filled and holes (even-odd by depth). Holes are bridged into the outline around
// them and the result is cut into ears.
class PolygonTriangulator {
public:
    struct Result {
        // The contours' points after cleaning, filled outlines counter-clockwise, holes clockwise.
        std::vector<std::vector<glm::vec2>> contours;
        // Counter-clockwise triangles; each index counts through the cleaned contours in order.
        std::vector<std::uint32_t> triangles;
    };

    // A contour's last point need not repeat its first. Repeated points and contours without area
    // are dropped.
    static Result triangulate(const std::vector<std::vector<glm::vec2>> &contours);
};

} // namespace scene
