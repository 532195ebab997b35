#include "RenderTesting.h"
#include "ReferenceScene.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/render/Renderer.h"

#include <QThreadPool>

#include <cstdio>
#include <functional>
#include <semaphore>

namespace {

using namespace scene;
using scene::render::AntialiasingMode;

class LevelOfDetailTest : public OffscreenRenderTest {
protected:
    std::size_t trianglesDrawn() { return renderer->renderer().statistics().triangles; }

    // Holds every thread of the levels' pool until released, so that no levels are made meanwhile.
    struct HeldPool {
        HeldPool()
        {
            QThreadPool &pool = Geometry::detailLevelPool();
            for (int i = 0; i < pool.maxThreadCount(); ++i)
                pool.start([this] {
                    held.release();
                    release.acquire();
                });
            for (int i = 0; i < pool.maxThreadCount(); ++i)
                held.acquire();
        }
        ~HeldPool() { letGo(); }
        void letGo()
        {
            if (std::exchange(holding, false))
                release.release(Geometry::detailLevelPool().maxThreadCount());
            Geometry::detailLevelPool().waitForDone();
        }
        std::counting_semaphore<> held{0}, release{0};
        bool holding = true;
    };
};

// A textured ball of 4900 triangles (the size of those of the million-triangle interior).
MeshData ball()
{
    return Primitives::sphereMesh(0.4f, 70);
}

Material::Ptr checker()
{
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixelColor(x, y, (x / 8 + y / 8) % 2 ? QColor(170, 120, 80) : QColor(220, 200, 170));
    auto made = Material::make();
    made->lightingModel = LightingModel::physicallyBased;
    made->diffuse.contents = image;
    return made;
}

} // namespace

TEST_F(LevelOfDetailTest, AFarNodeDrawsACoarserLevelThanANearOne)
{
    const auto geometry = Geometry::make(ball());
    ASSERT_TRUE(geometry->hasDetailLevels());
    lookAt({0, 0, 0}, {0, 0, -1});
    addLight(Light::Type::directional, {-0.8f, 0.6f, 0});
    const Node::Ptr node = add(geometry, {0, 0, -1.5f}, material({0.8f, 0.8f, 0.8f, 1}));
    snapshot(); // the first draw asks for the levels
    Geometry::detailLevelPool().waitForDone();
    const auto drawnAt = [&](float distance, float scale = 1) {
        node->setPosition({0, 0, -distance});
        node->setScale(glm::vec3(scale));
        snapshot();
        return trianglesDrawn();
    };
    const std::size_t full = ball().triangleCount();
    const std::size_t near = drawnAt(1.5f), far = drawnAt(12), farther = drawnAt(40);
    EXPECT_LE(near, full);
    EXPECT_LT(far, near / 2);
    EXPECT_LE(farther, far);
    EXPECT_GT(farther, 0u);
    // A node scaled up shows its deviation larger: as far away, it draws finer.
    EXPECT_GT(drawnAt(40, 4), farther) << near << " " << far << " " << farther;
    // Beside the camera (inside the box's reach) it draws in full.
    EXPECT_EQ(drawnAt(0.3f), full);
}

// Moving away in small steps, a node's drawn triangles fall about a half at a time: no node draws much
// more than its error budget needs because the next coarser level lies far below.
TEST_F(LevelOfDetailTest, ARecedingNodeDrawsAboutHalfAsManyTrianglesPerStep)
{
    const auto geometry = Geometry::make(ball());
    lookAt({0, 0, 0}, {0, 0, -1});
    addLight(Light::Type::directional, {-0.8f, 0.6f, 0});
    const Node::Ptr node = add(geometry, {0, 0, -1.5f}, material({0.8f, 0.8f, 0.8f, 1}));
    snapshot();
    Geometry::detailLevelPool().waitForDone();
    std::vector<std::size_t> counts{ball().triangleCount()};
    for (float distance = 0.45f; distance < 45; distance *= 1.05f) { // within the far plane
        node->setPosition({0, 0, -distance});
        snapshot();
        if (trianglesDrawn() != counts.back())
            counts.push_back(trianglesDrawn());
    }
    ASSERT_GE(counts.size(), 5u) << "the full ball and at least four levels";
    for (std::size_t i = 1; i < counts.size(); ++i) {
        EXPECT_LT(counts[i], counts[i - 1]) << "step " << i;
        EXPECT_GE(counts[i] * 3, counts[i - 1]) << "from " << counts[i - 1] << " to " << counts[i] << " at step " << i;
    }
}

