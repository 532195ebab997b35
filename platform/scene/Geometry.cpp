/*
 * Holds a fixed mesh and derives from it what drawing and hit testing need: element boxes at
 * construction, and surface frames, a hit-test tree and detail levels later or on background
 * threads. The derived data lives in Shared, which pool tasks hold by shared pointer, so a task
 * can finish after its geometry is gone. The tree is built once and kept, whereas frames and
 * levels sit behind mutexes and can be released; frames are made again on request, levels are not.
 */
#include "platform/scene/Geometry.h"

#include "platform/scene/PackedDirections.h"
#include "platform/scene/TangentGenerator.h"

#include "platform/asset/ParallelFor.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace scene {

namespace {

// Meshes at least this large get their surface frames and element boxes on several threads.
constexpr std::size_t backgroundTriangles = 2000;

// Threads run only when a core is otherwise idle (SCHED_IDLE on Linux).
class IdleThreadPool : public QThreadPool {
public:
    IdleThreadPool() { setThreadPriority(QThread::IdlePriority); }
};

// Each call of measure writes only the box of its own element, so the threads need no lock.
std::vector<BoundingBox> boxesOfElements(const MeshData &mesh)
{
    std::vector<BoundingBox> boxes(mesh.elements.size());
    const auto measure = [&](std::size_t e) {
        for (std::uint32_t index : mesh.elements[e])
            boxes[e].add(mesh.positions[index]);
    };
    if (mesh.elements.size() > 1 && mesh.triangleCount() >= backgroundTriangles)
        asset::parallelFor(boxes.size(), measure);
    else
        for (std::size_t e = 0; e < boxes.size(); ++e)
            measure(e);
    return boxes;
}

} // namespace

const Bvh &Geometry::Shared::tree()
{
    // Concurrent callers block here until the one build is done. treeBuilt is set after bvh is
    // stored, so whoever reads true finds the tree in place.
    std::call_once(treeOnce, [this] {
        bvh = std::make_unique<Bvh>(mesh);
        treeBuilt = true;
    });
    return *bvh;
}

// The result refers either to the mesh's own array or to made, so made has to stay alive as long
// as the result is used.
const std::vector<glm::vec3> &Geometry::Shared::normals(std::vector<glm::vec3> &made) const
{
    if (!mesh.normals.empty())
        return mesh.normals;
    made = mesh.computeNormals();
    return made;
}

std::shared_ptr<const Geometry::SurfaceFrames> Geometry::Shared::frames(bool withTangents, bool ahead)
{
    // Held while the frames are made, so a second caller waits and gets the same frames instead of
    // making its own. A call made ahead that comes after the release makes nothing and may return
    // null.
    std::lock_guard lock(framesMutex);
    if (!surfaceFrames && !(ahead && framesReleased)) {
        std::vector<glm::vec3> made;
        const std::vector<glm::vec3> &directions = normals(made);
        surfaceFrames = std::make_shared<const SurfaceFrames>(
            SurfaceFrames{packDirections(directions), withTangents ? packDirections(generateTangents(mesh, directions))
                                                                   : std::vector<std::uint32_t>()});
    }
    return surfaceFrames;
}

std::vector<std::uint32_t> Geometry::Shared::tangents()
{
    {
        std::lock_guard lock(framesMutex);
        if (surfaceFrames && !surfaceFrames->tangents.empty())
            return surfaceFrames->tangents;
    }
    // Made outside the lock and not stored: existing frames are never altered, as others may be
    // holding them.
    std::vector<glm::vec3> made;
    return packDirections(generateTangents(mesh, normals(made)));
}

