#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <limits>

namespace scene {

// An axis-aligned box; empty until a point is added.
struct BoundingBox {
    glm::vec3 min{std::numeric_limits<float>::infinity()};
    glm::vec3 max{-std::numeric_limits<float>::infinity()};

    bool isEmpty() const { return min.x > max.x; }
    void add(const glm::vec3 &p)
    {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void add(const BoundingBox &other)
    {
        if (!other.isEmpty()) {
            add(other.min);
            add(other.max);
        }
    }
    // The box around this box's eight corners moved by transform.
    BoundingBox transformed(const glm::mat4 &transform) const
    {
        BoundingBox result;
        if (isEmpty())
            return result;
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z};
            result.add(glm::vec3(transform * glm::vec4(p, 1)));
        }
        return result;
    }
};

} // namespace scene
