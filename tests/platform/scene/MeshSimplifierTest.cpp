#include "platform/scene/Geometry.h"
#include "platform/scene/MeshSimplifier.h"
#include "platform/scene/Primitives.h"

#include <QThreadPool>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <random>
#include <set>

using namespace scene;

namespace {

// Appends an nu x nv grid of quads from origin along u and v (facing cross(u, v)) to element 0, with
// texture coordinates (u0 + s * du, t).
void addGrid(MeshData &mesh, glm::vec3 origin, glm::vec3 u, glm::vec3 v, int nu, int nv, float u0 = 0, float du = 1)
{
    if (mesh.elements.empty())
        mesh.elements.emplace_back();
    const auto base = std::uint32_t(mesh.positions.size());
    const glm::vec3 normal = glm::normalize(glm::cross(u, v));
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i) {
            const float s = float(i) / float(nu), t = float(j) / float(nv);
            mesh.positions.push_back(origin + u * s + v * t);
            mesh.normals.push_back(normal);
            mesh.texcoords.emplace_back(u0 + s * du, t);
        }
    }
    const auto stride = std::uint32_t(nu + 1);
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            const std::uint32_t a = base + std::uint32_t(j) * stride + std::uint32_t(i), b = a + 1, c = a + stride,
                                d = c + 1;
            mesh.elements[0].insert(mesh.elements[0].end(), {a, b, d, a, d, c});
        }
    }
}

MeshData sphere()
{
    return Primitives::sphereMesh(1, 48);
}

MeshData flatGrid()
{
    MeshData mesh;
    addGrid(mesh, {-1, -1, 0}, {2, 0, 0}, {0, 2, 0}, 32, 32);
    return mesh;
}

// Six faces of 12 x 12 quads each, with their own vertices and normals: the edges are hard.
MeshData hardEdgedBox()
{
    MeshData mesh;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0), u(0), v(0);
            n[axis] = side;
            u[(axis + 1) % 3] = 2;
            v[(axis + 2) % 3] = 2;
            if (side < 0)
                std::swap(u, v);
            addGrid(mesh, n - u * 0.5f - v * 0.5f, u, v, 12, 12);
        }
    }
    return mesh;
}

// A textured grid whose texture wraps at x = 0: two halves that meet there with vertices of their own.
MeshData gridWithTextureSeam()
{
    MeshData mesh;
    addGrid(mesh, {-1, -1, 0}, {1, 0, 0}, {0, 2, 0}, 16, 32, 0.5f, 0.5f);
    addGrid(mesh, {0, -1, 0}, {1, 0, 0}, {0, 2, 0}, 16, 32, 0.0f, 0.5f);
    return mesh;
}

// The upper half of a sphere: open at the equator.
MeshData hemisphere()
{
    MeshData mesh = sphere();
    std::vector<std::uint32_t> upper;
    const auto &all = mesh.elements[0];
    for (std::size_t i = 0; i < all.size(); i += 3)
        if (mesh.positions[all[i]].y + mesh.positions[all[i + 1]].y + mesh.positions[all[i + 2]].y > 0)
            upper.insert(upper.end(), {all[i], all[i + 1], all[i + 2]});
    mesh.elements[0] = std::move(upper);
    return mesh;
}

bool near(float a, float b)
{
    return std::abs(a - b) < 1e-5f;
}

struct SimplifyCase {
    const char *name;
    std::function<MeshData()> make;
    std::size_t share; // simplified to 1/share of the triangles
    float maxDeviation;
    // Positions whose vertices must all stay: borders, hard edges and seams.
    std::function<bool(const glm::vec3 &)> mustStay;
};

// The sphere's texture seam runs along longitude 0 (x = 0, z >= 0), and its poles are rows of vertices
// at one position.
bool onSphereSeam(const glm::vec3 &p)
{
    return (near(p.x, 0) && p.z > -1e-5f) || near(std::abs(p.y), 1);
}

