#pragma once

#include "platform/scene/Material.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/Node.h"

#include <filesystem>
#include <functional>

namespace asset {
struct Asset;
struct Material;
} // namespace asset

namespace scene {

// Turns a read asset into scene content. Meant for a worker thread: the result is a detached node
// whose mesh is complete (normals made, and tangents when a material has a normal map), so drawing it
// computes nothing more.
class AssetBridge {
public:
    // A physically based material carrying every value and texture of the material library's entry.
    // Textures stay image files; a map's -s/-o become the contents transform, -clamp the wrap mode.
    // Without Pr the roughness follows from Ns (the Blinn-Phong exponent).
    static Material::Ptr material(const asset::Material &from);

    // The file each textured property is written with; an empty path leaves the texture out.
    using TextureFile = std::function<std::filesystem::path(const MaterialProperty &)>;
    // The way back, for writers: the material library entry of a scene material. Colours and numbers
    // become values, textures (image files and images alike) the files textureFile gives, with the
    // contents transform's scale and offset and the wrap mode as texture options.
    static asset::Material assetMaterial(const Material &from, const TextureFile &textureFile);

    // The asset's model (objects[0]) as one node with one geometry, in file units, its normals (and
    // tangents, for a normal map) made and packed for drawing. The asset's meshes are copied into arrays sized once, each freed once copied.
    // Opaque submeshes sharing a material become one element per spatial cluster of nearby objects;
    // a transparent submesh stays an element of its own. Null when the model holds no triangle.
    static Node::Ptr flattenedModel(asset::Asset &&asset);
    // The same with the materials made of the asset's beforehand (materials()).
    static Node::Ptr flattenedModel(asset::Asset &&asset, std::vector<Material::Ptr> materials);
    // The materials flattenedModel gives the asset's elements, one per material library entry.
    static std::vector<Material::Ptr> materials(const asset::Asset &asset);
    // The extent of the geometry flattenedModel makes of the asset, known before it is made.
    static MeshExtent flattenedExtent(const asset::Asset &asset);
};

} // namespace scene
