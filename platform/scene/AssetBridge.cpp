/*
 * Converts asset data into scene content and back: materials in both directions, and a tree of
 * asset nodes into one node with one geometry. Flattening first collects the nodes that have
 * geometry, then groups them by position, gives every submesh its element and offset, and copies.
 * Since all destination ranges are fixed before the copying starts, the parts can be copied in
 * parallel without locks. The copying empties the asset's meshes, so what is needed of them has to
 * be read beforehand. Submeshes refer to materials by index, so the material lists have to keep
 * the asset's order.
 */
#include "platform/scene/AssetBridge.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/TangentGenerator.h"

#include "platform/asset/Asset.h"
#include "platform/asset/LargeArray.h"
#include "platform/asset/ParallelFor.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <span>

namespace scene {

namespace {

// Alpha is fixed at 1 because opacity travels separately, through the material's transparency.
glm::vec4 rgba(const asset::Color &color)
{
    return {color[0], color[1], color[2], 1};
}

// An exact comparison with zero: material() takes black emission, specular or ambient as not given
// and leaves the property as Material::make() set it.
bool isBlack(const asset::Color &color)
{
    return color[0] == 0 && color[1] == 0 && color[2] == 0;
}

// The map's file with its options; nothing when the map names no readable file.
bool applyMap(MaterialProperty &property, const asset::TextureMap &map)
{
    // Returning before any assignment keeps the colour or number the caller has already put in the
    // property.
    if (!map.isPresent())
        return false;
    property.contents = ImageFile{QString::fromStdString(map.file.string())};
    // The scale acts first and the offset is added after it: with scale 2 and offset 0.5,
    // coordinate 0.25 becomes 0.25 * 2 + 0.5 = 1. The offset therefore sits unscaled in the fourth
    // column, where assetMaterial() reads it back.
    property.contentsTransform = glm::scale(glm::translate(glm::mat4(1), {map.offset[0], map.offset[1], map.offset[2]}),
                                            {map.scale[0], map.scale[1], map.scale[2]});
    property.wrapS = property.wrapT = map.clamp ? WrapMode::clamp : WrapMode::repeat;
    return true;
}

// GGX roughness (the renderer squares it to alpha) of a Blinn-Phong exponent: alpha = sqrt(2 / (n + 2)).
float roughnessOfShininess(float exponent)
{
    // The fourth root combines the square root in alpha with the one that turns alpha into
    // roughness. Exponent 0 gives 1, and exponent 30 gives (2 / 32)^0.25 = 0.5. Raising negative
    // exponents to 0 keeps the divisor at 2 or more and the result at most 1.
    return std::pow(2.0f / (std::max(exponent, 0.0f) + 2.0f), 0.25f);
}

bool isTransparent(const asset::Material &material)
{
    // Decides in Flattening::place() whether a submesh may share an element with others.
    return material.opacity < 1 || material.opacityMap.isPresent();
}

// Opaque triangles sharing a material are drawn together within a cluster of about this many
// triangles of nearby objects, so that each element's box stays local for culling and sorting.
constexpr std::size_t clusterTriangles = 1 << 18;

// One asset node's mesh on its way into the model's.
struct Part {
    explicit Part(asset::Mesh &from) : mesh(&from) {}

