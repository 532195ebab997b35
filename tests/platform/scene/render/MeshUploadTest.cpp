#include "RenderTesting.h"
#include "tests/support/MathConstants.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/HitTester.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/render/Renderer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>

#include <semaphore>

namespace {

using namespace scene;

using MeshUploadTest = OffscreenRenderTest;

// A square of two triangles facing +z, centred at (x, y, z), appended to mesh as a new element.
void addSquare(MeshData &mesh, const glm::vec3 &centre, float half = 0.5f)
{
    const auto first = std::uint32_t(mesh.positions.size());
    for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        mesh.positions.push_back(centre + glm::vec3(corner * half, 0));
    mesh.elements.push_back({first, first + 1, first + 2, first, first + 2, first + 3});
}

// A square of side 2 facing +z whose corners all carry normal; mirrored runs v down the square, not up.
Geometry::Ptr squareWithNormal(const glm::vec3 &normal, bool mirrored = false)
{
    MeshData mesh;
    mesh.positions = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    mesh.normals.assign(4, normal);
    mesh.texcoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (mirrored)
        for (glm::vec2 &t : mesh.texcoords)
            t.y = 1 - t.y;
    mesh.elements = {{0, 1, 2, 0, 2, 3}};
    return Geometry::make(std::move(mesh));
}

TEST_F(MeshUploadTest, NormalsAndTangentsShadeAsTheMeshSaysWhateverTheirLength)
{
    lookAt({0, 0, 3}, {0, 0, 0});
    auto light = addLight(scene::Light::Type::directional, {0, pi / 3, 0}); // from +x, 60 degrees off the axis
    const auto shade = [&](const Geometry::Ptr &geometry, const Material::Ptr &material) {
        const Node::Ptr node = add(geometry, {0, 0, 0}, material);
        const double value = luminance(pixelAt(snapshot(), {0, 0, 0}));
        node->removeFromParent();
        return value;
    };
    const Material::Ptr matte = material({0.8f, 0.8f, 0.8f, 1}, 0.9f);
    const double towardsLight = shade(squareWithNormal({0.6f, 0, 0.8f}), matte);
    EXPECT_NEAR(shade(squareWithNormal({1.8f, 0, 2.4f}), matte), towardsLight, 0.01) << "a normal three times as long";
    EXPECT_GT(towardsLight, 1.5 * shade(squareWithNormal({-0.6f, 0, 0.8f}), matte));

    // A normal map leaning towards +v lights the side v runs to: up the square, or down it when mirrored.
    QImage leaning(4, 4, QImage::Format_RGB32);
    leaning.fill(QColor::fromRgbF(0.5f, 0.5f + 0.5f * 0.6f, 0.5f + 0.5f * 0.8f));
    const Material::Ptr bumpy = material({0.8f, 0.8f, 0.8f, 1}, 0.9f);
    bumpy->normal.contents = leaning;
    light->setEulerAngles({-pi / 3, 0, 0}); // from +y
    const double vUp = shade(squareWithNormal({0, 0, 1}), bumpy);
    const double vDown = shade(squareWithNormal({0, 0, 1}, true), bumpy);
    EXPECT_GT(vUp, 1.5 * vDown) << vUp << " vs " << vDown;

    // Meshes drawn first without a normal map go up without tangents; given the map afterwards, they
    // shade as if they had had it all along.
    const auto shadeTwice = [&](const Geometry::Ptr &geometry) {
        const Material::Ptr plain = material({0.8f, 0.8f, 0.8f, 1}, 0.9f);
        const Node::Ptr node = add(geometry, {0, 0, 0}, plain);
        snapshot();
        EXPECT_TRUE(geometry->surfaceFrames()->tangents.empty()) << "made without tangents";
        plain->normal.contents = leaning;
        const double value = luminance(pixelAt(snapshot(), {0, 0, 0}));
        node->removeFromParent();
        return value;
    };
    EXPECT_NEAR(shadeTwice(squareWithNormal({0, 0, 1})), vUp, 0.01);
    EXPECT_NEAR(shadeTwice(squareWithNormal({0, 0, 1}, true)), vDown, 0.01);
}

TEST_F(MeshUploadTest, EachElementIsCulledByItsOwnBox)
{
    MeshData mesh;
    addSquare(mesh, {0, 0, 0});
    addSquare(mesh, {40, 0, 0}); // far to the right, outside the view
    addSquare(mesh, {0.5f, 0.5f, -1});
    const auto geometry = Geometry::make(std::move(mesh));
    ASSERT_EQ(geometry->elementBoxes().size(), 3u);
    EXPECT_EQ(geometry->elementBoxes()[1].min, glm::vec3(39.5f, -0.5f, 0));
    EXPECT_EQ(geometry->elementBoxes()[1].max, glm::vec3(40.5f, 0.5f, 0));
    add(geometry, {0, 0, 0}, unlit({1, 0, 0, 1}));

    lookAt({0, 0, 4}, {0, 0, 0});
    snapshot();
    EXPECT_EQ(renderer->renderer().statistics().triangles, 4u) << "the square out of view is left out";
    lookAt({20, 0, 45}, {20, 0, 0});
    snapshot();
    EXPECT_EQ(renderer->renderer().statistics().triangles, 6u);
}

TEST_F(MeshUploadTest, UploadFreesTheDrawingArraysAndHitTestsStillWork)
{
    MeshData mesh;
    addSquare(mesh, {0, 0, 0}, 1);
    const auto geometry = Geometry::make(std::move(mesh));
    add(geometry, {0, 0, 0}, unlit({0, 1, 0, 1}));
    std::weak_ptr<const Geometry::SurfaceFrames> frames = geometry->surfaceFrames();
    ASSERT_FALSE(frames.expired());
    ASSERT_EQ(frames.lock()->normals.size(), 4u);
    EXPECT_TRUE(frames.lock()->tangents.empty()) << "no normal map reads them";

    lookAt({0, 0, 4}, {0, 0, 0});
    const QImage image = snapshot();
    EXPECT_GT(pixelAt(image, {0, 0, 0}).green(), 200);
    EXPECT_TRUE(frames.expired()) << "the GPU buffers hold them once uploaded";
    const render::FrameStatistics &statistics = renderer->renderer().statistics();
    EXPECT_EQ(statistics.meshUploads, 1);
    EXPECT_GT(statistics.meshUploadMilliseconds, 0);
    snapshot();
    EXPECT_EQ(statistics.meshUploads, 0);
    EXPECT_EQ(statistics.meshUploadMilliseconds, 0) << "nothing went up again";

    const auto hits = HitTester::segment(scene->rootNode(), {0.2f, 0.3f, 5}, {0.2f, 0.3f, -5});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_FLOAT_EQ(hits[0].worldCoordinates.z, 0);
    EXPECT_FLOAT_EQ(hits[0].worldNormal.z, 1);
}

TEST_F(MeshUploadTest, AFrameNeverWaitsForTheHitTestTree)
{
    MeshData mesh;
    for (int i = 0; i < 2000; ++i)
        addSquare(mesh, {float(i % 50) * 0.02f - 0.5f, float(i / 50) * 0.02f - 0.4f, 0}, 0.01f);
    mesh.tangents.assign(mesh.positions.size(), glm::vec4(1, 0, 0, 1)); // complete: nothing left for the pool
    const auto geometry = Geometry::make(std::move(mesh));
    lookAt({0, 0, 2}, {0, 0, 0});
    snapshot(); // the renderer's own first frame, before the pool is held

    // Every thread of the pool is held, so the tree's build waits until the frame is drawn.
    QThreadPool &pool = *QThreadPool::globalInstance();
    std::counting_semaphore<> held(0), release(0);
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        pool.start([&] {
            held.release();
            release.acquire();
        });
    for (int i = 0; i < pool.maxThreadCount(); ++i)
        held.acquire();
    geometry->buildHitTestTreeInBackground();
    EXPECT_FALSE(geometry->isHitTestTreeReady());
    add(geometry, {0, 0, 0}, unlit({0, 0, 1, 1}));
    EXPECT_FALSE(HitTester::treesReady(scene->rootNode()));

    snapshot();
    EXPECT_EQ(renderer->renderer().statistics().triangles, 4000u);
    EXPECT_FALSE(geometry->isHitTestTreeReady()) << "drawn while the tree was still to be built";

    release.release(pool.maxThreadCount());
    const QDeadlineTimer deadline(30000);
    while (!geometry->isHitTestTreeReady() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(geometry->isHitTestTreeReady());
    pool.waitForDone();
    EXPECT_EQ(HitTester::segment(scene->rootNode(), {0.003f, 0.001f, 5}, {0.003f, 0.001f, -5}).size(), 1u);
}

} // namespace
