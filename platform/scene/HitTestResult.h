#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>

namespace scene {

class Node;

// What a hit test looks at. By default back faces, hidden nodes and nodes with a presented opacity
// of 0 (and everything below them) are skipped, every category counts and every hit is reported.
struct HitTestOptions {
    enum class SearchMode { closest, all };

    bool backFaceCulling = true;
    bool ignoreHiddenNodes = true;
    bool ignoreTransparentNodes = true;
    std::uint32_t categoryBitMask = ~std::uint32_t(0);
    SearchMode searchMode = SearchMode::all;
};

// One hit: the node, where and how the surface was met.
struct HitTestResult {
    std::shared_ptr<Node> node;
    glm::vec3 worldCoordinates;
    glm::vec3 worldNormal;
    glm::vec3 localCoordinates;
    glm::vec3 localNormal;
    std::size_t geometryIndex;    // element of the node's geometry
    std::size_t faceIndex;        // triangle within that element
    glm::vec2 textureCoordinates; // (0, 0) when the mesh has none
    float segmentFraction;        // 0 at the start of the tested segment, 1 at its end
};

} // namespace scene
