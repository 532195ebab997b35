#include "RenderTesting.h"
#include "tests/support/MathConstants.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/HitTester.h"
#include "platform/scene/MeshData.h"
#include "platform/scene/render/GpuStorageAllocator.h"
#include "platform/scene/render/MeshCache.h"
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
    // The GPU buffers hold them once uploaded: a copy, or where the driver draws from host memory,
    // the frames themselves, kept for the buffers and copied nowhere.
    EXPECT_EQ(frames.expired(), !renderer->renderer().wrapsMeshArrays());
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

// Meshes whose buffers get their storage on the allocator's thread, in a context of their own (so that
// every buffer name alive is theirs).
class MeshStorageTest : public CurrentContextTest {
protected:
    void SetUp() override
    {
        CurrentContextTest::SetUp();
        allocator = render::GpuStorageAllocator::forCurrentContext();
        ASSERT_TRUE(allocator);
    }

    // Two elements over every vertex array; with tangents given (which no material asks for).
    static Geometry::Ptr fullMesh(bool withTangents)
    {
        MeshData mesh;
        addSquare(mesh, {0, 0, 0});
        addSquare(mesh, {2, 1, -1}, 0.25f);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            mesh.normals.emplace_back(0, 0, 1);
            mesh.texcoords.emplace_back(float(i) / 8, 1 - float(i) / 8);
            mesh.colors.emplace_back(float(i) / 8, 0.5f, 1);
            if (withTangents)
                mesh.tangents.emplace_back(1, 0, 0, 1);
        }
        return Geometry::make(std::move(mesh));
    }

    std::vector<std::byte> contents(GLuint buffer) const
    {
        gl->glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        GLint bytes = 0;
        gl->glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &bytes);
        std::vector<std::byte> out(static_cast<std::size_t>(bytes));
        gl->glGetBufferSubData(GL_COPY_READ_BUFFER, 0, bytes, out.data());
        gl->glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return out;
    }

    // The buffers alive in the context's share group.
    std::vector<GLuint> liveBuffers() const
    {
        GLuint probe = 0;
        gl->glGenBuffers(1, &probe);
        std::vector<GLuint> live;
        for (GLuint name = 1; name < probe + 64; ++name)
            if (name != probe && gl->glIsBuffer(name))
                live.push_back(name);
        gl->glDeleteBuffers(1, &probe);
        return live;
    }

    // Collects the cache's garbage until no buffer is alive (allocations still under way are freed
    // once done).
    bool freesEverything(render::MeshCache &cache) const
    {
        const QDeadlineTimer deadline(5000);
        for (cache.collectGarbage(); !liveBuffers().empty(); cache.collectGarbage())
            if (deadline.hasExpired())
                return false;
        return true;
    }

    std::unique_ptr<render::GpuStorageAllocator> allocator;
};

