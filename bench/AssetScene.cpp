/*
 * Turns a read asset into a scene that can be drawn. Materials are converted first, because a
 * submesh names its material by position in that list. The object trees are then walked
 * recursively, giving one scene node per asset node and emptying its mesh arrays on the way. Once
 * both are done the source is cleared, and a directional light joins the objects under the root.
 */
#include "AssetScene.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/Light.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/Node.h"

namespace bench {

namespace {

using namespace scene;

// One geometry per asset node with a material per submesh.
Node::Ptr sceneNode(asset::Node &from, const std::vector<Material::Ptr> &materials)
{
    auto node = Node::make(from.name);
    if (from.hasGeometry()) {
        MeshData mesh;
        mesh.positions = std::move(from.mesh.positions);
        mesh.normals = std::move(from.mesh.normals);
        mesh.texcoords = std::move(from.mesh.texcoords);
        std::vector<Material::Ptr> used;
        for (auto &submesh : from.mesh.submeshes) {
            mesh.elements.push_back(std::move(submesh.indices));
            // One entry per submesh, in the order of mesh.elements. A negative index means no
            // material and gets a new default one; any other must be below materials.size(), as
            // operator[] does not check.
            used.push_back(submesh.material >= 0 ? materials[std::size_t(submesh.material)] : Material::make());
        }
        node->setGeometry(Geometry::make(std::move(mesh), std::move(used)));
    }
    for (auto &child : from.children)
        node->addChild(sceneNode(child, materials));
    return node;
}

Material::Ptr sceneMaterial(const asset::Material &from)
{
    auto material = Material::make();
    material->name = from.name;
    material->lightingModel = LightingModel::physicallyBased;
    material->diffuse.contents = glm::vec4(from.diffuse[0], from.diffuse[1], from.diffuse[2], 1);
    const auto file = [](const asset::TextureMap &map) { return ImageFile{QString::fromStdString(map.file.string())}; };
    // A texture replaces the plain colour set above.
    if (from.diffuseMap.isPresent())
        material->diffuse.contents = file(from.diffuseMap);
    if (from.normalMap.isPresent())
        material->normal.contents = file(from.normalMap);
    // Negative means not given and keeps the material's default; 0 is a real value and is applied.
    if (from.roughness >= 0)
        material->roughness.contents = from.roughness;
    if (from.metallic >= 0)
        material->metalness.contents = from.metallic;
    material->transparency = from.opacity;
    for (MaterialProperty *property : {&material->diffuse, &material->normal}) {
        property->wrapS = WrapMode::repeat;
        property->wrapT = WrapMode::repeat;
    }
    return material;
}

} // namespace

std::shared_ptr<Scene> sceneOf(asset::Asset &&asset)
{
    auto made = std::make_shared<Scene>();
    std::vector<Material::Ptr> materials;
    for (const auto &material : asset.materials)
        materials.push_back(sceneMaterial(material));
    for (auto &object : asset.objects)
        made->rootNode()->addChild(sceneNode(object, materials));
    // Empties the caller's object too, since asset is a reference to it.
    asset = {};
    auto sun = Light::make(Light::Type::directional);
    sun->castsShadow = true;
    auto sunNode = Node::make();
    sunNode->setLight(sun);
    sunNode->setEulerAngles({-0.9f, 0.5f, 0});
    made->rootNode()->addChild(sunNode);
    return made;
}

} // namespace bench
