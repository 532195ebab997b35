#pragma once

#include "platform/scene/Geometry.h"

#include <glm/mat4x4.hpp>

namespace scene {

// Gathers geometries, each moved by its own transform, into one. Every element keeps its material
// (a new default one where the geometry has none); normals come with each geometry's surface frames and
// tangents from each (made where its frames have none), colours missing from a mesh are white, texture
// coordinates missing from one are zeros where another mesh has them.
class GeometryMerger {
public:
    // A transform that flattens space to a plane or less adds nothing.
    void add(const Geometry &geometry, const glm::mat4 &transform);
    bool isEmpty() const { return merged_.positions.empty(); }
    // The merged geometry; the merger is left empty.
    Geometry::Ptr take();

private:
    MeshData merged_;
    std::vector<Material::Ptr> materials_;
};

} // namespace scene