    // Points into the asset's node tree, which has to stay in place until consume() has emptied
    // the mesh.
    asset::Mesh *mesh;
    // Where this part's vertices begin in the merged arrays, and so also the amount added to its
    // indices.
    std::size_t firstVertex = 0;
    std::size_t triangles = 0;
    glm::vec3 centre{0};
    int cluster = 0;
    std::vector<std::pair<std::size_t, std::size_t>> places; // each submesh's element and offset in it
};

// Numbers the clusters of parts[begin, end) from next on: the set is halved at the median of the parts'
// centres along its longest side until it holds at most clusterTriangles triangles or a single part.
void cluster(std::vector<Part *>::iterator begin, std::vector<Part *>::iterator end, int &next)
{
    // The recursion reorders pointers, not the parts themselves, so the vertex ranges already
    // handed out stay valid.
    std::size_t triangles = 0;
    BoundingBox centres;
    for (auto it = begin; it != end; ++it) {
        triangles += (*it)->triangles;
        centres.add((*it)->centre);
    }
    // A single part above the limit can't be divided further and becomes a cluster of its own. An
    // empty range ends here too.
    if (triangles <= clusterTriangles || end - begin < 2) {
        for (auto it = begin; it != end; ++it)
            (*it)->cluster = next;
        ++next;
        return;
    }
    const glm::vec3 size = centres.max - centres.min;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    // The median is taken by number of parts, not of triangles: five parts become two and three.
    // With at least two parts both halves are non-empty, so the recursion ends even when all
    // centres coincide.
    const auto middle = begin + (end - begin) / 2;
    // A full sort isn't needed, since the order within a half has no effect on the split.
    std::nth_element(begin, middle, end,
                     [axis](const Part *a, const Part *b) { return a->centre[axis] < b->centre[axis]; });
    // next is passed by reference, so the second half goes on numbering where the first one
    // stopped.
    cluster(begin, middle, next);
    cluster(middle, end, next);
}

// The model's mesh made of the asset nodes' meshes, each consumed (its arrays freed) as it is copied in.
// Vertex arrays and index lists are sized once from the counts, and the parts are copied in parallel,
// each with its normals (where it has none) and tangents (when a material has a normal map) made in place.
class Flattening {
public:
    // Both lists are kept by reference and indexed by submesh.material, so they must outlive this
    // object and have one entry per asset material.
    Flattening(const std::vector<Material::Ptr> &materials, const std::vector<bool> &transparent)
        : materials_(materials), transparent_(transparent)
    {
    }

    void add(asset::Node &node)
    {
        if (node.hasGeometry())
            parts_.emplace_back(node.mesh);
        for (asset::Node &child : node.children)
            add(child);
    }

    // The mesh with the material of each element; empty when the parts hold no triangle.
    std::pair<MeshData, std::vector<Material::Ptr>> take()
    {
        std::size_t count = 0;
        bool texcoords = false, colors = false;
        // Pointers for cluster() to reorder; parts_ must not grow while they are in use.
        std::vector<Part *> clustered;
        for (Part &part : parts_) {
            // A running sum: parts of 100 and 50 vertices start at 0 and 100, and the merged
            // arrays hold 150.
            part.firstVertex = count;
            count += part.mesh->positions.size();
            part.triangles = part.mesh->triangleCount();
            texcoords = texcoords || !part.mesh->texcoords.empty();
            colors = colors || !part.mesh->colors.empty();
            clustered.push_back(&part);
        }
        // The centres have to be known before cluster() compares them. Each call writes to its own
        // part alone.
        asset::parallelFor(parts_.size(), [this](std::size_t p) { measure(parts_[p]); });
        int clusters = 0;
        cluster(clustered.begin(), clustered.end(), clusters);

        MeshData mesh;
        // Has to come before the tangent decision, as it fills elementMaterials_, and after
        // cluster(), whose numbers it uses as keys.
        place(mesh);
        // Only a normal map reads tangents: a model without one is drawn without them.
        const bool tangents = Geometry::needsTangents(elementMaterials_);
        asset::resizeLarge(mesh.positions, count);
        asset::resizeLarge(mesh.normals, count);
        // An array left empty here tells consume() to skip the tangents.
        asset::resizeLarge(mesh.tangents, tangents ? count : 0);
        asset::resizeLarge(mesh.texcoords, texcoords ? count : 0);
        // White is the fill for parts without colours of their own when another part has some.
        asset::resizeLarge(mesh.colors, colors ? count : 0, glm::vec3(1));
        // Parts write to disjoint vertex ranges and disjoint index places, so they need no
        // locking.
        asset::parallelFor(parts_.size(), [&](std::size_t p) { consume(parts_[p], mesh); });
        // The materials are moved out and the parts are already emptied, so take() works once per
        // Flattening.
        return {std::move(mesh), std::move(elementMaterials_)};
    }

private:
    static void measure(Part &part)
    {
        BoundingBox box;
        for (const glm::vec3 &p : part.mesh->positions)
            box.add(p);
        // The middle of the box, not the mean of the vertices, so densely meshed areas don't pull
        // the centre towards them.
        part.centre = box.isEmpty() ? glm::vec3(0) : (box.min + box.max) * 0.5f;
    }

