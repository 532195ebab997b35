/*
 * Turns a set of closed contours into one triangle list by ear clipping. Contours are first
 * cleaned, ranked by nesting depth and wound so that filled ones run counter-clockwise and holes
 * clockwise. Each filled contour then absorbs its direct holes through bridges, giving a single
 * ring that is clipped corner by corner. The stages share one point array, and rings hold indices
 * into it, so a point can occur twice in a ring without being stored twice. The bridge and ear
 * tests both depend on that winding being set beforehand.
 */
#include "platform/scene/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scene {

namespace {

using Polygon = std::vector<std::uint32_t>; // indices into the point list

// Twice the signed area of triangle abc: positive when c lies to the left of the line from a to b.
// For (0,0), (1,0), (0,1) it is 1.
float cross(const glm::vec2 &a, const glm::vec2 &b, const glm::vec2 &c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Sums the cross products of successive points, pairing the last with the first to close the loop;
// counter-clockwise contours come out positive.
float signedArea(const std::vector<glm::vec2> &contour)
{
    float area = 0;
    for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++)
        area += contour[j].x * contour[i].y - contour[i].x * contour[j].y;
    return area / 2;
}

bool contains(const std::vector<glm::vec2> &contour, const glm::vec2 &p)
{
    bool inside = false;
    for (std::size_t i = 0, j = contour.size() - 1; i < contour.size(); j = i++) {
        const glm::vec2 &a = contour[i], &b = contour[j];
        // Counts edges crossed by a ray from p towards +x, each crossing flipping the answer.
        // Comparing one end with > and the other with its opposite counts a vertex shared by two
        // edges once for a ray passing through it, and skips horizontal edges, which keeps the
        // divisor from being 0.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Expects a, b, c counter-clockwise; with the other winding the signs turn over. Points on an edge
// count as inside, so a point touching an ear's edge blocks it.
bool insideTriangle(const glm::vec2 &p, const glm::vec2 &a, const glm::vec2 &b, const glm::vec2 &c)
{
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Joins hole into polygon with a two-way cut from the hole's rightmost point to a polygon point it sees.
void bridge(Polygon &polygon, const Polygon &hole, const std::vector<glm::vec2> &points)
{
    const auto rightmost = std::max_element(
        hole.begin(), hole.end(), [&](std::uint32_t a, std::uint32_t b) { return points[a].x < points[b].x; });
    const glm::vec2 m = points[*rightmost];

    // Nearest crossing of the ray from m towards +x with the polygon's edges.
    float nearestX = std::numeric_limits<float>::infinity();
    // The polygon's size stands for "no edge crossed yet", since it is not a valid position.
    std::size_t candidate = polygon.size();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 &a = points[polygon[i]];
        const glm::vec2 &b = points[polygon[(i + 1) % polygon.size()]];
        if (a.y == b.y || std::min(a.y, b.y) > m.y || std::max(a.y, b.y) < m.y)
            continue;
        const float x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (x < m.x || x >= nearestX)
            continue;
        nearestX = x;
        // The crossing itself is usually no vertex, so the cut aims at the edge's end with the
        // larger x, which lies on the far side of the crossing from m.
        candidate = a.x > b.x ? i : (i + 1) % polygon.size();
    }
    if (candidate == polygon.size())
        return; // not inside after all: leave the hole out

    // A reflex point inside the triangle (m, crossing, candidate) would block the cut: take the one at
    // the smallest angle from the ray instead.
    const glm::vec2 crossing{nearestX, m.y};
    const glm::vec2 p = points[polygon[candidate]];
    float bestTangent = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const glm::vec2 &r = points[polygon[i]];
        if (i == candidate || r.x < m.x)
            continue;
        const glm::vec2 &before = points[polygon[(i + polygon.size() - 1) % polygon.size()]];
        const glm::vec2 &after = points[polygon[(i + 1) % polygon.size()]];
        if (cross(before, r, after) > 0)
            continue; // convex
        const bool upper = p.y > m.y;
        // insideTriangle needs counter-clockwise corners, and whether p is above or below the ray
        // decides which order gives that.
        const bool inside = upper ? insideTriangle(r, m, crossing, p) : insideTriangle(r, m, p, crossing);
        if (!inside || r == m)
            continue;
        const float tangent = std::abs(r.y - m.y) / std::max(r.x - m.x, 1e-12f);
        if (tangent < bestTangent) {
            bestTangent = tangent;
            candidate = i;
        }
    }

    // The ring runs to the candidate, once round the hole back to its start, then repeats the
    // candidate and goes on. With polygon 0 1 2 3, hole 4 5 6 7, candidate 1 and start 2, it
    // becomes 0 1 6 7 4 5 6 1 2 3: two entries more than the points joined.
    Polygon joined(polygon.begin(), polygon.begin() + std::ptrdiff_t(candidate) + 1);
    const auto start = std::size_t(rightmost - hole.begin());
    for (std::size_t k = 0; k <= hole.size(); ++k)
        joined.push_back(hole[(start + k) % hole.size()]);
    joined.push_back(polygon[candidate]);
    joined.insert(joined.end(), polygon.begin() + std::ptrdiff_t(candidate) + 1, polygon.end());
    polygon = std::move(joined);
}

void clipEars(Polygon polygon, const std::vector<glm::vec2> &points, std::vector<std::uint32_t> &triangles)
{
    // Each pass removes exactly one corner, so the loop ends even on malformed rings. A clean
    // square gives one ear here and its second triangle after the loop.
    while (polygon.size() > 3) {
        const std::size_t n = polygon.size();
        std::size_t ear = n;
        for (std::size_t i = 0; i < n && ear == n; ++i) {
            const glm::vec2 &a = points[polygon[(i + n - 1) % n]];
            const glm::vec2 &b = points[polygon[i]];
            const glm::vec2 &c = points[polygon[(i + 1) % n]];
            if (cross(a, b, c) <= 0)
                continue;
            bool blocked = false;
            for (std::size_t k = 0; k < n && !blocked; ++k) {
                const glm::vec2 &p = points[polygon[k]];
                // Compared by position, not by index: bridging puts the same point in the ring
                // twice, and the twin of a corner would otherwise block the ear.
                if (p == a || p == b || p == c)
                    continue;
                blocked = insideTriangle(p, a, b, c);
            }
            if (!blocked)
                ear = i;
        }
        if (ear == n) {
            // Only degenerate corners left (touching or collinear points): drop the flattest.
            std::size_t flattest = 0;
            float smallest = std::numeric_limits<float>::infinity();
            for (std::size_t i = 0; i < n; ++i) {
                const float area = std::abs(
                    cross(points[polygon[(i + n - 1) % n]], points[polygon[i]], points[polygon[(i + 1) % n]]));
                if (area < smallest) {
                    smallest = area;
                    flattest = i;
                }
            }
            // No triangle is emitted for this corner; removing it may let its neighbours become
            // ears in the next pass.
            polygon.erase(polygon.begin() + std::ptrdiff_t(flattest));
            continue;
        }
        triangles.insert(triangles.end(), {polygon[(ear + n - 1) % n], polygon[ear], polygon[(ear + 1) % n]});
        polygon.erase(polygon.begin() + std::ptrdiff_t(ear));
    }
    // The last three corners can be collinear or wound clockwise after degenerate ones were
    // dropped, and then they add nothing.
    if (polygon.size() == 3 && cross(points[polygon[0]], points[polygon[1]], points[polygon[2]]) > 0)
        triangles.insert(triangles.end(), polygon.begin(), polygon.end());
}

} // namespace

PolygonTriangulator::Result PolygonTriangulator::triangulate(const std::vector<std::vector<glm::vec2>> &input)
{
    Result result;
    for (const auto &contour : input) {
        std::vector<glm::vec2> clean;
        for (const auto &p : contour)
            if (clean.empty() || p != clean.back())
                clean.push_back(p);
        while (clean.size() > 1 && clean.front() == clean.back())
            clean.pop_back();
        // Exactly zero area is the limit, so a very thin contour stays. Dropping happens before
        // numbering, which keeps triangle indices in step with the returned contours.
        if (clean.size() >= 3 && std::abs(signedArea(clean)) > 0)
            result.contours.push_back(std::move(clean));
    }

    const std::size_t count = result.contours.size();
    std::vector<int> depth(count, 0);
    std::vector<float> area(count);
    for (std::size_t i = 0; i < count; ++i) {
        area[i] = std::abs(signedArea(result.contours[i]));
        // One point stands for the whole contour, which presumes that contours do not cross. An
        // outline, a hole in it and an island in that hole get depths 0, 1 and 2, so the island is
        // filled again.
        for (std::size_t j = 0; j < count; ++j)
            if (i != j && contains(result.contours[j], result.contours[i].front()))
                ++depth[i];
    }

    std::vector<glm::vec2> points;
    std::vector<Polygon> polygons(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto &contour = result.contours[i];
        const bool hole = depth[i] % 2 == 1;
        // Reverses a counter-clockwise hole or a clockwise filled outline; the other two
        // combinations are already right.
        if ((signedArea(contour) > 0) == hole)
            std::reverse(contour.begin(), contour.end());
        for (const auto &p : contour) {
            polygons[i].push_back(std::uint32_t(points.size()));
            points.push_back(p);
        }
    }

    for (std::size_t outer = 0; outer < count; ++outer) {
        if (depth[outer] % 2 == 1)
            continue;
        // Its holes: one level deeper and inside it, rightmost first.
        std::vector<std::size_t> holes;
        for (std::size_t h = 0; h < count; ++h)
            if (depth[h] == depth[outer] + 1 && contains(result.contours[outer], result.contours[h].front()))
                holes.push_back(h);
        auto maxX = [&](std::size_t h) {
            float x = -std::numeric_limits<float>::infinity();
            for (const auto &p : result.contours[h])
                x = std::max(x, p.x);
            return x;
        };
        // Cuts run towards +x, so a hole further right must already be part of the ring; otherwise
        // a cut from a hole to its left could pass straight through it.
        std::sort(holes.begin(), holes.end(), [&](std::size_t a, std::size_t b) { return maxX(a) > maxX(b); });
        Polygon polygon = polygons[outer];
        for (std::size_t h : holes)
            bridge(polygon, polygons[h], points);
        clipEars(std::move(polygon), points, result.triangles);
    }
    return result;
}

} // namespace scene