// The frame's statistics say how many drawn meshes still wait for their levels, until they are made.
TEST_F(LevelOfDetailTest, StatisticsCountTheMeshesAwaitingTheirLevels)
{
    lookAt({0, 0, 0}, {0, 0, -1});
    addLight(Light::Type::directional, {-0.8f, 0.6f, 0});
    add(Primitives::box(1, 1, 1), {0, -1, -4}, material({0.8f, 0.8f, 0.8f, 1})); // too small for levels
    {
        HeldPool pool;
        for (int i = 0; i < 3; ++i)
            add(Geometry::make(ball()), {float(i) - 1, 0, -4}, material({0.8f, 0.8f, 0.8f, 1}));
        snapshot();
        EXPECT_EQ(renderer->renderer().statistics().meshesAwaitingLevels, 3);
        snapshot();
        EXPECT_EQ(renderer->renderer().statistics().meshesAwaitingLevels, 3) << "still held";
    }
    snapshot();
    EXPECT_EQ(renderer->renderer().statistics().meshesAwaitingLevels, 0);
}

TEST_F(LevelOfDetailTest, TheReferenceInteriorHasNoLevels)
{
    const ReferenceScene reference = ReferenceScene::make();
    int geometries = 0;
    std::function<void(const Node::Ptr &)> visit = [&](const Node::Ptr &node) {
        if (node->geometry()) {
            ++geometries;
            EXPECT_FALSE(node->geometry()->hasDetailLevels()) << node->name();
        }
        for (const auto &child : node->children())
            visit(child);
    };
    visit(reference.scene->rootNode());
    EXPECT_GT(geometries, 5);
}

// A field of balls on a floor under the sun, as drawn in full (before the levels are made) and with
// levels: the same picture to the eye, from far fewer triangles.
TEST_F(LevelOfDetailTest, ABallFieldLooksTheSameWithLevels)
{
    constexpr QSize shotSize(320, 180);
    const Material::Ptr textured = checker();
    constexpr int side = 9;
    auto floor = Node::make();
    floor->setGeometry(Primitives::box(side + 2, 0.1f, side + 2));
    floor->geometry()->materials = {textured};
    floor->setPosition({0, -0.05f, -side / 2.0f});
    scene->rootNode()->addChild(floor);
    auto sun = addLight(Light::Type::directional, {-0.8f, 0.6f, 0});
    sun->light()->castsShadow = true;
    sun->light()->shadowCascadeCount = 2;
    camera->setPosition({0, 3, 3});
    camera->setEulerAngles({-0.35f, 0, 0});
    renderer->snapshot(0, shotSize, AntialiasingMode::multisampling4X); // the texture is prepared on the pool

    HeldPool pool;
    const MeshData mesh = ball();
    for (int i = 0; i < side * side; ++i) {
        auto node = Node::make();
        node->setGeometry(Geometry::make(mesh, {textured}));
        node->setPosition({float(i % side) - side / 2.0f, 0.4f, -float(i / side)});
        scene->rootNode()->addChild(node);
    }

    const QImage full = renderer->snapshot(0, shotSize, AntialiasingMode::multisampling4X);
    const std::size_t fullTriangles = trianglesDrawn();
    pool.letGo();
    const QImage levels = renderer->snapshot(0, shotSize, AntialiasingMode::multisampling4X);
    const std::size_t levelTriangles = trianglesDrawn();
    EXPECT_LT(levelTriangles, fullTriangles / 2);

    // A level moves the surface by under half a pixel: texture and shadow edges shift by a fraction of a
    // pixel, which changes a few pixels along them, and nothing else.
    double sum = 0;
    int worst = 0, changed = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const QColor a = full.pixelColor(x, y), b = levels.pixelColor(x, y);
            int largest = 0;
            for (const int d : {a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue()}) {
                sum += std::abs(d);
                largest = std::max(largest, std::abs(d));
            }
            worst = std::max(worst, largest);
            changed += largest > 32;
        }
    }
    const double mean = sum / (3.0 * full.width() * full.height());
    const double changedShare = double(changed) / (full.width() * full.height());
    EXPECT_LT(mean, 1.5) << "mean channel difference; largest " << worst;
    EXPECT_LT(changedShare, 0.005) << "pixels more than 32 off; mean " << mean << ", largest " << worst;
    std::printf(
        "levels: %zu of %zu triangles; channel difference mean %.2f, largest %d; %.2f %% of pixels more than 32 off\n",
        levelTriangles, fullTriangles, mean, worst, 100 * changedShare);
}
