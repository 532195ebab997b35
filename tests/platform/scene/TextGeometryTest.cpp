/*
 * Checks the triangulation of nested outlines and the text meshes extruded from glyphs, mainly by
 * comparing areas. The polygon tests sum the signed areas of the returned contours and of the
 * triangles and expect both to match a figure worked out by hand. The text tests look at bounds,
 * elements and the front cap, and at what empty text gives.
 */
#include "SceneTesting.h"

#include "platform/scene/PolygonTriangulator.h"
#include "platform/scene/TextGeometry.h"

#include <QFont>

using namespace scene;

namespace {

// The corners run counter-clockwise from (x, y) with y pointing up, or the other way round when
// clockwise is set.
std::vector<glm::vec2> square(float x, float y, float size, bool clockwise = false)
{
    std::vector<glm::vec2> points{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    if (clockwise)
        std::reverse(points.begin(), points.end());
    return points;
}

// Signed: positive when a, b, c run counter-clockwise, negative when clockwise, 0 when they lie on
// a line.
float triangleArea(const glm::vec2 &a, const glm::vec2 &b, const glm::vec2 &c)
{
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

// The filled area by the outlines (filled counter-clockwise, holes clockwise) against the triangles.
void expectFilledExactly(const PolygonTriangulator::Result &result, float expectedArea)
{
    // Triangle indices count through the contours laid end to end, so the points are joined in
    // that order before any lookup.
    std::vector<glm::vec2> points;
    float outlineArea = 0;
    for (const auto &contour : result.contours) {
        points.insert(points.end(), contour.begin(), contour.end());
        // j trails i and starts at the last point, so the closing edge is counted too. Holes run
        // clockwise and subtract their area.
        for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++)
            outlineArea += (contour[j].x * contour[i].y - contour[i].x * contour[j].y) / 2;
    }
    float triangulated = 0;
    for (std::size_t i = 0; i < result.triangles.size(); i += 3) {
        const float area = triangleArea(points[result.triangles[i]], points[result.triangles[i + 1]],
                                        points[result.triangles[i + 2]]);
        EXPECT_GE(area, 0) << "triangle " << i / 3 << " winds clockwise";
        triangulated += area;
    }
    // The first sum proves the orientation of the outlines, the second that the triangles fill
    // them; a hole filled by mistake would only show in the second.
    EXPECT_NEAR(outlineArea, expectedArea, expectedArea * 1e-4f);
    EXPECT_NEAR(triangulated, expectedArea, expectedArea * 1e-4f);
}

} // namespace

TEST(PolygonTriangulator, FillsOutlinesAroundNestedHoles)
{
    // A square with two holes, one of which holds an island; given in mixed orientations.
    const auto result = PolygonTriangulator::triangulate({
        square(0, 0, 10, true),
        square(1, 1, 4),
        square(2, 2, 2, true),
        square(6, 6, 3),
        {{0, 0}, {0, 0}}, // no area: dropped
    });
    EXPECT_EQ(result.contours.size(), 4u);
    // Nesting depth decides what is filled, not the given orientation: the outer square less the
    // hole of 4, plus the island of 2, less the hole of 3 leaves 79.
    expectFilledExactly(result, 100 - 16 + 4 - 9);
}

TEST(PolygonTriangulator, ConcaveOutline)
{
    // A U shape: a square of 4 with a notch 2 wide and 3 high, leaving an area of 10. The last
    // point repeats the first.
    const auto result = PolygonTriangulator::triangulate(
        {{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 1}, {1, 1}, {1, 4}, {0, 4}, {0, 0}}});
    expectFilledExactly(result, 16 - 6);
}

TEST(TextGeometry, ExtrudesGlyphOutlines)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(0.2);
    const auto text = TextGeometry::make(QStringLiteral("Bad 80%"), 0.03f, font);
    ASSERT_EQ(text->elementCount(), 3u);
    EXPECT_EQ(text->materials.size(), 3u);
    const BoundingBox box = text->boundingBox();
    // The depth of 0.03 is centred on z = 0, half of it on either side.
    EXPECT_NEAR(box.min.z, -0.015f, 1e-6f);
    EXPECT_NEAR(box.max.z, 0.015f, 1e-6f);
    EXPECT_GT(box.max.y, 0.1f);
    EXPECT_LT(box.max.y, 0.2f);
    EXPECT_GT(box.max.x, 0.5f);
    EXPECT_GE(box.min.x, 0.0f);

    // The front cap's triangles all face +z and cover what the outlines enclose.
    const MeshData &mesh = text->mesh();
    float frontArea = 0;
    for (std::size_t i = 0; i < mesh.elements[0].size(); i += 3) {
        const glm::vec3 &a = mesh.positions[mesh.elements[0][i]];
        const glm::vec3 n = glm::cross(mesh.positions[mesh.elements[0][i + 1]] - a,
                                       mesh.positions[mesh.elements[0][i + 2]] - a);
        EXPECT_GE(n.z, 0);
        // The cap is flat in z, so the z of the cross product is twice the triangle's area.
        frontArea += n.z / 2;
    }
    EXPECT_GT(frontArea, 0.01f);
    EXPECT_EQ(mesh.elements[0].size(), mesh.elements[1].size());
}

TEST(TextGeometry, EmptyTextHasNoTriangles)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(0.2);
    const auto text = TextGeometry::make(QString(), 0.03f, font);
    // Empty text still gives a geometry that can be asked for its mesh and bounds, not a null
    // pointer.
    EXPECT_EQ(text->mesh().triangleCount(), 0u);
    EXPECT_TRUE(text->boundingBox().isEmpty());
}
