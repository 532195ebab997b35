// Hit tests on a generated mesh of about one million triangles: building the bounding-volume
// hierarchy, casting rays through it and, for comparison, testing every triangle.
#include "platform/scene/Bvh.h"
#include "platform/scene/HitTester.h"
#include "platform/scene/Node.h"
#include "platform/scene/Primitives.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/constants.hpp>

#include <random>

using namespace scene;

namespace {

// 1000 × 500 grid cells of two triangles: 1,000,000 triangles on a bumpy sphere of radius 1.
const MeshData &millionTriangles()
{
    static const MeshData mesh = [] {
        MeshData m = Primitives::sphereMesh(1, 1000);
        std::mt19937 random(1);
        std::uniform_real_distribution<float> bump(0.97f, 1.03f);
        for (auto &p : m.positions)
            p *= bump(random);
        return m;
    }();
    return mesh;
}

// Rays from a sphere of radius 3 towards points near the centre, as segments of length 6.
std::vector<Ray> rays(std::size_t count)
{
    std::mt19937 random(2);
    std::uniform_real_distribution<float> unit(-1, 1);
    auto direction = [&] {
        glm::vec3 d;
        do
            d = {unit(random), unit(random), unit(random)};
        while (glm::length(d) > 1 || glm::length(d) < 0.1f);
        return glm::normalize(d);
    };
    std::vector<Ray> result;
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 origin = direction() * 3.0f;
        const glm::vec3 target = direction() * 0.5f * std::abs(unit(random));
        result.push_back({origin, glm::normalize(target - origin) * 6.0f});
    }
    return result;
}

void BM_BvhBuild(benchmark::State &state)
{
    const MeshData &mesh = millionTriangles();
    for (auto _ : state) {
        Bvh bvh(mesh);
        benchmark::DoNotOptimize(bvh.nodeCount());
    }
    state.counters["triangles"] = double(mesh.triangleCount());
}
BENCHMARK(BM_BvhBuild)->Unit(benchmark::kMillisecond);

// Argument 0: the nearest hit, front faces only; 1: every hit, both sides.
void BM_RayCast(benchmark::State &state)
{
    static const Bvh bvh(millionTriangles());
    const bool all = state.range(0) == 1;
    const auto cast = rays(1024);
    std::vector<Bvh::Hit> hits;
    std::size_t i = 0;
    for (auto _ : state) {
        hits.clear();
        bvh.intersect(cast[i++ % cast.size()], 0, 1, !all, all, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_RayCast)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The reference: every triangle tested for every ray.
void BM_RayCastBruteForce(benchmark::State &state)
{
    const MeshData &mesh = millionTriangles();
    const auto &indices = mesh.elements.front();
    const auto cast = rays(16);
    std::size_t i = 0;
    for (auto _ : state) {
        const Ray &ray = cast[i++ % cast.size()];
        float nearest = 1;
        for (std::size_t k = 0; k < indices.size(); k += 3) {
            const glm::vec3 &v0 = mesh.positions[indices[k]];
            TriangleHit hit;
            if (intersectTriangle(ray, v0, mesh.positions[indices[k + 1]] - v0, mesh.positions[indices[k + 2]] - v0,
                                  true, hit)
                && hit.t >= 0 && hit.t < nearest)
                nearest = hit.t;
        }
        benchmark::DoNotOptimize(nearest);
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_RayCastBruteForce)->Unit(benchmark::kMicrosecond);

// A click in a view: camera ray, scene traversal and hit details.
void BM_ViewHitTest(benchmark::State &state)
{
    static const Geometry::Ptr geometry = Geometry::make(millionTriangles());
    auto root = Node::make();
    auto model = Node::make("model");
    model->setGeometry(geometry);
    root->addChild(model);
    auto eye = Node::make("eye");
    eye->setCamera(Camera::make());
    eye->setPosition({0, 0, 3});
    root->addChild(eye);
    geometry->bvh();
    std::mt19937 random(3);
    std::uniform_real_distribution<float> x(0, 1920), y(0, 1080);
    for (auto _ : state) {
        auto hits = HitTester::viewPoint(root, *eye, {1920, 1080}, {x(random), y(random)});
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_ViewHitTest)->Unit(benchmark::kMicrosecond);

} // namespace
