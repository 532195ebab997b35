#pragma once

#include "platform/scene/BoundingBox.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/Node.h"

#include <glm/mat4x4.hpp>

#include <vector>

namespace scene::render {

// One element of a geometry to draw.
struct DrawItem {
    Geometry::Ptr geometry;
    std::size_t element = 0;
    Material::Ptr material;
    glm::mat4 model{1};
    float opacity = 1;
    bool castsShadow = true;
    BoundingBox worldBox; // of the element's triangles
};

struct LightItem {
    Light::Ptr light;
    glm::vec3 position{0};
    glm::vec3 direction{0, 0, -1}; // where it shines: the node's -z axis
};

// What a frame draws: opaque elements, transparent elements, lights and the world box of everything
// drawn.
struct CollectedScene {
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;
    std::vector<LightItem> lights;
    BoundingBox bounds;
};

// Walks the presented graph below root, leaving out hidden subtrees, the geometry of invisible (fully
// transparent) nodes and elements without triangles; lights below an invisible node still shine. Each
// element is an item with its own world box, by which passes cull it and frames sort it.
CollectedScene collectScene(const Node::Ptr &root);

// Orders elements from the farthest to the nearest (by the centres of their boxes), for blending.
void sortFarToNear(std::vector<DrawItem> &items, const glm::vec3 &cameraPosition);
// Orders elements from the nearest to the farthest (by the farthest corners of their boxes), so that
// nearer surfaces hide farther ones before they are shaded.
void sortNearToFar(std::vector<DrawItem> &items, const glm::vec3 &cameraPosition);

// Whether any of a world box can be inside the view of viewProjection (conservative: a box outside
// the frustum near a corner may count as inside).
bool intersectsView(const BoundingBox &box, const glm::mat4 &viewProjection);

// The largest deviation from an element's full surface, in its geometry's space, that shows as at
// most maxPixels pixels at the nearest point of its box, seen from eye through projection
// (perspective or orthographic) onto heightPixels rows.
float detailTolerance(const DrawItem &item, const glm::vec3 &eye, const glm::mat4 &projection, int heightPixels,
                      float maxPixels);
// The same for a deviation of worldTolerance anywhere (as in a shadow map's parallel projection).
float detailTolerance(const DrawItem &item, float worldTolerance);

// Whether the material drawn at this opacity needs blending.
bool isTransparent(const Material &material, float opacity);

// The material of elements without one: white, physically based.
const Material::Ptr &defaultMaterial();

} // namespace scene::render
