/*
 * Answers the rigs' questions about what lies under a view point and where a walk through it ends.
 * landBehind steps past the hit surface horizontally, then casts a segment straight down to find
 * ground.
 */
#include "scene/RigHitTests.h"

#include "scene/PelmoxCamera.h"

#include "platform/scene/HitTester.h"
#include "platform/scene/render/SceneView.h"

#include <cmath>

namespace rig_hits {

namespace {

constexpr float probeLength = 1000;

} // namespace

std::optional<scene::HitTestResult> firstHit(const scene::render::SceneView &view, const QPointF &location)
{
    auto hits = view.hitTest(location);
    if (hits.empty())
        return std::nullopt;
    return std::move(hits.front());
}

Landing landBehind(const scene::render::SceneView &view, const scene::HitTestResult &hit)
{
    const glm::vec3 p = hit.worldCoordinates;
    const glm::vec3 n = hit.worldNormal;
    const float step = PelmoxCamera::stepBehindWall;
    // Each axis steps against its normal component: with n.x = 1 and p.x = 2, x becomes 1.75,
    // while a component of zero or less adds the step.
    const float x = n.x > 0 ? p.x - step : p.x + step;
    const float z = n.z > 0 ? p.z - step : p.z + step;
    if (const auto &scene = view.scene()) {
        const auto below = scene::HitTester::segment(scene->rootNode(), {x, p.y, z}, {x, p.y - probeLength, z});
        if (!below.empty()) {
            const glm::vec3 f = below.front().worldCoordinates;
            return {f, f + glm::vec3(0, PelmoxCamera::eyeHeight, 0)};
        }
    }
    // Rounding accepts tilted ceilings, from n.y = -0.5 down to -1.
    const bool ceiling = std::round(n.y) == -1;
    return {{x, p.y, z}, {x, ceiling ? p.y + PelmoxCamera::eyeHeight : p.y, z}};
}

} // namespace rig_hits
