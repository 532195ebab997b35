/*
 * Builds an extruded solid from the glyph outlines of a text. outlines() turns the font's paths
 * into contours in scene units, the triangulator fills them, and make() lays the result out as two
 * caps and a band of side quads. The caps reuse the triangulator's contours and indices, so both
 * follow the same point order.
 */
#include "platform/scene/TextGeometry.h"

#include "platform/scene/PolygonTriangulator.h"

#include <QPainterPath>

namespace scene {

namespace {

// Outlines are taken at this pixel size, then scaled to the font's size.
constexpr int outlineSize = 100;

std::vector<std::vector<glm::vec2>> outlines(const QString &text, const QFont &font)
{
    // pointSizeF() is -1 for a font sized in pixels, hence the fallback. A size of 12 gives a
    // scale of 0.12 below.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    QFont large = font;
    large.setPixelSize(outlineSize);
    large.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, large, text);
    const double scale = size / outlineSize;
    std::vector<std::vector<glm::vec2>> contours;
    for (const QPolygonF &polygon : path.toSubpathPolygons()) {
        std::vector<glm::vec2> contour;
        // Painter paths have y pointing down, so it is negated to make the text stand upright.
        for (const QPointF &p : polygon)
            contour.emplace_back(float(p.x() * scale), float(-p.y() * scale));
        contours.push_back(std::move(contour));
    }
    return contours;
}

} // namespace

Geometry::Ptr TextGeometry::make(const QString &text, float depth, const QFont &font)
{
    const auto filled = PolygonTriangulator::triangulate(outlines(text, font));
    const float half = depth / 2;

    glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
    for (const auto &contour : filled.contours)
        for (const auto &p : contour) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
    // Keeps the texture coordinate divisions below from dividing by zero when the outline has no
    // width or height.
    const glm::vec2 extent = glm::max(high - low, glm::vec2(1e-6f));

    MeshData mesh;
    mesh.elements.resize(3);
    // Front and back caps share the triangulation; the back winds the other way.
    for (int side = 0; side < 2; ++side) {
        const auto base = std::uint32_t(mesh.positions.size());
        const float z = side == 0 ? half : -half;
        for (const auto &contour : filled.contours)
            for (const auto &p : contour) {
                mesh.positions.emplace_back(p, z);
                mesh.normals.emplace_back(0, 0, side == 0 ? 1 : -1);
                mesh.texcoords.push_back((p - low) / extent);
            }
        auto &indices = mesh.elements[std::size_t(side)];
        // Triangle indices count through the points of all contours in sequence, which is the
        // order in which the loop above appended them after base.
        for (std::size_t i = 0; i < filled.triangles.size(); i += 3) {
            indices.push_back(base + filled.triangles[i]);
            indices.push_back(base + filled.triangles[side == 0 ? i + 1 : i + 2]);
            indices.push_back(base + filled.triangles[side == 0 ? i + 2 : i + 1]);
        }
    }
    // Sides: one flat quad per outline edge, facing away from the filled area.
    for (const auto &contour : filled.contours) {
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const glm::vec2 a = contour[i];
            const glm::vec2 b = contour[(i + 1) % contour.size()];
            const glm::vec2 d = b - a;
            // Points to the right of the edge: d = (1, 0) gives (0, -1). That is outward as long
            // as the filled area lies on the left.
            const glm::vec3 normal = glm::normalize(glm::vec3(d.y, -d.x, 0));
            const auto base = std::uint32_t(mesh.positions.size());
            for (const glm::vec3 &p :
                 {glm::vec3(a, half), glm::vec3(b, half), glm::vec3(b, -half), glm::vec3(a, -half)}) {
                mesh.positions.push_back(p);
                mesh.normals.push_back(normal);
                mesh.texcoords.emplace_back((glm::vec2(p) - low) / extent);
            }
            // Corners 0 to 3 are a front, b front, b back, a back; this order winds both triangles
            // to face along normal. Each edge has its own four vertices, so neighbouring quads
            // don't share normals.
            mesh.elements[2].insert(mesh.elements[2].end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    }
    std::vector<Material::Ptr> materials{Material::make(), Material::make(), Material::make()};
    return Geometry::make(std::move(mesh), std::move(materials));
}

} // namespace scene
