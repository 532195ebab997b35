#pragma once

#include "platform/scene/HitTestResult.h"
#include "platform/scene/Ray.h"

#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace scene {

class Node;

// Hit tests on the CPU against the presented scene, through each geometry's bounding-volume
// hierarchy. Results come nearest first.
class HitTester {
public:
    // Every hit on root and the nodes below it along the segment between two points given in root's
    // coordinates.
    static std::vector<HitTestResult> segment(const std::shared_ptr<Node> &root, const glm::vec3 &from,
                                              const glm::vec3 &to, const HitTestOptions &options = {});

    // The hits under a point of a viewport seen through pointOfView's camera; the point has its origin
    // at the bottom left of a viewport of the given size. Nothing without a camera or viewport.
    static std::vector<HitTestResult> viewPoint(const std::shared_ptr<Node> &root, const Node &pointOfView,
                                                const glm::vec2 &viewportSize, const glm::vec2 &point,
                                                const HitTestOptions &options = {});

    // Whether a test on root and the nodes below it runs without waiting for a hit-test tree still
    // being built on the thread pool.
    static bool treesReady(const std::shared_ptr<Node> &root);
    // The world-space segment from the near to the far plane under a viewport point.
    static Ray viewRay(const Node &pointOfView, const glm::vec2 &viewportSize, const glm::vec2 &point);
};

} // namespace scene
