#include "platform/scene/render/SceneCollector.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>

namespace scene::render {

namespace {

constexpr float invisibleOpacity = 1e-3f;

bool isTranslucent(const MaterialProperty &property)
{
    if (const auto colour = property.color())
        return colour->a < 1;
    if (const auto number = property.number())
        return *number < 1;
    return !property.isEmpty();
}

void collect(const Node::Ptr &node, const glm::mat4 &parentWorld, float parentOpacity, CollectedScene &out)
{
    if (node->isHidden())
        return;
    const glm::mat4 world = node->constraints().empty() ? parentWorld * node->presentedTransform()
                                                        : node->presentationWorldTransform();
    const float opacity = parentOpacity * node->presentedOpacity();

    // Lights shine whatever the opacity of their node.
    if (const auto &light = node->light())
        out.lights.push_back({light, glm::vec3(world[3]), glm::normalize(-glm::vec3(world[2]))});

    const auto &geometry = node->geometry();
    if (geometry && opacity > invisibleOpacity && !geometry->boundingBox().isEmpty()) {
        out.bounds.add(geometry->boundingBox().transformed(world));
        const std::vector<BoundingBox> &boxes = geometry->elementBoxes();
        for (std::size_t element = 0; element < boxes.size(); ++element) {
            if (boxes[element].isEmpty())
                continue; // no triangles
            Material::Ptr material = geometry->materialForElement(element);
            if (!material)
                material = defaultMaterial();
            DrawItem item{
                geometry, element, material, world, opacity, node->castsShadow(), boxes[element].transformed(world)};
            (isTransparent(*material, opacity) ? out.transparent : out.opaque).push_back(std::move(item));
        }
    }
    for (const auto &child : node->children())
        collect(child, world, opacity, out);
}

} // namespace

CollectedScene collectScene(const Node::Ptr &root)
{
    CollectedScene scene;
    collect(root, glm::mat4(1), 1.0f, scene);
    return scene;
}

namespace {

// Ascending by key; items of equal keys keep their order.
template <typename Key>
void sortBy(std::vector<DrawItem> &items, Key key)
{
    std::stable_sort(items.begin(), items.end(), [&](const DrawItem &a, const DrawItem &b) { return key(a) < key(b); });
}

} // namespace

void sortFarToNear(std::vector<DrawItem> &items, const glm::vec3 &cameraPosition)
{
    sortBy(items, [&cameraPosition](const DrawItem &item) {
        return -glm::distance(cameraPosition, (item.worldBox.min + item.worldBox.max) * 0.5f);
    });
}

void sortNearToFar(std::vector<DrawItem> &items, const glm::vec3 &cameraPosition)
{
    // By the farthest corner: a floor, wall or ceiling around the camera comes after what stands on
    // or in front of it, which their centres alone do not give (a rug's centre can lie farther than
    // that of the floor under it).
    sortBy(items, [&cameraPosition](const DrawItem &item) {
        const glm::vec3 reach = glm::max(glm::abs(item.worldBox.min - cameraPosition),
                                         glm::abs(item.worldBox.max - cameraPosition));
        return glm::dot(reach, reach);
    });
}

bool intersectsView(const BoundingBox &box, const glm::mat4 &viewProjection)
{
    // Outside when every corner lies beyond the same clip plane.
    int outside[6] = {};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 p = viewProjection
                            * glm::vec4(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                        i & 4 ? box.max.z : box.min.z, 1);
        for (int axis = 0; axis < 3; ++axis) {
            outside[2 * axis] += p[axis] < -p.w;
            outside[2 * axis + 1] += p[axis] > p.w;
        }
    }
    return std::none_of(std::begin(outside), std::end(outside), [](int count) { return count == 8; });
}

float detailTolerance(const DrawItem &item, float worldTolerance)
{
    // The longest axis of the node's transform stretches the geometry the most.
    const glm::mat3 linear(item.model);
    const float scale = std::max({glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2])});
    return scale > 0 ? worldTolerance / scale : 0.0f;
}

float detailTolerance(const DrawItem &item, const glm::vec3 &eye, const glm::mat4 &projection, int heightPixels,
                      float maxPixels)
{
    if (heightPixels <= 0 || projection[1][1] <= 0)
        return 0;
    // World units per pixel: at distance 1 in a perspective view, anywhere in an orthographic one.
    const float unitsPerPixel = 2.0f / (projection[1][1] * float(heightPixels));
    const bool perspective = projection[2][3] != 0;
    const glm::vec3 outside = glm::max(glm::max(item.worldBox.min - eye, eye - item.worldBox.max), glm::vec3(0));
    const float distance = perspective ? glm::length(outside) : 1.0f;
    return detailTolerance(item, maxPixels * unitsPerPixel * distance);
}

bool isTransparent(const Material &material, float opacity)
{
    if (opacity < 1 || material.transparency < 1 || isTranslucent(material.transparent))
        return true;
    const auto colour = material.diffuse.color();
    return colour && colour->a < 1;
}

const Material::Ptr &defaultMaterial()
{
    static const Material::Ptr material = [] {
        auto made = Material::make();
        made->lightingModel = LightingModel::physicallyBased;
        return made;
    }();
    return material;
}

} // namespace scene::render
