#include "platform/scene/Geometry.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace scene {

namespace {

// Meshes at least this large build their hit-test tree on the thread pool.
constexpr std::size_t backgroundBuildTriangles = 20000;
// Meshes at least this large are laid out for drawing on the thread pool.
constexpr std::size_t backgroundLayoutTriangles = 2000;

} // namespace

const Bvh &Geometry::BvhCache::get()
{
    std::call_once(once, [this] {
        bvh = std::make_unique<Bvh>(mesh);
        built = true;
    });
    return *bvh;
}

Geometry::Geometry(MeshData mesh, std::vector<Material::Ptr> materialList) : materials(std::move(materialList))
{
    mesh.validate();
    for (const auto &p : mesh.positions)
        bounds_.add(p);
    std::size_t start = 0;
    for (const auto &element : mesh.elements) {
        elementStarts_.push_back(start);
        start += element.size() / 3;
    }
    cache_ = std::make_shared<BvhCache>(std::move(mesh));
    if (start >= backgroundBuildTriangles) {
        cache_->background = true;
        (void)QtConcurrent::run([cache = cache_] { cache->get(); });
    }
    if (start >= backgroundLayoutTriangles)
        (void)QtConcurrent::run([cache = cache_, interleaved = interleaved_] {
            std::lock_guard lock(interleaved->mutex);
            if (!interleaved->mesh && !interleaved->released)
                interleaved->mesh = std::make_shared<const InterleavedMesh>(InterleavedMesh::make(cache->mesh));
        });
}

Geometry::Ptr Geometry::make(MeshData mesh, std::vector<Material::Ptr> materials)
{
    return std::make_shared<Geometry>(std::move(mesh), std::move(materials));
}

Material::Ptr Geometry::materialForElement(std::size_t element) const
{
    return materials.empty() ? nullptr : materials[element % materials.size()];
}

Material::Ptr Geometry::firstMaterial() const
{
    return materials.empty() ? nullptr : materials.front();
}

std::pair<std::size_t, std::size_t> Geometry::locateTriangle(std::uint32_t triangle) const
{
    const auto next = std::upper_bound(elementStarts_.begin(), elementStarts_.end(), std::size_t(triangle));
    const auto element = std::size_t(next - elementStarts_.begin()) - 1;
    return {element, triangle - elementStarts_[element]};
}

const Bvh &Geometry::bvh() const
{
    return cache_->get();
}

bool Geometry::isHitTestTreeReady() const { return !cache_->background || cache_->built; }

std::shared_ptr<const InterleavedMesh> Geometry::interleavedMesh() const
{
    std::lock_guard lock(interleaved_->mutex);
    if (!interleaved_->mesh)
        interleaved_->mesh = std::make_shared<const InterleavedMesh>(InterleavedMesh::make(cache_->mesh));
    return interleaved_->mesh;
}

void Geometry::releaseInterleavedMesh() const
{
    std::lock_guard lock(interleaved_->mutex);
    interleaved_->mesh.reset();
    interleaved_->released = true;
}

std::optional<float> Geometry::parameter(const std::string &key) const
{
    const auto it = parameters.find(key);
    return it == parameters.end() ? std::nullopt : std::optional<float>(it->second);
}

} // namespace scene