const SimplifyCase simplifyCases[] = {
    {"Sphere", sphere, 8, 0.1f, onSphereSeam},
    {"FlatGrid", flatGrid, 6, 1e-5f,
     [](const glm::vec3 &p) { return near(std::abs(p.x), 1) || near(std::abs(p.y), 1); }},
    {"HardEdgedBox", hardEdgedBox, 4, 1e-5f,
     [](const glm::vec3 &p) {
         int onFaces = 0;
         for (int axis = 0; axis < 3; ++axis)
             onFaces += near(std::abs(p[axis]), 1);
         return onFaces >= 2;
     }},
    {"GridWithTextureSeam", gridWithTextureSeam, 4, 1e-5f,
     [](const glm::vec3 &p) { return near(std::abs(p.x), 1) || near(std::abs(p.y), 1) || near(p.x, 0); }},
    {"OpenHemisphere", hemisphere, 4, 0.1f, [](const glm::vec3 &p) { return near(p.y, 0) || onSphereSeam(p); }},
};

struct Triangle {
    glm::vec3 a, b, c;
    glm::vec3 normal() const { return glm::cross(b - a, c - a); }
};

std::vector<Triangle> trianglesOf(const MeshData &mesh, const std::vector<std::uint32_t> &indices)
{
    std::vector<Triangle> out;
    for (std::size_t i = 0; i < indices.size(); i += 3)
        out.push_back({mesh.positions[indices[i]], mesh.positions[indices[i + 1]], mesh.positions[indices[i + 2]]});
    return out;
}

// Distance from p to the triangle, by projection onto its plane when that lands inside, else to its edges.
float distanceTo(const glm::vec3 &p, const Triangle &t)
{
    const auto toSegment = [&](const glm::vec3 &a, const glm::vec3 &b) {
        const glm::vec3 ab = b - a;
        const float length2 = glm::dot(ab, ab);
        const float s = length2 > 0 ? std::clamp(glm::dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
        return glm::distance(p, a + ab * s);
    };
    float best = std::min({toSegment(t.a, t.b), toSegment(t.b, t.c), toSegment(t.c, t.a)});
    const glm::vec3 n = t.normal();
    if (glm::dot(n, n) > 0) {
        const glm::vec3 unit = glm::normalize(n);
        const glm::vec3 q = p - unit * glm::dot(p - t.a, unit);
        const bool inside = glm::dot(glm::cross(t.b - t.a, q - t.a), n) >= 0
                            && glm::dot(glm::cross(t.c - t.b, q - t.b), n) >= 0
                            && glm::dot(glm::cross(t.a - t.c, q - t.c), n) >= 0;
        if (inside)
            best = std::min(best, std::abs(glm::dot(p - t.a, unit)));
    }
    return best;
}

float distanceToSurface(const glm::vec3 &p, const std::vector<Triangle> &surface)
{
    float best = std::numeric_limits<float>::infinity();
    for (const Triangle &t : surface)
        best = std::min(best, distanceTo(p, t));
    return best;
}

class MeshSimplifierCases : public ::testing::TestWithParam<SimplifyCase> {};

} // namespace

