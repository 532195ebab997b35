#include "RenderTesting.h"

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
    ASSERT_EQ(frames.lock()->tangents.size(), 4u);

    lookAt({0, 0, 4}, {0, 0, 0});
    const QImage image = snapshot();
    EXPECT_GT(pixelAt(image, {0, 0, 0}).green(), 200);
    EXPECT_TRUE(frames.expired()) << "the GPU buffers hold them once uploaded";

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
