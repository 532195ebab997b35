#include "platform/asset/MeshBuilder.h"

#include "platform/asset/ParallelFor.h"

#include <algorithm>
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
    std::vector<std::uint32_t> cornerVertex; // per corner: vertex id inside its task
};

struct LocalVertex {
    ObjCorner corner;
    std::int32_t next; // next vertex with the same position, -1 at the end
};

// Deduplicates the corners of one mesh whose position index lies in [first, last).
struct Task {
    std::size_t mesh;
    std::int32_t first;
    std::int32_t last;
    std::vector<LocalVertex> vertices;
    std::uint32_t offset = 0; // of its vertices in the mesh
};

template <typename F>
void forEachCorner(const MeshPlan &plan, F &&f)
{
    std::size_t index = 0;
    for (std::size_t r = 0; r < plan.runs.size(); ++r) {
        const TriangleRun &run = plan.runs[r];
        for (std::size_t c = 0; c < std::size_t(run.triangles) * 3; ++c)
            f(run.corners[c], index++, r, c);
    }
}

void measure(const MeshPlan &plan, MeshLayout &layout)
{
    layout.submeshSizes.assign(plan.materials.size(), 0);
    for (const TriangleRun &run : plan.runs) {
        layout.runOffsets.push_back(layout.submeshSizes[run.submesh]);
        layout.submeshSizes[run.submesh] += std::size_t(run.triangles) * 3;
        layout.corners += std::size_t(run.triangles) * 3;
    }
    forEachCorner(plan, [&](const ObjCorner &c, std::size_t, std::size_t, std::size_t) {
        layout.minPosition = std::min(layout.minPosition, c.position);
        layout.maxPosition = std::max(layout.maxPosition, c.position);
        layout.texcoords |= c.texcoord >= 0;
        layout.normals |= c.normal >= 0;
    });
    layout.cornerVertex.resize(layout.corners);
}

void deduplicate(const MeshPlan &plan, MeshLayout &layout, Task &task)
{
    std::vector<std::int32_t> head(std::size_t(task.last - task.first), -1);
    forEachCorner(plan, [&](const ObjCorner &c, std::size_t index, std::size_t, std::size_t) {
        if (c.position < task.first || c.position >= task.last)
            return;
        std::int32_t &first = head[std::size_t(c.position - task.first)];
        std::int32_t v = first;
        while (v >= 0) {
            const ObjCorner &seen = task.vertices[std::size_t(v)].corner;
            if (seen.texcoord == c.texcoord && seen.normal == c.normal)
                break;
            v = task.vertices[std::size_t(v)].next;
        }
        if (v < 0) {
            v = std::int32_t(task.vertices.size());
            task.vertices.push_back({c, first});
            first = v;
        }
        layout.cornerVertex[index] = std::uint32_t(v);
    });
}

template <typename Vector>
void copy(const float *from, std::int32_t index, Vector &to)
{
    if (index >= 0)
        std::copy_n(from + std::size_t(index) * Vector::length(), Vector::length(), &to[0]);
}

void fill(const MeshPlan &plan, const MeshLayout &layout, const Task &task, const VertexSource &source, Mesh &mesh)
{
    for (std::size_t i = 0; i < task.vertices.size(); ++i) {
        const ObjCorner &c = task.vertices[i].corner;
        const std::size_t v = task.offset + i;
        copy(source.positions, c.position, mesh.positions[v]);
        if (layout.texcoords)
            copy(source.texcoords, c.texcoord, mesh.texcoords[v]);
        if (layout.normals)
            copy(source.normals, c.normal, mesh.normals[v]);
        if (source.colors)
            copy(source.colors, c.position, mesh.colors[v]);
    }
    forEachCorner(plan, [&](const ObjCorner &c, std::size_t index, std::size_t run, std::size_t inRun) {
        if (c.position < task.first || c.position >= task.last)
            return;
        const TriangleRun &r = plan.runs[run];
        mesh.submeshes[r.submesh].indices[layout.runOffsets[run] + inRun] = task.offset + layout.cornerVertex[index];
    });
}

} // namespace

std::vector<Mesh> MeshBuilder::build(const std::vector<MeshPlan> &plans, const VertexSource &source)
{
    std::vector<MeshLayout> layouts(plans.size());
    parallelFor(plans.size(), [&](std::size_t m) { measure(plans[m], layouts[m]); });

    std::vector<Task> tasks;
    for (std::size_t m = 0; m < plans.size(); ++m) {
        const MeshLayout &layout = layouts[m];
        if (layout.corners == 0)
            continue;
        const std::int64_t range = std::int64_t(layout.maxPosition) - layout.minPosition + 1;
        const std::int64_t parts = std::clamp<std::int64_t>(
            std::int64_t(layout.corners / cornersPerTask) + 1, 1, std::min<std::int64_t>(workerCount(), range));
        for (std::int64_t k = 0; k < parts; ++k)
            tasks.push_back({m, std::int32_t(layout.minPosition + range * k / parts),
                             std::int32_t(layout.minPosition + range * (k + 1) / parts), {}, 0});
    }
    parallelFor(tasks.size(), [&](std::size_t t) { deduplicate(plans[tasks[t].mesh], layouts[tasks[t].mesh], tasks[t]); });

    std::vector<Mesh> meshes(plans.size());
    std::vector<std::size_t> vertexCounts(plans.size(), 0);
    for (Task &task : tasks) {
        task.offset = std::uint32_t(vertexCounts[task.mesh]);
        vertexCounts[task.mesh] += task.vertices.size();
    }
    for (std::size_t m = 0; m < plans.size(); ++m) {
        Mesh &mesh = meshes[m];
        const std::size_t n = vertexCounts[m];
        mesh.positions.resize(n);
        mesh.texcoords.resize(layouts[m].texcoords ? n : 0);
        mesh.normals.resize(layouts[m].normals ? n : 0);
        mesh.colors.resize(source.colors ? n : 0);
        for (std::size_t s = 0; s < plans[m].materials.size(); ++s)
            mesh.submeshes.push_back({plans[m].materials[s], std::vector<std::uint32_t>(layouts[m].submeshSizes[s])});
    }
    parallelFor(tasks.size(), [&](std::size_t t) {
        const Task &task = tasks[t];
        fill(plans[task.mesh], layouts[task.mesh], task, source, meshes[task.mesh]);
    });
    return meshes;
}

} // namespace asset
