#include "RenderTesting.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/MeshData.h"

namespace {

using namespace scene;

// A quad facing the camera: the left triangle red, the right one green, by vertex colour alone.
using VertexColourTest = OffscreenRenderTest;

TEST_F(VertexColourTest, VertexColoursMultiplyIntoTheDiffuseColour)
{
    MeshData mesh;
    mesh.positions = {{-1, -1, 0}, {0, -1, 0}, {-1, 1, 0}, {0, -1, 0}, {1, -1, 0}, {1, 1, 0}};
    mesh.colors = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
    mesh.elements = {{0, 1, 2, 3, 4, 5}};
    add(Geometry::make(std::move(mesh)), {0, 0, 0}, unlit({1, 1, 1, 1}));
    lookAt({0, 0, 3}, {0, 0, 0});
    const QImage image = snapshot();
    const QColor left = pixelAt(image, {-0.8f, -0.6f, 0});
    const QColor right = pixelAt(image, {0.8f, -0.6f, 0});
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.green(), 40);
    EXPECT_GT(right.green(), 200);
    EXPECT_LT(right.red(), 40);
    // A mesh without colours keeps its material's colour.
    MeshData plain;
    plain.positions = {{-1, 1.2f, 0}, {1, 1.2f, 0}, {0, 1.6f, 0}};
    plain.elements = {{0, 1, 2}};
    add(Geometry::make(std::move(plain)), {0, 0, 0}, unlit({0, 0, 1, 1}));
    const QColor blue = pixelAt(snapshot(), {0, 1.3f, 0});
    EXPECT_GT(blue.blue(), 200);
    EXPECT_LT(blue.red(), 40);
}

} // namespace