Geometry::Geometry(MeshData mesh, std::vector<Material::Ptr> materialList) : materials(std::move(materialList))
{
    // Has to come first, because the steps below use the indices to read positions.
    mesh.validate();
    for (const auto &p : mesh.positions)
        bounds_.add(p);
    // Running triangle counts: elements of 2, 0 and 3 triangles start at 0, 2 and 2.
    // locateTriangle() searches this list.
    std::size_t start = 0;
    for (const auto &element : mesh.elements) {
        elementStarts_.push_back(start);
        start += element.size() / 3;
    }
    elementBoxes_ = boxesOfElements(mesh);
    // Taken out before the mesh moves into Shared, where it is const.
    std::vector<glm::vec4> tangents = std::exchange(mesh.tangents, {});
    shared_ = std::make_shared<Shared>(std::move(mesh));
    const MeshData &kept = shared_->mesh;
    std::vector<glm::vec3> made;
    if (!tangents.empty())
        shared_->surfaceFrames = std::make_shared<const SurfaceFrames>(
            SurfaceFrames{packDirections(shared_->normals(made)), packDirections(tangents)});
    else if (start >= backgroundTriangles)
        (void)QtConcurrent::run(
            [shared = shared_, withTangents = needsTangents()] { shared->frames(withTangents, true); });

    shared_->levelsWanted = std::any_of(kept.elements.begin(), kept.elements.end(), [](const auto &element) {
        return element.size() / 3 >= MeshSimplifier::minTriangles;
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
    // Finds the first element starting after the triangle and steps back one. With starts 0, 2 and
    // 2, triangle 2 lands in element 2 as its number 0, so the empty element 1 is passed over. The
    // triangle must exist in the mesh; this is not checked.
    const auto next = std::upper_bound(elementStarts_.begin(), elementStarts_.end(), std::size_t(triangle));
    const auto element = std::size_t(next - elementStarts_.begin()) - 1;
    return {element, triangle - elementStarts_[element]};
}

const Bvh &Geometry::bvh() const
{
    return shared_->tree();
}

void Geometry::buildHitTestTreeInBackground() const
{
    // Set before the task starts, so isHitTestTreeReady() says no from here until the tree is
    // built. The exchange below lets only one caller start a task.
    shared_->treeInBackground = true;
    if (shared_->treeBuilt || shared_->treeStarted.exchange(true))
        return;
    (void)QtConcurrent::run([shared = shared_] { shared->tree(); });
}

void Geometry::expectHitTestTreeInBackground() const
{
    shared_->treeInBackground = true;
}

bool Geometry::isHitTestTreeReady() const
{
    // Also true when no background build was announced and no tree exists; bvh() then builds it in
    // the calling thread.
    return !shared_->treeInBackground || shared_->treeBuilt;
}

std::shared_ptr<const Geometry::SurfaceFrames> Geometry::surfaceFrames() const
{
    return shared_->frames(needsTangents());
}

MeshExtent Geometry::extent() const
{
    const MeshData &data = mesh();
    MeshExtent out{data.positions.size(), 0, !data.texcoords.empty(), !data.colors.empty(), needsTangents()};
    for (const auto &element : data.elements)
        out.indices += element.size();
    return out;
}

bool Geometry::needsTangents(const std::vector<Material::Ptr> &materials)
{
    return std::any_of(materials.begin(), materials.end(),
                       [](const Material::Ptr &material) { return material && material->normal.holdsImage(); });
}

std::vector<std::uint32_t> Geometry::tangents() const
{
    return shared_->tangents();
}

void Geometry::releaseSurfaceFrames() const
{
    std::lock_guard lock(shared_->framesMutex);
    // Drops only this reference; callers still holding the frames keep them. The flag below stops
    // a pool task that has not yet begun from making them again.
    shared_->surfaceFrames.reset();
    shared_->framesReleased = true;
}

void Geometry::makeDetailLevelsInBackground() const
{
    // levelsStarted is never reset, so the levels are made at most once, even after
    // releaseDetailLevels().
    if (!shared_->levelsWanted || shared_->levelsStarted.exchange(true))
        return;
    // Each element on a thread of its own, the largest first; the last to finish hands them over.
    struct Making {
        std::shared_ptr<DetailLevels> levels = std::make_shared<DetailLevels>();
        std::atomic<std::size_t> remaining;
    };
    const auto &elements = shared_->mesh.elements;
    auto making = std::make_shared<Making>();
    making->levels->elements.resize(elements.size());
    // Set before any task starts. fetch_sub returns the value before subtracting, so with 3
    // elements the tasks see 3, 2 and 1, and the one that sees 1 is the last.
    making->remaining = elements.size();
    std::vector<std::size_t> order(elements.size());
    for (std::size_t e = 0; e < order.size(); ++e)
        order[e] = e;
    // Starting with the largest keeps a long element from being left to run alone at the end.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return elements[a].size() > elements[b].size(); });
    for (const std::size_t e : order)
        detailLevelPool().start([shared = shared_, owner = std::weak_ptr<const bool>(lifetime_), making, e] {
            const auto unwanted = [&owner] { return owner.expired(); };
            // Each task writes only its own slot of the presized vector, so no lock is needed
            // until the finished set is published.
            making->levels->elements[e] = MeshSimplifier::levels(shared->mesh, shared->mesh.elements[e], unwanted);
            // Nobody will draw them once unwanted (and an element stopped part-way has none).
            if (making->remaining.fetch_sub(1) != 1 || unwanted())
                return;
            std::lock_guard lock(shared->levelsMutex);
            // Published in one step, so detailLevels() returns either null or the complete set.
            shared->levels = std::move(making->levels);
        });
}

// One pool serves all geometries and is created on first use.
QThreadPool &Geometry::detailLevelPool()
{
    static IdleThreadPool pool;
    return pool;
}

std::shared_ptr<const Geometry::DetailLevels> Geometry::detailLevels() const
{
    std::lock_guard lock(shared_->levelsMutex);
    // The copied pointer keeps the levels alive for the caller even if they are released
    // meanwhile.
    return shared_->levels;
}

void Geometry::releaseDetailLevels() const
{
    std::lock_guard lock(shared_->levelsMutex);
    shared_->levels.reset();
}

std::optional<float> Geometry::parameter(const std::string &key) const
{
    const auto it = parameters.find(key);
    return it == parameters.end() ? std::nullopt : std::optional<float>(it->second);
}

} // namespace scene
