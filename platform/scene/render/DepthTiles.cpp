#include "platform/scene/render/DepthTiles.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace scene::render {

namespace {

// A box's corners (bit 0: x, bit 1: y, bit 2: z at their maximum) in clip space, where a parallel
// projection keeps depth linear.
std::array<glm::vec3, 8> clipCorners(const BoundingBox &box, const glm::mat4 &viewProjection)
{
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
        corners[std::size_t(i)] = glm::vec3(viewProjection
                                            * glm::vec4(i & 1 ? box.max.x : box.min.x, i & 2 ? box.max.y : box.min.y,
                                                        i & 4 ? box.max.z : box.min.z, 1));
    return corners;
}

// The texel column (or row) of an image side texels wide under a normalised device coordinate.
int texelAt(float ndc, int side)
{
    return int(std::clamp(std::floor((double(ndc) * 0.5 + 0.5) * side), -1.0, double(side)));
}

// How far outside a box's outline, in texels, a texel centre still counts as inside (rounding).
constexpr float outlineSlack = 0.01f;
// The least cosine between a face's normal and the light at which the face's plane tells depths.
constexpr double minFacing = 0.01;

} // namespace

DepthTiles::Rectangle DepthTiles::Rectangle::united(const Rectangle &other) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    const int left = std::min(x, other.x), bottom = std::min(y, other.y);
    return {left, bottom, std::max(x + width, other.x + other.width) - left,
            std::max(y + height, other.y + other.height) - bottom};
}

