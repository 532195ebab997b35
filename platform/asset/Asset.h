#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Plain data of a loaded 3D asset: no Qt, no scene types. The scene layer turns an `Asset` into
// scene nodes; writers take one back out.
namespace asset {

using Color = std::array<float, 3>;

// One texture reference of a material with its texture options.
struct TextureMap {
    std::string path;                     // as written in the material library
    std::filesystem::path file;           // the file on disk; empty when missing or refused
    bool refused = false;                 // the path leaves the model's folder: never followed, nor written again
    std::array<float, 3> scale{1, 1, 1};  // -s
    std::array<float, 3> offset{0, 0, 0}; // -o
    float bumpMultiplier = 1;             // -bm
    bool clamp = false;                   // -clamp on

    bool isSet() const { return !path.empty(); }
    bool isPresent() const { return !file.empty(); }
    bool operator==(const TextureMap &) const = default;
};

// A material of the classic lighting model with the physically based extensions.
struct Material {
    std::string name;
    Color ambient{0, 0, 0};          // Ka
    Color diffuse{0.8f, 0.8f, 0.8f}; // Kd
    Color specular{0, 0, 0};         // Ks
    Color emission{0, 0, 0};         // Ke
    float shininess = 0;             // Ns
    float opacity = 1;               // d, or 1 - Tr
    float indexOfRefraction = 1;     // Ni
    int illumination = 2;            // illum
    float roughness = -1;            // Pr; negative when not given
    float metallic = -1;             // Pm; negative when not given

    TextureMap diffuseMap;   // map_Kd
    TextureMap specularMap;  // map_Ks
    TextureMap emissionMap;  // map_Ke
    TextureMap normalMap;    // map_Bump, bump, norm
    TextureMap roughnessMap; // map_Pr
    TextureMap metallicMap;  // map_Pm
    TextureMap opacityMap;   // map_d

    bool operator==(const Material &) const = default;
};

// Triangles of one material: indices into the mesh's vertex arrays, three per triangle.
struct Submesh {
    int material = -1; // index into Asset::materials; -1 = no material
    std::vector<std::uint32_t> indices;
};

// Indexed triangle geometry with deduplicated vertices. Every non-empty attribute array has one
// entry per vertex; absent attributes are empty. The arrays have the layout of the scene layer's
// mesh data, so they move into it without copying.
struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texcoords;
    std::vector<glm::vec3> colors; // linear RGB
    std::vector<Submesh> submeshes;

    std::size_t vertexCount() const { return positions.size(); }
    std::size_t triangleCount() const;
};

// A node of the asset's hierarchy: an object or a group, with or without geometry.
struct Node {
    std::string name;
    Mesh mesh; // empty when the node only groups children
    std::vector<Node> children;

    bool hasGeometry() const { return !mesh.submeshes.empty(); }
};

struct Asset {
    std::filesystem::path source;
    std::vector<Node> objects; // objects[0] is the model
    std::vector<Material> materials;
    std::vector<std::string> warnings; // "file:line: message" of what was read around

    // Every node of the hierarchy, depth first, parents before children.
    std::vector<const Node *> allNodes() const;
};

} // namespace asset
