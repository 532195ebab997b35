#pragma once

#include "platform/scene/MeshData.h"
#include "platform/scene/Ray.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace scene {

// A bounding-volume hierarchy over the triangles of one mesh, built with the surface area heuristic
// over binned centroids. Triangles are numbered in element order (all of element 0 first). The tree
// holds the corners' indices, not their positions: it reads the mesh's positions when intersecting, so
// the mesh must outlive it and keep its positions.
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
    void intersect(const Ray &ray, float tMin, float tMax, bool cullBackFaces, bool all, std::vector<Hit> &hits) const;

    std::size_t nodeCount() const { return nodeCount_; }
    std::size_t triangleCount() const { return triangles_.size(); }

private:
    struct Node {
        glm::vec3 min;
        std::uint32_t first; // first triangle of a leaf, or the left child of an inner node
        glm::vec3 max;
        std::uint32_t count; // triangles of a leaf; 0 for an inner node (right child = first + 1)
    };
    struct Triangle {
        std::uint32_t corner[3];
        std::uint32_t id;
    };
    class Builder;

    const std::vector<glm::vec3> &positions_;
    std::unique_ptr<Node[]> nodes_; // room for the largest tree, nodeCount_ of them used
    std::size_t nodeCount_ = 0;
    std::vector<Triangle> triangles_; // in the order of the leaves
};

} // namespace scene
