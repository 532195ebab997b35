#pragma once

#include "platform/scene/BoundingBox.h"
#include "platform/scene/Bvh.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/MeshSimplifier.h"

#include <atomic>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QThreadPool;

namespace scene {

// Where a shader modifier hooks into the renderer's program.
enum class ShaderEntryPoint { geometry, surface, lighting, fragment };

// A mesh with its materials. Element i is drawn with material i mod n of the n materials. The mesh
// is fixed once made; materials, parameters and shader modifiers may change.
class Geometry {
public:
    using Ptr = std::shared_ptr<Geometry>;

    // What drawing reads besides positions, texture coordinates and colours, packed as the vertex arrays
    // carry them (PackedDirections.h): the normals (the mesh's, or made where it has none) and tangents,
    // which only a normal map reads: none when no material had one as the frames were made.
    struct SurfaceFrames {
        std::vector<std::uint32_t> normals;
        std::vector<std::uint32_t> tangents;
    };

    // Throws std::invalid_argument for a mesh whose arrays do not fit together. The mesh's tangents
    // move into its surface frames (mesh() keeps none); a large mesh that lacks them (while its
    // materials need them) or normals gets them on the thread pool at once.
    explicit Geometry(MeshData mesh, std::vector<Material::Ptr> materials = {});
    static Ptr make(MeshData mesh, std::vector<Material::Ptr> materials = {});

    const MeshData &mesh() const { return shared_->mesh; }
    // The same mesh, kept as long as the pointer is held, beyond the geometry if need be (for GPU
    // buffers that read its arrays where they lie).
    std::shared_ptr<const MeshData> sharedMesh() const { return {shared_, &shared_->mesh}; }
    const BoundingBox &boundingBox() const { return bounds_; }
    // The box of each element's triangles in the geometry's space; empty for an element without any.
    const std::vector<BoundingBox> &elementBoxes() const { return elementBoxes_; }
    std::size_t elementCount() const { return elementBoxes_.size(); }

    // The material of element (element mod n); null without materials.
    Material::Ptr materialForElement(std::size_t element) const;
    Material::Ptr firstMaterial() const;

    // The element that holds triangle (numbered in element order), and the triangle's number in it.
    std::pair<std::size_t, std::size_t> locateTriangle(std::uint32_t triangle) const;

    // The hit-test tree, built here on first use, or waited for while a build on the pool runs.
    const Bvh &bvh() const;
    // Starts building the hit-test tree on the thread pool; nothing when it is built or being built.
    void buildHitTestTreeInBackground() const;
    // Announces a build on the pool that starts later: until that build is done, isHitTestTreeReady()
    // says no.
    void expectHitTestTreeInBackground() const;
    // False while the tree is being built on the thread pool, so bvh() would wait for it.
    bool isHitTestTreeReady() const;

    // The surface frames; waits for those being made on the pool, or makes them here when there are none.
    std::shared_ptr<const SurfaceFrames> surfaceFrames() const;
    // The extent of its mesh as drawn: with tangents when a material needs them.
    MeshExtent extent() const;
    // Whether a material has a normal map, which is drawn with tangents.
    bool needsTangents() const { return needsTangents(materials); }
    static bool needsTangents(const std::vector<Material::Ptr> &materials);
    // The packed tangents: the surface frames', or made here when they have none (a normal map given
    // once the frames were made without).
    std::vector<std::uint32_t> tangents() const;
    // Drops them once they are in GPU buffers; they are made again if asked for later.
    void releaseSurfaceFrames() const;

    // Coarser index lists of each element, finest first (none for an element too small to need them).
    struct DetailLevels {
        std::vector<std::vector<DetailLevel>> elements;
    };
    // Whether an element is large enough for levels.
    bool hasDetailLevels() const { return shared_->levelsWanted; }
    // Starts making them on detailLevelPool(); nothing when there are none to make or they are started.
    // The renderer asks once the geometry is first drawn, so that making them takes neither time nor
    // memory from the first frame.
    void makeDetailLevelsInBackground() const;
    // The threads that make levels: the system runs them only on cores nothing else wants, so that
    // making levels never slows a frame being drawn (a software rasteriser draws on every core).
    static QThreadPool &detailLevelPool();
    // The levels once made, until released; null before and after.
    std::shared_ptr<const DetailLevels> detailLevels() const;
    // Drops them once they are in GPU buffers.
    void releaseDetailLevels() const;

    std::string name;
    std::vector<Material::Ptr> materials;
    // Named values that shader modifiers read as uniforms.
    std::map<std::string, float> parameters;
    std::map<ShaderEntryPoint, std::string> shaderModifiers;

    std::optional<float> parameter(const std::string &key) const;

private:
    // What outlives the geometry while the pool works on it.
    struct Shared {
        explicit Shared(MeshData data) : mesh(std::move(data)) {}
        const Bvh &tree();
        // Made here when there are none, with tangents or not; made ahead (on the pool, before anyone
        // asks) only until drawn.
        std::shared_ptr<const SurfaceFrames> frames(bool withTangents, bool ahead = false);
        std::vector<std::uint32_t> tangents();
        // The mesh's normals, or those made where it has none (into made).
        const std::vector<glm::vec3> &normals(std::vector<glm::vec3> &made) const;

        const MeshData mesh;
        std::once_flag treeOnce;
        std::unique_ptr<Bvh> bvh;
        std::atomic<bool> treeBuilt{false};
        std::atomic<bool> treeInBackground{false}; // started or expected
        std::atomic<bool> treeStarted{false};

        std::mutex framesMutex;
        std::shared_ptr<const SurfaceFrames> surfaceFrames;
        bool framesReleased = false; // once drawn, the pool does not make them again

        bool levelsWanted = false;
        std::atomic<bool> levelsStarted{false};
        std::mutex levelsMutex;
        std::shared_ptr<const DetailLevels> levels;
    };
    std::shared_ptr<Shared> shared_;
    // Expires with the geometry (and its copies): the pool then stops making levels for it, part-way
    // through the element it is on.
    std::shared_ptr<const bool> lifetime_ = std::make_shared<const bool>(true);
    BoundingBox bounds_;
    std::vector<BoundingBox> elementBoxes_;
    std::vector<std::size_t> elementStarts_;
};

} // namespace scene
