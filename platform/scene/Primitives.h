#pragma once

#include "platform/scene/Geometry.h"

namespace scene {

// Ready-made shapes centred on the origin, with normals and texture coordinates, each with one new
// material (one per element for the multi-element shapes).
class Primitives {
public:
    static Geometry::Ptr sphere(float radius, int segmentCount = 48);
    // Along y; elements: side, top, bottom.
    static Geometry::Ptr cylinder(float radius, float height, int segmentCount = 48);
    // Along y; elements: side, then the top and bottom discs whose radius is above 0.
    static Geometry::Ptr cone(float topRadius, float bottomRadius, float height, int segmentCount = 48);
    // The ring lies in the x-z plane around the y axis.
    static Geometry::Ptr torus(float ringRadius, float pipeRadius, int ringSegments = 48, int pipeSegments = 24);
    // Elements: front (+z), right (+x), back, left, top (+y), bottom; edges rounded by chamferRadius.
    static Geometry::Ptr box(float width, float height, float length, float chamferRadius = 0, int chamferSegments = 4);
    // In the x-y plane, facing +z.
    static Geometry::Ptr plane(float width, float height);

    // The mesh of a sphere; exposed for generating large test and benchmark meshes.
    static MeshData sphereMesh(float radius, int segmentCount);
};

} // namespace scene