    // Gives every submesh its element and place in it: opaque ones of a material share an element per
    // cluster, a transparent one has its own.
    void place(MeshData &mesh)
    {
        std::map<std::pair<int, int>, std::size_t> opaque;
        std::vector<std::size_t> sizes;
        for (Part &part : parts_) {
            for (const asset::Submesh &submesh : part.mesh->submeshes) {
                const int material = submesh.material;
                // Proposes the next unused element number; a shared opaque element replaces it
                // below.
                std::size_t element = sizes.size();
                // A negative index means no material. It counts as opaque, and testing it first
                // keeps it from indexing transparent_.
                if (material < 0 || !transparent_[std::size_t(material)])
                    element = opaque.try_emplace({part.cluster, material}, element).first->second;
                // Equality means the proposed number was taken, so the element is new and needs a
                // size and a material. When try_emplace finds an existing key, it returns a
                // smaller number.
                if (element == sizes.size()) {
                    sizes.push_back(0);
                    elementMaterials_.push_back(material >= 0 ? materials_[std::size_t(material)] : fallback());
                }
                // The size so far is the submesh's offset: submeshes of 300 and 150 indices
                // sharing an element start at 0 and 300 and leave its size at 450.
                part.places.emplace_back(element, sizes[element]);
                sizes[element] += submesh.indices.size();
            }
        }
        mesh.elements.resize(sizes.size());
        // The lists are allocated after all sizes are final, because consume() writes through
        // pointers into them.
        asset::parallelFor(sizes.size(), [&](std::size_t e) { asset::resizeLarge(mesh.elements[e], sizes[e]); });
    }

    static void consume(Part &part, MeshData &mesh)
    {
        asset::Mesh &from = *part.mesh;
        const std::size_t first = part.firstVertex, count = from.positions.size();
        // The part's own slice of a merged array. Within it the submeshes' original indices are
        // still valid, which the normal and tangent calculations rely on.
        const auto range = [first, count](auto &array) { return std::span(array).subspan(first, count); };
        std::copy(from.positions.begin(), from.positions.end(), range(mesh.positions).begin());
        TriangleLists triangles;
        for (const asset::Submesh &submesh : from.submeshes)
            triangles.emplace_back(submesh.indices);
        // Normals are taken over when there is one per vertex; with any other count they are
        // computed from the positions just copied.
        if (from.normals.size() == count)
            std::copy(from.normals.begin(), from.normals.end(), range(mesh.normals).begin());
        else
            computeNormals(range(mesh.positions), triangles, range(mesh.normals));
        if (from.texcoords.size() == count)
            std::copy(from.texcoords.begin(), from.texcoords.end(), range(mesh.texcoords).begin());
        if (from.colors.size() == count)
            std::copy(from.colors.begin(), from.colors.end(), range(mesh.colors).begin());
        // Runs after the normals are in place, because it reads them from the merged array.
        if (!mesh.tangents.empty())
            generateTangents(range(mesh.positions), range(mesh.normals),
                             mesh.texcoords.empty() ? std::span<const glm::vec2>() : range(mesh.texcoords), triangles,
                             range(mesh.tangents));
        const auto offset = std::uint32_t(first);
        for (std::size_t s = 0; s < from.submeshes.size(); ++s) {
            // places was filled in submesh order, so the same index finds the matching entry.
            const auto [element, at] = part.places[s];
            std::uint32_t *to = mesh.elements[element].data() + at;
            // Moves indices from the part's numbering to the merged one: for a part starting at
            // vertex 100, index 5 becomes 105.
            for (std::uint32_t index : from.submeshes[s].indices)
                *to++ = offset + index;
        }
        // Releases this mesh's arrays at once, so that source and copy of the whole model needn't
        // be in memory together.
        from = {};
    }

    const Material::Ptr &fallback()
    {
        // Made on first need and then shared by all elements without a material.
        if (!fallback_) {
            fallback_ = Material::make();
            fallback_->lightingModel = LightingModel::physicallyBased;
        }
        return fallback_;
    }