TEST_P(MeshSimplifierCases, KeepsTheSurfaceItsBordersAndSeams)
{
    const SimplifyCase &c = GetParam();
    const MeshData mesh = c.make();
    const std::vector<std::uint32_t> &full = mesh.elements[0];
    const std::size_t before = full.size() / 3;
    MeshSimplifier simplifier(mesh, full);
    const DetailLevel level = simplifier.simplify(before / c.share).value();
    const std::size_t after = level.indices.size() / 3;
    EXPECT_LE(after, before / c.share);
    EXPECT_GT(after, 0u);
    EXPECT_LE(level.deviation, c.maxDeviation);

    // Borders, hard edges and seams keep every vertex.
    const std::set<std::uint32_t> used(level.indices.begin(), level.indices.end());
    int kept = 0;
    for (std::uint32_t v : std::set<std::uint32_t>(full.begin(), full.end())) {
        if (!c.mustStay(mesh.positions[v]))
            continue;
        EXPECT_TRUE(used.count(v)) << "vertex " << v << " left its border or seam";
        ++kept;
    }
    EXPECT_GT(kept, 0);

    // The recorded deviation bounds the distance between the two surfaces, both ways.
    const std::vector<Triangle> original = trianglesOf(mesh, full), simplified = trianglesOf(mesh, level.indices);
    std::mt19937 random(21);
    std::uniform_real_distribution<float> unit(0, 1);
    float worst = 0;
    for (const Triangle &t : simplified) {
        for (int sample = 0; sample < 4; ++sample) {
            float s = unit(random), r = unit(random);
            if (s + r > 1)
                s = 1 - s, r = 1 - r;
            worst = std::max(worst, distanceToSurface(t.a + (t.b - t.a) * s + (t.c - t.a) * r, original));
        }
    }
    for (std::uint32_t v : std::set<std::uint32_t>(full.begin(), full.end()))
        worst = std::max(worst, distanceToSurface(mesh.positions[v], simplified));
    EXPECT_LE(worst, level.deviation * 1.05f + 1e-5f) << "recorded " << level.deviation;

    // No triangle of the level is degenerate or turned against the surface it replaces.
    for (const Triangle &t : simplified) {
        const bool unchanged = std::any_of(original.begin(), original.end(),
                                           [&](const Triangle &o) { return o.a == t.a && o.b == t.b && o.c == t.c; });
        // A sphere's poles are rows of vertices at one place, whose fans draw nothing, before as after.
        const bool pole = glm::distance(t.a, t.b) < 1e-5f || glm::distance(t.b, t.c) < 1e-5f
                          || glm::distance(t.c, t.a) < 1e-5f;
        if (unchanged || pole)
            continue;
        ASSERT_GT(glm::length(t.normal()), 1e-7f) << "a degenerate triangle";
        const glm::vec3 centre = (t.a + t.b + t.c) / 3.0f;
        const Triangle *nearest = nullptr;
        float nearestDistance = std::numeric_limits<float>::infinity();
        for (const Triangle &o : original) {
            const float d = distanceTo(centre, o);
            if (glm::length(o.normal()) > 1e-6f && d < nearestDistance)
                nearestDistance = d, nearest = &o;
        }
        ASSERT_NE(nearest, nullptr);
        EXPECT_GT(glm::dot(glm::normalize(t.normal()), glm::normalize(nearest->normal())), 0.25f)
            << "a turned triangle at " << centre.x << " " << centre.y << " " << centre.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, MeshSimplifierCases, ::testing::ValuesIn(simplifyCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MeshSimplifierLevels, HalfTheTrianglesPerLevelWhileTheyLastOnlyForLargeLists)
{
    // The texture seam's two rows of vertices stay, which leaves room for four levels of a half and
    // then less.
    const MeshData large = Primitives::sphereMesh(1, 64); // 8192 triangles
    const auto levels = MeshSimplifier::levels(large, large.elements[0]);
    ASSERT_GE(levels.size(), 4u);
    ASSERT_LE(levels.size(), std::size_t(MeshSimplifier::maxLevels));
    std::size_t previous = large.triangleCount();
    float deviation = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::size_t count = levels[i].indices.size() / 3;
        EXPECT_LE(count, previous / 2);
        if (i < 4) {
            EXPECT_GT(count, previous / 3) << "no level skipped at " << i;
        }
        EXPECT_GT(levels[i].deviation, deviation) << "coarser levels lie farther from the surface";
        previous = count;
        deviation = levels[i].deviation;
    }

    const MeshData small = Primitives::sphereMesh(1, 40); // 3200 triangles
    EXPECT_TRUE(MeshSimplifier::levels(small, small.elements[0]).empty());
}

namespace {

void expectSameLevels(const std::vector<DetailLevel> &actual, const std::vector<DetailLevel> &expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].indices, expected[i].indices) << "level " << i;
        EXPECT_EQ(actual[i].deviation, expected[i].deviation) << "level " << i;
    }
}

} // namespace

