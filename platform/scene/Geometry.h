#pragma once

#include "platform/scene/BoundingBox.h"
#include "platform/scene/Bvh.h"
#include "platform/scene/InterleavedMesh.h"
#include "platform/scene/Material.h"
#include "platform/scene/MeshData.h"

#include <atomic>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scene {

// Where a shader modifier hooks into the renderer's program.
enum class ShaderEntryPoint { geometry, surface, lighting, fragment };

// A mesh with its materials. Element i is drawn with material i mod n of the n materials. The mesh
// is fixed once made; materials, parameters and shader modifiers may change.
class Geometry {
public:
    using Ptr = std::shared_ptr<Geometry>;

    // Throws std::invalid_argument for a mesh whose arrays do not fit together. The hit-test tree of a
    // large mesh starts building on the thread pool at once.
    explicit Geometry(MeshData mesh, std::vector<Material::Ptr> materials = {});
    static Ptr make(MeshData mesh, std::vector<Material::Ptr> materials = {});

    const MeshData &mesh() const { return cache_->mesh; }
    const BoundingBox &boundingBox() const { return bounds_; }
    std::size_t elementCount() const { return cache_->mesh.elements.size(); }

    // The material of element (element mod n); null without materials.
    Material::Ptr materialForElement(std::size_t element) const;
    Material::Ptr firstMaterial() const;

    // The element that holds triangle (numbered in element order), and the triangle's number in it.
    std::pair<std::size_t, std::size_t> locateTriangle(std::uint32_t triangle) const;

    // The hit-test tree, built on first use (waiting for a build already under way).
    const Bvh &bvh() const;
    // False while the tree is still being built on the thread pool, so bvh() would wait for it.
    bool isHitTestTreeReady() const;

    // The mesh laid out for drawing. A large mesh's starts building on the thread pool when the
    // geometry is made; this waits for that build, or builds it here when there is none.
    std::shared_ptr<const InterleavedMesh> interleavedMesh() const;
    // Drops the layout once it is in GPU buffers; it is built again if asked for later.
    void releaseInterleavedMesh() const;

    std::string name;
    std::vector<Material::Ptr> materials;
    // Named values that shader modifiers read as uniforms.
    std::map<std::string, float> parameters;
    std::map<ShaderEntryPoint, std::string> shaderModifiers;

    std::optional<float> parameter(const std::string &key) const;

private:
    struct BvhCache {
        explicit BvhCache(MeshData data) : mesh(std::move(data)) {}
        const Bvh &get();
        const MeshData mesh;
        std::once_flag once;
        std::unique_ptr<Bvh> bvh;
        std::atomic<bool> built{false};
        bool background = false; // built on the pool from the start
    };
    struct InterleavedCache {
        std::mutex mutex;
        std::shared_ptr<const InterleavedMesh> mesh;
        bool released = false; // once drawn, the pool does not lay it out again
    };
    std::shared_ptr<BvhCache> cache_;
    std::shared_ptr<InterleavedCache> interleaved_ = std::make_shared<InterleavedCache>();
    BoundingBox bounds_;
    std::vector<std::size_t> elementStarts_;
};

} // namespace scene
