#pragma once

#include "platform/scene/HitTestResult.h"

#include <QPointF>

#include <glm/vec3.hpp>

#include <optional>

namespace scene::render {
class SceneView;
}

// The hit tests the camera rigs share: default options, first result only.
namespace rig_hits {

// The nearest hit under a view point (origin at the bottom left).
std::optional<scene::HitTestResult> firstHit(const scene::render::SceneView &view, const QPointF &location);

// A surface faces upward (a floor, a roof) when its normal has a positive y.
inline bool isFloor(const scene::HitTestResult &hit)
{
    return hit.worldNormal.y > 0;
}

// Where a walk through the surface that was hit ends: 0.25 behind it along x and z, then on the
// first surface found within 1000 below. Without one it ends at the hit height, raised to eye
// height only under a downward-facing surface (a ceiling).
struct Landing {
    glm::vec3 ground; // the point stood on
    glm::vec3 eye;    // where the visitor's eye goes
};
Landing landBehind(const scene::render::SceneView &view, const scene::HitTestResult &hit);

} // namespace rig_hits