// However its storage is made (on this thread, prepared or reserved on the allocator's thread, reserved
// for a mesh of another extent, or too small for frames that carry tangents no material asked for),
// the buffers hold what an upload on this thread writes, and nothing is left once the cache goes.
TEST_F(MeshStorageTest, EveryWayOfMakingTheStorageUploadsTheSameBytes)
{
    enum class Way { here, prepared, reserved, reservedOtherExtent };
    const struct {
        const char *name;
        Way way;
        bool tangents;
    } cases[] = {
        {"on this thread", Way::here, false},
        {"prepared", Way::prepared, false},
        {"reserved for its extent", Way::reserved, false},
        {"reserved for another extent", Way::reservedOtherExtent, false},
        {"prepared too small for tangents", Way::prepared, true},
        {"reserved too small for tangents", Way::reserved, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::byte> vertices, indices;
        {
            render::MeshCache reference(*gl);
            const render::GpuMesh &mesh = reference.mesh(fullMesh(c.tangents));
            vertices = contents(mesh.vertexBuffer);
            indices = contents(mesh.indexBuffer);
        }
        ASSERT_EQ(vertices.size(), 8 * (12 + 4 + 8 + 12 + (c.tangents ? 4 : 0)));
        ASSERT_EQ(indices.size(), 12 * 4u);
        {
            render::MeshCache cache(*gl, c.way == Way::here ? nullptr : allocator.get());
            const Geometry::Ptr geometry = fullMesh(c.tangents);
            MeshExtent extent = geometry->extent();
            EXPECT_FALSE(extent.tangents) << "no material asks for them";
            if (c.way == Way::reservedOtherExtent)
                ++extent.vertices;
            if (c.way == Way::reserved || c.way == Way::reservedOtherExtent)
                cache.reserve(extent);
            cache.prepare(geometry);
            const render::GpuMesh &mesh = cache.mesh(geometry);
            EXPECT_EQ(contents(mesh.vertexBuffer), vertices);
            EXPECT_EQ(contents(mesh.indexBuffer), indices);
            for (const render::GpuMesh::Range &element : mesh.elements)
                EXPECT_EQ(element.buffer, mesh.indexBuffer) << "what a pass binds to draw the element";
            if (c.way == Way::reserved) {
                EXPECT_EQ(liveBuffers().size(), 2u) << "the geometry took the reserved storage";
            }
        }
        EXPECT_EQ(liveBuffers(), std::vector<GLuint>());
    }
}

// Storage still being made when its geometry goes, or that no geometry takes, is freed once made; a
// renderer torn down while its storage is being made leaves none behind.
TEST_F(MeshStorageTest, StorageNobodyDrawsIsFreed)
{
    const MeshExtent large{1 << 18, 3 << 18, true, true, true}; // long enough to be under way
    {
        render::MeshCache cache(*gl, allocator.get());
        Geometry::Ptr geometry = fullMesh(false);
        cache.prepare(geometry);
        geometry.reset();
        EXPECT_TRUE(freesEverything(cache)) << "a geometry gone before its upload";

        cache.reserve(large);
        cache.reserve(fullMesh(false)->extent());
        cache.releaseReservations();
        EXPECT_TRUE(freesEverything(cache)) << "reservations nobody took";

        geometry = fullMesh(false);
        cache.reserve(large);
        cache.prepare(geometry);
    }
    EXPECT_EQ(liveBuffers(), std::vector<GLuint>()) << "a cache gone while storage was being made";

    const std::vector<GLuint> before = liveBuffers();
    {
        render::Renderer renderer;
        const Node::Ptr node = Node::make();
        node->setGeometry(fullMesh(false));
        renderer.reserveMeshStorage(large);
        renderer.reserveMeshStorage(node->geometry()->extent());
        renderer.prepareMeshes(node);
    }
    EXPECT_EQ(liveBuffers(), before) << "a renderer gone while storage was being made";
}

// Where the driver draws from host memory, a mesh's buffers are its own arrays where they lie: each
// array and each element's indices a buffer that maps to the array, none made ahead, and the arrays
// kept past their geometry until the cache frees the buffers.
TEST_F(MeshStorageTest, WrappedBuffersAreTheMeshsOwnArrays)
{
    ASSERT_TRUE(render::MeshCache::canWrapArrays()) << "the test driver draws from host memory";
    render::MeshCache cache(*gl, allocator.get(), true);
    Geometry::Ptr geometry = fullMesh(false);
    cache.reserve(geometry->extent());
    cache.prepare(geometry);
    EXPECT_EQ(liveBuffers(), std::vector<GLuint>()) << "no storage made ahead";

    const MeshData &data = geometry->mesh();
    const std::shared_ptr<const Geometry::SurfaceFrames> frames = geometry->surfaceFrames();
    const render::GpuMesh &mesh = cache.mesh(geometry);
    const auto mapped = [&](GLuint buffer) {
        gl->glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        const void *address = gl->glMapBufferRange(GL_COPY_READ_BUFFER, 0, 4, GL_MAP_READ_BIT);
        gl->glUnmapBuffer(GL_COPY_READ_BUFFER);
        gl->glBindBuffer(GL_COPY_READ_BUFFER, 0);
        return address;
    };
    const auto attribute = [&](GLuint location) {
        GLint buffer = 0;
        gl->glBindVertexArray(mesh.vertexArray);
        gl->glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        gl->glBindVertexArray(0);
        return mapped(GLuint(buffer));
    };
    EXPECT_EQ(attribute(0), data.positions.data());
    EXPECT_EQ(attribute(1), frames->normals.data());
    EXPECT_EQ(attribute(3), data.texcoords.data());
    EXPECT_EQ(attribute(4), data.colors.data());
    ASSERT_EQ(mesh.elements.size(), 2u);
    for (std::size_t e = 0; e < 2; ++e) {
        EXPECT_EQ(mapped(mesh.elements[e].buffer), data.elements[e].data()) << e;
        EXPECT_EQ(mesh.elements[e].offset, 0u);
        EXPECT_EQ(mesh.elements[e].count, 6);
    }
    EXPECT_EQ(liveBuffers().size(), 6u) << "four arrays and two elements";

    const std::weak_ptr<const MeshData> arrays = geometry->sharedMesh();
    geometry.reset();
    EXPECT_FALSE(arrays.expired()) << "kept while buffers read them";
    EXPECT_TRUE(freesEverything(cache));
    EXPECT_TRUE(arrays.expired());
}

} // namespace
