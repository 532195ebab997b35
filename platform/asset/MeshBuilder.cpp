#include "platform/asset/MeshBuilder.h"

#include "platform/asset/LargeArray.h"
#include "platform/asset/ParallelFor.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace asset {

namespace {

constexpr std::size_t cornersPerTask = 256 * 1024;

// What the builder knows of one mesh beyond its plan.
struct MeshLayout {
    std::size_t corners = 0;
    std::vector<std::size_t> runOffsets; // first index of each run in its submesh's index buffer
    std::vector<std::size_t> submeshSizes;
    std::int32_t minPosition = std::numeric_limits<std::int32_t>::max();
    std::int32_t maxPosition = -1;
    bool texcoords = false;
    bool normals = false;
};

// Deduplicates the corners of one mesh whose position index lies in [first, last).
struct Task {
    std::size_t mesh;
    std::int32_t first;
    std::int32_t last;
    std::vector<ObjCorner> vertices;
    std::uint32_t offset = 0; // of its vertices in the mesh

    bool owns(const ObjCorner &c) const { return c.position >= first && c.position < last; }
};

// For every corner of the plan that the task owns: v = value(corner), then apply(index, v) for each
// index buffer entry that the corner fills. Corner 0 of a face is the first corner of all its
// triangles, corner i the second of triangle i - 1 and the third of triangle i - 2.
template <typename Value, typename Apply>
void forEachIndex(const MeshPlan &plan, const MeshLayout &layout, const Task &task, Mesh &mesh, Value &&value,
                  Apply &&apply)
{
    for (std::size_t r = 0; r < plan.runs.size(); ++r) {
        const FaceRun &run = plan.runs[r];
        std::uint32_t *indices = mesh.submeshes[run.submesh].indices.data() + layout.runOffsets[r];
        for (std::uint32_t face = run.first; face < run.last; ++face) {
            const std::size_t start = run.faceStarts[face], size = run.faceStarts[face + 1] - start;
            const ObjCorner *corners = run.corners + start;
            if (task.owns(corners[0])) {
                const std::uint32_t v = value(corners[0]);
                for (std::size_t t = 0; t + 2 < size; ++t)
                    apply(indices[3 * t], v);
            }
            for (std::size_t i = 1; i < size; ++i) {
                if (!task.owns(corners[i]))
                    continue;
                const std::uint32_t v = value(corners[i]);
                if (i + 1 < size)
                    apply(indices[3 * (i - 1) + 1], v);
                if (i >= 2)
                    apply(indices[3 * (i - 2) + 2], v);
            }
            indices += 3 * (size - 2);
        }
    }
}

void measure(const MeshPlan &plan, MeshLayout &layout)
{
    layout.submeshSizes.assign(plan.materials.size(), 0);
    for (const FaceRun &run : plan.runs) {
        layout.runOffsets.push_back(layout.submeshSizes[run.submesh]);
        layout.submeshSizes[run.submesh] += run.triangleCount() * 3;
        for (std::size_t c = run.faceStarts[run.first]; c < run.faceStarts[run.last]; ++c) {
            const ObjCorner &corner = run.corners[c];
            layout.minPosition = std::min(layout.minPosition, corner.position);
            layout.maxPosition = std::max(layout.maxPosition, corner.position);
            layout.texcoords |= corner.texcoord >= 0;
            layout.normals |= corner.normal >= 0;
            ++layout.corners;
        }
    }
}

// Open addressing with linear probing over vertex ids, at most half full. Sized for the expected
// vertex count at once: grown by doubling, every smaller table and vertex list would be left behind
// as freed memory that the process keeps.
class VertexTable {
public:
    VertexTable(std::vector<ObjCorner> &vertices, std::size_t expected) : vertices_(vertices)
    {
        vertices_.reserve(expected);
        slots_.assign(std::bit_ceil(std::max<std::size_t>(2 * expected, 1024)), empty);
    }

    std::uint32_t find(const ObjCorner &c)
    {
        for (std::size_t i = hash(c) & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            std::uint32_t &slot = slots_[i];
            if (slot == empty) {
                slot = std::uint32_t(vertices_.size());
                vertices_.push_back(c);
                if (vertices_.size() * 2 > slots_.size())
                    grow();
                return std::uint32_t(vertices_.size() - 1);
            }
            const ObjCorner &seen = vertices_[slot];
            if (seen.position == c.position && seen.texcoord == c.texcoord && seen.normal == c.normal)
                return slot;
        }
    }

private:
    static constexpr std::uint32_t empty = std::numeric_limits<std::uint32_t>::max();

    static std::size_t hash(const ObjCorner &c)
    {
        std::uint64_t h = std::uint32_t(c.position) * 0x9E3779B97F4A7C15ull;
        h ^= std::uint32_t(c.texcoord) * 0xC2B2AE3D27D4EB4Full + (h >> 29);
        h ^= std::uint32_t(c.normal) * 0x165667B19E3779F9ull + (h >> 31);
        return std::size_t(h ^ (h >> 32));
    }

