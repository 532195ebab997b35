#pragma once

#include "platform/scene/MeshData.h"
#include "platform/scene/Ray.h"

#include <cstdint>
#include <vector>

namespace scene {

// A bounding-volume hierarchy over the triangles of one mesh, built with the surface area heuristic
// over binned centroids. Triangles are numbered in element order (all of element 0 first).
class Bvh {
public:
    struct Hit {
        float t;
        float u;
        float v;
        std::uint32_t triangle;
    };

    explicit Bvh(const MeshData &mesh);

    // Appends the hits with tMin <= t <= tMax to hits, nearest first. With all false only the
    // nearest hit is reported.
    void intersect(const Ray &ray, float tMin, float tMax, bool cullBackFaces, bool all,
                   std::vector<Hit> &hits) const;

    std::size_t nodeCount() const { return nodes_.size(); }
    std::size_t triangleCount() const { return triangles_.size(); }

private:
    struct Node {
        glm::vec3 min;
        std::uint32_t first; // first triangle of a leaf, or the left child of an inner node
        glm::vec3 max;
        std::uint32_t count; // triangles of a leaf; 0 for an inner node (right child = first + 1)
    };
    struct Triangle {
        glm::vec3 v0;
        glm::vec3 edge1;
        glm::vec3 edge2;
        std::uint32_t id;
    };
    class Builder;

    std::vector<Node> nodes_;
    std::vector<Triangle> triangles_;
};

} // namespace scene
