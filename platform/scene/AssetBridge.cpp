#include "platform/scene/AssetBridge.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/TangentGenerator.h"

#include "platform/asset/Asset.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>

namespace scene {

namespace {

glm::vec4 rgba(const asset::Color &color) { return {color[0], color[1], color[2], 1}; }

bool isBlack(const asset::Color &color) { return color[0] == 0 && color[1] == 0 && color[2] == 0; }

// The map's file with its options; nothing when the map names no readable file.
bool applyMap(MaterialProperty &property, const asset::TextureMap &map)
{
    if (!map.isPresent())
        return false;
    property.contents = ImageFile{QString::fromStdString(map.file.string())};
    property.contentsTransform = glm::scale(glm::translate(glm::mat4(1), {map.offset[0], map.offset[1], map.offset[2]}),
                                            {map.scale[0], map.scale[1], map.scale[2]});
    property.wrapS = property.wrapT = map.clamp ? WrapMode::clamp : WrapMode::repeat;
    return true;
}

// GGX roughness (the renderer squares it to alpha) of a Blinn-Phong exponent: alpha = sqrt(2 / (n + 2)).
float roughnessOfShininess(float exponent) { return std::pow(2.0f / (std::max(exponent, 0.0f) + 2.0f), 0.25f); }

bool isTransparent(const asset::Material &material) { return material.opacity < 1 || material.opacityMap.isPresent(); }

// Appends one asset node's mesh to the model's, consuming it.
class MeshAppender {
public:
    MeshAppender(MeshData &mesh, std::vector<Material::Ptr> &elementMaterials, const std::vector<Material::Ptr> &materials,
                 const std::vector<bool> &transparent)
        : mesh_(mesh), elementMaterials_(elementMaterials), materials_(materials), transparent_(transparent)
    {
    }

    void append(asset::Mesh &&from)
    {
        const std::size_t base = mesh_.positions.size();
        const std::size_t count = from.positions.size();
        if (from.normals.size() != count) {
            MeshData normalsOnly;
            normalsOnly.positions = from.positions;
            for (auto &submesh : from.submeshes)
                normalsOnly.elements.push_back(submesh.indices);
            from.normals = normalsOnly.computeNormals();
        }
        take(mesh_.positions, std::move(from.positions), base, glm::vec3(0));
        take(mesh_.normals, std::move(from.normals), base, glm::vec3(0, 1, 0));
        if (!from.texcoords.empty() || !mesh_.texcoords.empty())
            take(mesh_.texcoords, std::move(from.texcoords), base, glm::vec2(0), count);
        if (!from.colors.empty() || !mesh_.colors.empty())
            take(mesh_.colors, std::move(from.colors), base, glm::vec3(1), count);

        const auto offset = std::uint32_t(base);
        for (auto &submesh : from.submeshes) {
            const int index = submesh.material;
            std::vector<std::uint32_t> *element = nullptr;
            if (index >= 0 && !transparent_[std::size_t(index)]) {
                auto [it, added] = opaqueElements_.try_emplace(index, mesh_.elements.size());
                if (added)
                    newElement(materials_[std::size_t(index)]);
                element = &mesh_.elements[it->second];
            } else {
                element = &newElement(index >= 0 ? materials_[std::size_t(index)] : fallback());
            }
            if (element->empty() && offset == 0) {
                *element = std::move(submesh.indices);
            } else {
                element->reserve(element->size() + submesh.indices.size());
                for (std::uint32_t i : submesh.indices)
                    element->push_back(offset + i);
            }
            std::vector<std::uint32_t>().swap(submesh.indices);
        }
    }

private:
    // Moves source onto the end of target (no copy when target is empty), padding either side with fill so
    // that target ends up with base + count entries.
    template <typename T>
    static void take(std::vector<T> &target, std::vector<T> &&source, std::size_t base, T fill,
                     std::size_t count = 0)
    {
        count = source.empty() ? count : source.size();
        if (target.empty() && base == 0 && source.size() == count) {
            target = std::move(source);
            return;
        }
        target.resize(base, fill);
        if (source.empty())
            target.resize(base + count, fill);
        else
            target.insert(target.end(), source.begin(), source.end());
        std::vector<T>().swap(source);
    }

    std::vector<std::uint32_t> &newElement(const Material::Ptr &material)
    {
        mesh_.elements.emplace_back();
        elementMaterials_.push_back(material);
        return mesh_.elements.back();
    }

    const Material::Ptr &fallback()
    {
        if (!fallback_) {
            fallback_ = Material::make();
            fallback_->lightingModel = LightingModel::physicallyBased;
        }
        return fallback_;
    }