    void grow()
    {
        slots_.assign(slots_.size() * 2, empty);
        for (std::uint32_t v = 0; v < vertices_.size(); ++v) {
            std::size_t i = hash(vertices_[v]) & (slots_.size() - 1);
            while (slots_[i] != empty)
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = v;
        }
    }

    std::vector<ObjCorner> &vertices_;
    std::vector<std::uint32_t> slots_;
};

// Writes the ids of the task's vertices, counted from its first one, into the index buffers.
void deduplicate(const MeshPlan &plan, const MeshLayout &layout, Task &task, Mesh &mesh)
{
    // Mostly one vertex per position (more where faces meeting there differ in texture coordinates or
    // normals), never more than the mesh's corners.
    VertexTable table(task.vertices, std::min<std::size_t>(std::size_t(task.last - task.first), layout.corners));
    forEachIndex(
        plan, layout, task, mesh, [&](const ObjCorner &c) { return table.find(c); },
        [](std::uint32_t &index, std::uint32_t id) { index = id; });
}

template <typename Vector>
void copy(const float *from, std::int32_t index, Vector &to)
{
    if (index >= 0)
        std::copy_n(from + std::size_t(index) * Vector::length(), Vector::length(), &to[0]);
}

// Copies the task's vertices into the mesh and moves its indices past the vertices of earlier tasks.
void fill(const MeshPlan &plan, const MeshLayout &layout, const Task &task, const VertexSource &source, Mesh &mesh)
{
    for (std::size_t i = 0; i < task.vertices.size(); ++i) {
        const ObjCorner &c = task.vertices[i];
        const std::size_t v = task.offset + i;
        copy(source.positions, c.position, mesh.positions[v]);
        if (layout.texcoords)
            copy(source.texcoords, c.texcoord, mesh.texcoords[v]);
        if (layout.normals)
            copy(source.normals, c.normal, mesh.normals[v]);
        if (source.colors)
            copy(source.colors, c.position, mesh.colors[v]);
    }
    if (task.offset > 0)
        forEachIndex(
            plan, layout, task, mesh, [&](const ObjCorner &) { return task.offset; },
            [](std::uint32_t &index, std::uint32_t offset) { index += offset; });
}

} // namespace

std::vector<Mesh> MeshBuilder::build(const std::vector<MeshPlan> &plans, const VertexSource &source)
{
    // Each mesh's arrays are made by one worker: the first touch of their fresh pages is what costs.
    std::vector<MeshLayout> layouts(plans.size());
    std::vector<Mesh> meshes(plans.size());
    parallelFor(plans.size(), [&](std::size_t m) {
        measure(plans[m], layouts[m]);
        for (std::size_t s = 0; s < plans[m].materials.size(); ++s)
            resizeLarge(meshes[m].submeshes.emplace_back(plans[m].materials[s]).indices, layouts[m].submeshSizes[s]);
    });

    std::vector<Task> tasks;
    for (std::size_t m = 0; m < plans.size(); ++m) {
        const MeshLayout &layout = layouts[m];
        if (layout.corners == 0)
            continue;
        const std::int64_t range = std::int64_t(layout.maxPosition) - layout.minPosition + 1;
        const std::int64_t parts = std::clamp<std::int64_t>(std::int64_t(layout.corners / cornersPerTask) + 1, 1,
                                                            std::min<std::int64_t>(workerCount(), range));
        for (std::int64_t k = 0; k < parts; ++k)
            tasks.push_back({m,
                             std::int32_t(layout.minPosition + range * k / parts),
                             std::int32_t(layout.minPosition + range * (k + 1) / parts),
                             {},
                             0});
    }
    parallelFor(tasks.size(), [&](std::size_t t) {
        Task &task = tasks[t];
        deduplicate(plans[task.mesh], layouts[task.mesh], task, meshes[task.mesh]);
    });

    std::vector<std::size_t> vertexCounts(plans.size(), 0);
    for (Task &task : tasks) {
        task.offset = std::uint32_t(vertexCounts[task.mesh]);
        vertexCounts[task.mesh] += task.vertices.size();
    }
    parallelFor(plans.size(), [&](std::size_t m) {
        Mesh &mesh = meshes[m];
        const std::size_t n = vertexCounts[m];
        resizeLarge(mesh.positions, n);
        resizeLarge(mesh.texcoords, layouts[m].texcoords ? n : 0);
        resizeLarge(mesh.normals, layouts[m].normals ? n : 0);
        resizeLarge(mesh.colors, source.colors ? n : 0);
    });
    parallelFor(tasks.size(), [&](std::size_t t) {
        const Task &task = tasks[t];
        fill(plans[task.mesh], layouts[task.mesh], task, source, meshes[task.mesh]);
    });
    return meshes;
}

} // namespace asset