DepthTiles::Rectangle DepthTiles::cover(const BoundingBox &box, const glm::mat4 &viewProjection, int side)
{
    glm::vec3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
    for (const glm::vec3 &corner : clipCorners(box, viewProjection)) {
        low = glm::min(low, corner);
        high = glm::max(high, corner);
    }
    const int x0 = std::max(texelAt(low.x, side), 0), x1 = std::min(texelAt(high.x, side), side - 1);
    const int y0 = std::max(texelAt(low.y, side), 0), y1 = std::min(texelAt(high.y, side), side - 1);
    if (x0 > x1 || y0 > y1)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

DepthTiles::DepthTiles(std::vector<std::uint16_t> depths, const Rectangle &rectangle, int side,
                       const glm::mat4 &viewProjection)
    : depths_(std::move(depths)), rectangle_(rectangle), side_(side), viewProjection_(viewProjection),
      columns_((rectangle.width + tileSide - 1) / tileSide)
{
    const int rows = (rectangle.height + tileSide - 1) / tileSide;
    farthest_.assign(std::size_t(columns_) * std::size_t(rows), 0);
    for (int y = 0; y < rectangle.height; ++y) {
        std::uint16_t *tiles = farthest_.data() + std::size_t(y / tileSide) * std::size_t(columns_);
        const std::uint16_t *row = depths_.data() + std::size_t(y) * std::size_t(rectangle.width);
        for (int x = 0; x < rectangle.width; x += tileSide) {
            const std::uint16_t *run = row + x;
            std::uint16_t &tile = tiles[x / tileSide];
            tile = std::max(tile, *std::max_element(run, run + std::min(tileSide, rectangle.width - x)));
        }
    }
}

bool DepthTiles::hides(const BoundingBox &box) const
{
    const std::array<glm::vec3, 8> corners = clipCorners(box, viewProjection_);
    float nearestZ = std::numeric_limits<float>::infinity();
    for (const glm::vec3 &corner : corners)
        nearestZ = std::min(nearestZ, corner.z);
    // Where a ray enters the box: the farthest of the planes of the faces that face the light (of each
    // pair of opposite faces, the nearer), depth = a x + b y + c in clip space. A face seen nearly edge
    // on is left out: its steep plane would magnify rounding, and leaving a plane out only puts the
    // entry nearer.
    glm::dvec3 planes[3];
    int planeCount = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int along = 1 << axis, first = 1 << ((axis + 1) % 3), second = 1 << ((axis + 2) % 3);
        const glm::dvec3 origin = corners[0];
        const glm::dvec3 normal = glm::cross(glm::dvec3(corners[std::size_t(first)]) - origin,
                                             glm::dvec3(corners[std::size_t(second)]) - origin);
        if (std::abs(normal.z) <= minFacing * glm::length(normal))
            continue;
        const auto depthAt = [&normal](const glm::dvec3 &point) {
            return glm::dvec3(-normal.x / normal.z, -normal.y / normal.z,
                              point.z + (normal.x * point.x + normal.y * point.y) / normal.z);
        };
        const glm::dvec3 low = depthAt(origin), high = depthAt(corners[std::size_t(along)]);
        planes[planeCount++] = low.z <= high.z ? low : high;
    }
    // Depths as the image stores them, rounded down: the offset of a surface inside the box puts that
    // surface a unit or more behind.
    const auto stored = [](double z) { return std::floor((z * 0.5 + 0.5) * 65535.0); };
    const double nearest = stored(nearestZ);
    if (nearest < 0)
        return false;
    // A surface inside the box draws only texels whose centres its outline (the hull of the corners)
    // takes in; each row's span of the outline is where the lines between corners cross it.
    glm::vec2 outline[8];
    for (std::size_t i = 0; i < 8; ++i)
        outline[i] = (glm::vec2(corners[i]) * 0.5f + 0.5f) * float(side_);
    const Rectangle touched = cover(box, viewProjection_, side_);
    const int y0 = std::max(touched.y, rectangle_.y);
    const int y1 = std::min(touched.y + touched.height, rectangle_.y + rectangle_.height);
    const double toClip = 2.0 / double(side_);
    for (int y = y0; y < y1; ++y) {
        const float centre = float(y) + 0.5f;
        float left = std::numeric_limits<float>::infinity(), right = -left;
        for (int a = 0; a < 8; ++a) {
            for (int b = a; b < 8; ++b) {
                const glm::vec2 p = outline[a], q = outline[b];
                if (std::min(p.y, q.y) - outlineSlack > centre || std::max(p.y, q.y) + outlineSlack < centre)
                    continue;
                const float t = q.y != p.y ? std::clamp((centre - p.y) / (q.y - p.y), 0.0f, 1.0f) : 0.0f;
                const float x = p.x + t * (q.x - p.x);
                left = std::min({left, x, q.y == p.y ? q.x : x});
                right = std::max({right, x, q.y == p.y ? q.x : x});
            }
        }
        if (left > right)
            continue; // the row's centre passes below or above the outline
        const auto within = [this](float column) {
            return int(std::clamp(column, float(rectangle_.x), float(rectangle_.x + rectangle_.width)));
        };
        const int x0 = within(std::ceil(left - outlineSlack - 0.5f));
        const int x1 = within(std::floor(right + outlineSlack - 0.5f) + 1);
        const int tileRow = (y - rectangle_.y) / tileSide;
        const double clipY = double(centre) * toClip - 1;
        for (int x = x0; x < x1;) {
            const int tileColumn = (x - rectangle_.x) / tileSide;
            const int tileEnd = std::min(x1, rectangle_.x + (tileColumn + 1) * tileSide);
            if (double(farthest_[std::size_t(tileRow) * std::size_t(columns_) + std::size_t(tileColumn)]) > nearest) {
                for (int t = x; t < tileEnd; ++t) {
                    const double clipX = (double(t) + 0.5) * toClip - 1;
                    double entry = nearestZ;
                    for (int i = 0; i < planeCount; ++i)
                        entry = std::max(entry, planes[i].x * clipX + planes[i].y * clipY + planes[i].z);
                    if (double(depth(t, y)) > stored(entry))
                        return false;
                }
            }
            x = tileEnd;
        }
    }
    return true;
}

} // namespace scene::render