TEST(MeshSimplifierLevels, AStopCheckIsAskedThroughoutAndStopsAtOnceWithNoLevel)
{
    const MeshData large = Primitives::sphereMesh(1, 128); // 32768 triangles
    const std::vector<std::uint32_t> &triangles = large.elements[0];
    std::size_t asked = 0;
    const auto checked = MeshSimplifier::levels(large, triangles, [&] {
        ++asked;
        return false;
    });
    // A check that never says stop changes nothing.
    expectSameLevels(checked, MeshSimplifier::levels(large, triangles));
    ASSERT_GE(checked.size(), 4u);
    // Asked within each stretch of stopCheckSteps steps, not once per list: every pass over the
    // triangles alone makes this many.
    EXPECT_GE(asked, large.triangleCount() / MeshSimplifier::stopCheckSteps * checked.size());

    // Told to stop at the first, a middle or the very last time it asks (while measuring the last
    // level): it asks no more and gives no level, not even those finished before.
    for (const std::size_t stopAt : {std::size_t(1), asked / 4, asked / 2, asked * 3 / 4, asked}) {
        std::size_t calls = 0;
        const auto stopped = MeshSimplifier::levels(large, triangles, [&] { return ++calls >= stopAt; });
        EXPECT_TRUE(stopped.empty()) << "stopped at " << stopAt << " of " << asked;
        EXPECT_EQ(calls, stopAt);
    }
}

TEST(MeshSimplifierLevels, AGeometryGetsEachElementsLevelsFromThePool)
{
    MeshData mesh = Primitives::sphereMesh(1, 64);
    const MeshData small = Primitives::sphereMesh(1, 40);
    const auto offset = std::uint32_t(mesh.positions.size());
    mesh.positions.insert(mesh.positions.end(), small.positions.begin(), small.positions.end());
    mesh.normals.insert(mesh.normals.end(), small.normals.begin(), small.normals.end());
    mesh.texcoords.insert(mesh.texcoords.end(), small.texcoords.begin(), small.texcoords.end());
    mesh.elements.emplace_back();
    for (std::uint32_t index : small.elements[0])
        mesh.elements.back().push_back(index + offset);

    const auto geometry = Geometry::make(mesh);
    ASSERT_TRUE(geometry->hasDetailLevels());
    EXPECT_EQ(geometry->detailLevels(), nullptr);
    geometry->makeDetailLevelsInBackground();
    Geometry::detailLevelPool().waitForDone();
    const auto made = geometry->detailLevels();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->elements.size(), 2u);
    expectSameLevels(made->elements[0], MeshSimplifier::levels(mesh, mesh.elements[0]));
    EXPECT_TRUE(made->elements[1].empty()) << "too small for levels";
}

// A model read as one geometry of many materials gets its levels on as many threads as it has large
// elements (the pool allowing), not one element after another.
TEST(MeshSimplifierLevels, AGeometrysLargeElementsAreSimplifiedAtTheSameTime)
{
    QThreadPool &pool = Geometry::detailLevelPool();
    if (pool.maxThreadCount() < 2)
        GTEST_SKIP() << "one thread in the pool";
    const MeshData ball = Primitives::sphereMesh(1, 64);
    MeshData mesh = ball;
    mesh.elements.push_back(ball.elements[0]); // the same surface twice, as two elements
    const auto geometry = Geometry::make(mesh);
    pool.waitForDone();
    geometry->makeDetailLevelsInBackground();
    EXPECT_EQ(pool.activeThreadCount(), 2);
    pool.waitForDone();
    const auto made = geometry->detailLevels();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->elements.size(), 2u);
    expectSameLevels(made->elements[0], MeshSimplifier::levels(mesh, mesh.elements[0]));
    expectSameLevels(made->elements[1], made->elements[0]);
}

// Levels are made on threads the system runs only when a core is otherwise idle, so that making them
// never slows a frame that a software rasteriser draws on every core.
TEST(MeshSimplifierLevels, LevelsAreMadeOnThreadsThatUseOnlyIdleCores)
{
    std::atomic<int> policy{-1};
    Geometry::detailLevelPool().start([&policy] { policy = sched_getscheduler(0); });
    Geometry::detailLevelPool().waitForDone();
    EXPECT_EQ(policy, SCHED_IDLE);
}