    MeshData &mesh_;
    std::vector<Material::Ptr> &elementMaterials_;
    const std::vector<Material::Ptr> &materials_;
    const std::vector<bool> &transparent_;
    std::map<int, std::size_t> opaqueElements_;
    Material::Ptr fallback_;
};

void consume(asset::Node &node, MeshAppender &appender)
{
    if (node.hasGeometry())
        appender.append(std::move(node.mesh));
    node.mesh = {};
    for (auto &child : node.children)
        consume(child, appender);
    std::vector<asset::Node>().swap(node.children);
}

} // namespace

Material::Ptr AssetBridge::material(const asset::Material &from)
{
    auto material = Material::make();
    material->name = from.name;
    material->lightingModel = LightingModel::physicallyBased;

    material->diffuse.contents = rgba(from.diffuse);
    applyMap(material->diffuse, from.diffuseMap);

    if (applyMap(material->normal, from.normalMap))
        material->normal.intensity = from.normalMap.bumpMultiplier;

    material->roughness.contents = from.roughness >= 0 ? from.roughness : roughnessOfShininess(from.shininess);
    applyMap(material->roughness, from.roughnessMap);
    if (from.metallic >= 0)
        material->metalness.contents = from.metallic;
    applyMap(material->metalness, from.metallicMap);

    material->transparency = from.opacity;
    applyMap(material->transparent, from.opacityMap);

    if (!isBlack(from.emission))
        material->emission.contents = rgba(from.emission);
    applyMap(material->emission, from.emissionMap);
    if (!isBlack(from.specular))
        material->specular.contents = rgba(from.specular);
    applyMap(material->specular, from.specularMap);
    material->shininess = from.shininess;
    if (!isBlack(from.ambient)) {
        material->ambient.contents = rgba(from.ambient);
        material->locksAmbientWithDiffuse = false;
    }
    return material;
}

asset::Material AssetBridge::assetMaterial(const Material &from, const TextureFile &textureFile)
{
    asset::Material out;
    out.name = from.name;
    const auto colour = [](const MaterialProperty &property, asset::Color &to) {
        if (const auto value = property.color())
            to = {value->r, value->g, value->b};
    };
    const auto texture = [&textureFile](const MaterialProperty &property, asset::TextureMap &to) {
        if (!std::holds_alternative<QImage>(property.contents) && !property.imageFile())
            return false;
        const std::filesystem::path file = textureFile(property);
        if (file.empty())
            return false;
        to.file = file;
        to.path = file.filename().string();
        const glm::mat4 &m = property.contentsTransform;
        to.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
        to.offset = {m[3].x, m[3].y, m[3].z};
        to.clamp = property.wrapS == WrapMode::clamp;
        return true;
    };
    colour(from.diffuse, out.diffuse);
    if (texture(from.diffuse, out.diffuseMap))
        out.diffuse = {1, 1, 1};
    if (texture(from.normal, out.normalMap))
        out.normalMap.bumpMultiplier = from.normal.intensity.value();
    if (const auto value = from.roughness.number())
        out.roughness = *value;
    texture(from.roughness, out.roughnessMap);
    if (const auto value = from.metalness.number())
        out.metallic = *value;
    texture(from.metalness, out.metallicMap);
    out.opacity = from.transparency;
    if (const auto value = from.transparent.color())
        out.opacity *= value->a;
    else if (const auto number = from.transparent.number())
        out.opacity *= *number;
    texture(from.transparent, out.opacityMap);
    colour(from.emission, out.emission);
    texture(from.emission, out.emissionMap);
    colour(from.specular, out.specular);
    texture(from.specular, out.specularMap);
    out.shininess = from.shininess;
    if (!from.locksAmbientWithDiffuse)
        colour(from.ambient, out.ambient);
    return out;
}

Node::Ptr AssetBridge::flattenedModel(asset::Asset &&asset)
{
    if (asset.objects.empty())
        return nullptr;
    std::vector<Material::Ptr> materials;
    std::vector<bool> transparent;
    for (const auto &from : asset.materials) {
        materials.push_back(material(from));
        transparent.push_back(isTransparent(from));
    }
    asset::Node &model = asset.objects.front();
    MeshData mesh;
    std::vector<Material::Ptr> elementMaterials;
    MeshAppender appender(mesh, elementMaterials, materials, transparent);
    consume(model, appender);
    if (mesh.triangleCount() == 0)
        return nullptr;
    mesh.tangents = generateTangents(mesh, mesh.normals);

    auto node = Node::make(model.name);
    auto geometry = Geometry::make(std::move(mesh), std::move(elementMaterials));
    geometry->name = model.name;
    node->setGeometry(std::move(geometry));
    return node;
}

} // namespace scene