    const std::vector<Material::Ptr> &materials_;
    const std::vector<bool> &transparent_;
    std::vector<Part> parts_;
    std::vector<Material::Ptr> elementMaterials_;
    Material::Ptr fallback_;
};

} // namespace

Material::Ptr AssetBridge::material(const asset::Material &from)
{
    auto material = Material::make();
    material->name = from.name;
    material->lightingModel = LightingModel::physicallyBased;

    // The colour and a map share contents, so a map that is present replaces the colour set here.
    // The same holds for the other properties below.
    material->diffuse.contents = rgba(from.diffuse);
    applyMap(material->diffuse, from.diffuseMap);

    if (applyMap(material->normal, from.normalMap))
        material->normal.intensity = from.normalMap.bumpMultiplier;

    // A negative roughness means not given.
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
    // A non-black ambient has to be unlocked from the diffuse colour to have an effect of its own.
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
    // Leaves the entry's default value when the property holds something other than a colour.
    const auto colour = [](const MaterialProperty &property, asset::Color &to) {
        if (const auto value = property.color())
            to = {value->r, value->g, value->b};
    };
    const auto texture = [&textureFile](const MaterialProperty &property, asset::TextureMap &to) {
        // Properties without an image are turned away here, so textureFile is asked just for those
        // that have something to write.
        if (!std::holds_alternative<QImage>(property.contents) && !property.imageFile())
            return false;
        const std::filesystem::path file = textureFile(property);
        if (file.empty())
            return false;
        to.file = file;
        to.path = file.filename().string();
        const glm::mat4 &m = property.contentsTransform;
        // Reverses the matrix applyMap() builds: for positive scales the column lengths are the
        // scale and the fourth column the offset.
        to.scale = {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
        to.offset = {m[3].x, m[3].y, m[3].z};
        to.clamp = property.wrapS == WrapMode::clamp;
        return true;
    };
    colour(from.diffuse, out.diffuse);
    // With an image as contents there is no diffuse colour to write; white leaves the texture
    // unchanged where a reader multiplies the two.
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
    // Both sources of opacity are multiplied: transparency 0.5 with a transparent colour of alpha
    // 0.5 is written as 0.25.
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

MeshExtent AssetBridge::flattenedExtent(const asset::Asset &asset)
{
    MeshExtent out;
    if (asset.objects.empty())
        return out;
    // The lambda receives itself as an argument, because it can't refer to its own name while
    // being defined.
    const auto add = [&](const auto &self, const asset::Node &node) -> void {
        if (node.hasGeometry()) {
            out.vertices += node.mesh.positions.size();
            out.texcoords = out.texcoords || !node.mesh.texcoords.empty();
            out.colors = out.colors || !node.mesh.colors.empty();
            for (const asset::Submesh &submesh : node.mesh.submeshes) {
                out.indices += submesh.indices.size();
                // One submesh with a normal map is enough, as tangents are stored for all vertices
                // or for none.
                out.tangents = out.tangents
                               || (submesh.material >= 0
                                   && asset.materials[std::size_t(submesh.material)].normalMap.isPresent());
            }
        }
        for (const asset::Node &child : node.children)
            self(self, child);
    };
    add(add, asset.objects.front());
    return out;
}

std::vector<Material::Ptr> AssetBridge::materials(const asset::Asset &asset)
{
    std::vector<Material::Ptr> made;
    for (const auto &from : asset.materials)
        made.push_back(material(from));
    return made;
}

Node::Ptr AssetBridge::flattenedModel(asset::Asset &&asset)
{
    // Read from the asset before it is handed on to be emptied.
    std::vector<Material::Ptr> made = materials(asset);
    return flattenedModel(std::move(asset), std::move(made));
}

// The materials must match asset.materials in number and order, since submeshes index both.
Node::Ptr AssetBridge::flattenedModel(asset::Asset &&asset, std::vector<Material::Ptr> materials)
{
    if (asset.objects.empty())
        return nullptr;
    std::vector<bool> transparent;
    for (const auto &from : asset.materials)
        transparent.push_back(isTransparent(from));
    asset::Node &model = asset.objects.front();
    Flattening flattening(materials, transparent);
    flattening.add(model);
    auto [mesh, elementMaterials] = flattening.take();
    // Waits until after take(), because the parts point at meshes inside these children.
    model.children = {};
    if (mesh.triangleCount() == 0)
        return nullptr;

    auto node = Node::make(model.name);
    auto geometry = Geometry::make(std::move(mesh), std::move(elementMaterials));
    geometry->name = model.name;
    // Packed here rather than queued behind the rest of the pool's work: the first draw waits for them.
    geometry->surfaceFrames();
    node->setGeometry(std::move(geometry));
    return node;
}

} // namespace scene
