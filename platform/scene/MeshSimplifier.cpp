/*
 * Produces coarser versions of a triangle list by collapsing edges, moving one end onto the other,
 * so a level uses only vertices the mesh already has. levels() builds one simplifier and calls
 * simplify() repeatedly, each level continuing from the last. Construction renumbers the vertices,
 * sums plane errors for them and locks borders and seams; runPass() then orders edges by cost, and
 * canCollapse() must accept an edge before collapse() changes the mesh. Stored positions stay put,
 * which lets measureDeviation() compare a level with the original triangles. A stop request
 * latches and discards the result.
 */
#include "platform/scene/MeshSimplifier.h"

#include "platform/scene/BoundingBox.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace scene {

namespace {

// Below this cosine between a triangle's normal after a collapse and its original normal, the
// collapse is refused: the triangle would turn over or stand on its edge.
constexpr float minNormalCosine = 0.5f;
// A triangle whose area is below this share of its longest edge squared has no surface to turn.
constexpr float flatArea = 1e-5f;
// Nor may it leave a triangle a sliver of its original area.
constexpr float minAreaRatio = 1e-2f;
// A pass collapses edges up to this factor of the cost of the last edge it needs, so that it does
// not take expensive edges while cheaper ones wait for the next pass.
constexpr double passCostSlack = 1.5;

// Finds which region of the triangle p lies over, trying corners and edges before the inside. The
// dot products d1 to d6 measure p from each corner along ab and ac, and the signs of va, vb and vc
// tell on which side of the edges it falls.
glm::vec3 closestPointOnTriangle(const glm::vec3 &p, const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c)
{
    const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0)
        return a;
    const glm::vec3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    // d1 - d3 is the squared length of ab, so the quotient is the share of the way along it. For a
    // = (0, 0, 0), b = (4, 0, 0), c = (0, 4, 0) and p = (1, -1, 0), d1 = 4 and d3 = -12 give 4 /
    // 16, the point (1, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0)
        return a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    // Written as a negation so that a sum that is not a number also ends here.
    if (!(sum > 0))
        return a; // no area: the corner stands for it
    return a + ab * (vb / sum) + ac * (vc / sum);
}

float distanceToTriangle(const glm::vec3 &p, const glm::vec3 &a, const glm::vec3 &b, const glm::vec3 &c)
{
    return glm::distance(p, closestPointOnTriangle(p, a, b, c));
}

// Triangles in a uniform grid of cells, for the distance from a point to the nearest of them.
class NearestTriangle {
public:
    // Keeps references to the positions and triangles, so both must outlive the grid. Cells are
    // filled by a counting sort into one flat array: count the triangles of each cell, turn the
    // counts into start offsets, then write the ids.
    NearestTriangle(const std::vector<glm::vec3> &positions, const std::vector<std::array<std::uint32_t, 3>> &triangles,
                    const BoundingBox &bounds)
        : positions_(positions), triangles_(triangles), stamp_(triangles.size(), 0)
    {
        // About two triangles a cell over the surface.
        double area = 0;
        for (const auto &t : triangles)
            area += glm::length(glm::cross(positions[t[1]] - positions[t[0]], positions[t[2]] - positions[t[0]])) / 2;
        const glm::vec3 extent = bounds.max - bounds.min;
        // A total area of 100 over 200 triangles gives sqrt(100 / 200 * 2) = 1. The lower bounds
        // cover a list with no triangles or no area.
        cell_ = float(std::sqrt(std::max(area, 1e-12) / double(std::max<std::size_t>(triangles.size(), 1)) * 2));
        // Raising the cell to extent / maxCells bounds the grid's memory when small triangles are
        // spread far apart.
        cell_ = std::max({cell_, extent.x / maxCells, extent.y / maxCells, extent.z / maxCells, 1e-6f});
        origin_ = bounds.min;
        for (int axis = 0; axis < 3; ++axis)
            size_[axis] = std::max(1, int(std::ceil(extent[axis] / cell_)));
        std::vector<std::uint32_t> counts(std::size_t(size_.x) * size_.y * size_.z + 1, 0);
        // A triangle goes into the cells its bounding box touches, including some the triangle
        // itself may miss; that costs extra tests but loses nothing.
        const auto eachCell = [&](const std::array<std::uint32_t, 3> &t, auto &&visit) {
            glm::vec3 lo = positions[t[0]], hi = lo;
            for (std::uint32_t v : t)
                lo = glm::min(lo, positions[v]), hi = glm::max(hi, positions[v]);
            const glm::ivec3 from = cellOf(lo), to = cellOf(hi);
            for (int z = from.z; z <= to.z; ++z)
                for (int y = from.y; y <= to.y; ++y)
                    for (int x = from.x; x <= to.x; ++x)
                        visit(index({x, y, z}));
        };
        for (const auto &t : triangles)
            eachCell(t, [&](std::size_t cell) { ++counts[cell + 1]; });
        // Counts were stored one place up, so the running sum yields starts: cells with 2, 0 and 3
        // triangles hold 0, 2, 0, 3 and become 0, 2, 2, 5.
        for (std::size_t i = 1; i < counts.size(); ++i)
            counts[i] += counts[i - 1];
        // The starts are copied first because the fill below advances counts as write positions.
        cellStart_ = counts;
        entries_.resize(counts.back());
        for (std::uint32_t id = 0; id < triangles.size(); ++id)
            eachCell(triangles[id], [&](std::size_t cell) { entries_[counts[cell]++] = id; });
    }

    // Distance to the nearest triangle from a point within the bounds; infinity without triangles.
    float distance(const glm::vec3 &p)
    {
        // Stamps start at 0 and the first query is 1, so no triangle counts as tested yet. Since a
        // query writes the stamps, one grid cannot serve two threads at once.
        ++query_;
        const glm::ivec3 centre = cellOf(p);
        // How far the point lies inside its cell (0 outside the grid).
        const glm::vec3 low = p - (origin_ + glm::vec3(centre) * cell_);
        const float inside = std::max(0.0f,
                                      std::min({low.x, low.y, low.z, cell_ - low.x, cell_ - low.y, cell_ - low.z}));
        float best = std::numeric_limits<float>::infinity();
        const int reach = std::max({size_.x, size_.y, size_.z});
        // Searches shells of cells around the point's own. With cells of size 1 and 0.25 to the
        // nearest wall, a best of 1.2 after ring 1 ends the search, as cells further out start at
        // 1.25.
        for (int ring = 0; ring <= reach; ++ring) {
            for (int z = centre.z - ring; z <= centre.z + ring; ++z)
                for (int y = centre.y - ring; y <= centre.y + ring; ++y)
                    for (int x = centre.x - ring; x <= centre.x + ring; ++x) {
                        const bool onRing = std::max({std::abs(x - centre.x), std::abs(y - centre.y),
                                                      std::abs(z - centre.z)})
                                            == ring;
                        if (!onRing || x < 0 || y < 0 || z < 0 || x >= size_.x || y >= size_.y || z >= size_.z)
                            continue;
                        // A cell no nearer than the best so far holds nothing nearer.
                        const glm::vec3 cellMin = origin_ + glm::vec3(x, y, z) * cell_;
                        const glm::vec3 outside = glm::max(glm::max(cellMin - p, p - (cellMin + cell_)), glm::vec3(0));
                        if (glm::dot(outside, outside) >= best * best)
                            continue;
                        const std::size_t cell = index({x, y, z});
                        for (std::uint32_t e = cellStart_[cell]; e < cellStart_[cell + 1]; ++e) {
                            const std::uint32_t id = entries_[e];
                            // A triangle can lie in several cells; the stamp lets a query measure
                            // it just once.
                            if (std::exchange(stamp_[id], query_) == query_)
                                continue;
                            const auto &t = triangles_[id];
                            best = std::min(
                                best, distanceToTriangle(p, positions_[t[0]], positions_[t[1]], positions_[t[2]]));
                        }
                    }
            // Cells beyond this ring lie at least this far from the point.
            if (best <= float(ring) * cell_ + inside)
                break;
        }
        return best;
    }

private:
    static constexpr float maxCells = 128; // along an axis

    glm::ivec3 cellOf(const glm::vec3 &p) const
    {
        // The clamp puts a point on an upper face of the bounds, which can round to one past the
        // end, into the last cell.
        return glm::clamp(glm::ivec3(glm::floor((p - origin_) / cell_)), glm::ivec3(0), size_ - 1);
    }
    std::size_t index(const glm::ivec3 &c) const { return (std::size_t(c.z) * size_.y + c.y) * size_.x + c.x; }

    const std::vector<glm::vec3> &positions_;
    const std::vector<std::array<std::uint32_t, 3>> &triangles_;
    glm::vec3 origin_{0};
    float cell_ = 1;
    glm::ivec3 size_{1};
    std::vector<std::uint32_t> cellStart_, entries_;
    std::vector<std::uint32_t> stamp_;
    std::uint32_t query_ = 0;
};

} // namespace

// Adds w times the squared distance to the plane n.p + d = 0, multiplied out. The ten numbers are
// the upper triangle of a symmetric 4 by 4 matrix, row by row; n must have unit length for the
// value to be a squared distance.
void MeshSimplifier::Quadric::addPlane(const glm::dvec3 &n, double d, double w)
{
    a[0] += w * n.x * n.x;
    a[1] += w * n.x * n.y;
    a[2] += w * n.x * n.z;
    a[3] += w * n.x * d;
    a[4] += w * n.y * n.y;
    a[5] += w * n.y * n.z;
    a[6] += w * n.y * d;
    a[7] += w * n.z * n.z;
    a[8] += w * n.z * d;
    a[9] += w * d * d;
}

// Adding coefficients adds the errors, so a vertex carries the planes of the vertices merged into
// it without growing. A triangle that both ends of an edge share is then counted twice.
MeshSimplifier::Quadric &MeshSimplifier::Quadric::operator+=(const Quadric &other)
{
    for (int i = 0; i < 10; ++i)
        a[i] += other.a[i];
    return *this;
}

double MeshSimplifier::Quadric::error(const glm::vec3 &p) const
{
    const double x = p.x, y = p.y, z = p.z;
    // The mixed terms are stored once and count double. For the plane z = 2 with weight 3, a[7] =
    // 3, a[8] = -6 and a[9] = 12, so z = 4 gives 48 - 48 + 12 = 12, which is 3 * 2 * 2.
    const double e = a[0] * x * x + 2 * a[1] * x * y + 2 * a[2] * x * z + 2 * a[3] * x + a[4] * y * y + 2 * a[5] * y * z
                     + 2 * a[6] * y + a[7] * z * z + 2 * a[8] * z + a[9];
    // Rounding can take a sum of squares slightly below zero.
    return std::max(e, 0.0);
}

MeshSimplifier::MeshSimplifier(const MeshData &mesh, std::span<const std::uint32_t> triangles, StopCheck stop)
    : stop_(std::move(stop))
{
    // global_ becomes the sorted list of mesh indices in use, and a vertex's place in it is its
    // local number: the triangle 7, 3, 9 gives {3, 7, 9} and local corners 1, 0, 2. The per-vertex
    // arrays below then cover only the vertices in use.
    global_.assign(triangles.begin(), triangles.end());
    std::sort(global_.begin(), global_.end());
    global_.erase(std::unique(global_.begin(), global_.end()), global_.end());
    const auto local = [&](std::uint32_t index) {
        return std::uint32_t(std::lower_bound(global_.begin(), global_.end(), index) - global_.begin());
    };
    positions_.reserve(global_.size());
    for (std::uint32_t index : global_)
        positions_.push_back(mesh.positions[index]);

    const std::size_t vertexCount = global_.size();
    vertexTriangles_.resize(vertexCount);
    quadrics_.resize(vertexCount);
    locked_.assign(vertexCount, 0);
    touched_.assign(vertexCount, 0);
    collapsed_.assign(vertexCount, 0);

    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (stopping())
            return; // simplify() makes nothing now
        const std::array<std::uint32_t, 3> t{local(triangles[i]), local(triangles[i + 1]), local(triangles[i + 2])};
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2])
            continue; // no surface to keep
        const auto id = std::uint32_t(triangles_.size());
        triangles_.push_back(t);
        const glm::dvec3 p0(positions_[t[0]]), p1(positions_[t[1]]), p2(positions_[t[2]]);
        const glm::dvec3 normal = glm::cross(p1 - p0, p2 - p0);
        const double length = glm::length(normal);
        for (std::uint32_t v : t) {
            vertexTriangles_[v].push_back(id);
            // A triangle without area has no normal and adds no error, but it stays in the lists.
            // The weight is the area, so large faces resist change more than small ones.
            if (length > 0)
                quadrics_[v].addPlane(normal / length, -glm::dot(normal / length, p0), length / 2);
        }
    }
    // Collapses rewrite triangles_, while original_ keeps the first corners under the same ids.
    // Locking comes last because it reads the finished triangles.
    original_ = triangles_;
    removed_.assign(triangles_.size(), 0);
    alive_ = triangles_.size();
    lockBordersAndSeams(mesh);
}

bool MeshSimplifier::stopping()
{
    // Asks the callback once in stopCheckSteps calls, so the check can sit in tight loops. Once
    // true, the answer sticks and the callback is not asked again.
    if (!stopped_ && stop_ && steps_++ % stopCheckSteps == 0)
        stopped_ = stop_();
    return stopped_;
}

// Marks vertices that no collapse may move away. A locked vertex can still take in a free
// neighbour.
void MeshSimplifier::lockBordersAndSeams(const MeshData &mesh)
{
    // An edge that is not shared by exactly two triangles is a border (or worse): its ends stay.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    edges.reserve(triangles_.size() * 3);
    for (const auto &t : triangles_)
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3]));
    // Edges were stored with the smaller vertex first, so after sorting the copies from different
    // triangles lie side by side, and the length of a run is the number of triangles on that edge.
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i + 1;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        if (j - i != 2)
            locked_[edges[i].first] = locked_[edges[i].second] = 1;
        i = j;
    }

    // Vertices at one position with different attributes are the two sides of a seam.
    std::vector<std::uint32_t> order(global_.size());
    for (std::uint32_t v = 0; v < order.size(); ++v)
        order[v] = v;
    const auto key = [&](std::uint32_t v) {
        const glm::vec3 &p = positions_[v];
        return std::make_tuple(p.x, p.y, p.z);
    };
    // Sorting by coordinates brings vertices at exactly equal positions together.
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
    const auto sameAttributes = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t ga = global_[a], gb = global_[b];
        return (mesh.normals.empty() || mesh.normals[ga] == mesh.normals[gb])
               && (mesh.texcoords.empty() || mesh.texcoords[ga] == mesh.texcoords[gb])
               && (mesh.colors.empty() || mesh.colors[ga] == mesh.colors[gb]);
    };
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i + 1;
        bool seam = false;
        while (j < order.size() && key(order[j]) == key(order[i])) {
            // Comparing with the first of the group is enough: if none differs from it, they are
            // all alike.
            seam = seam || !sameAttributes(order[i], order[j]);
            ++j;
        }
        // The whole group is locked, since moving one side alone would open a gap.
        if (seam)
            for (std::size_t k = i; k < j; ++k)
                locked_[order[k]] = 1;
        i = j;
    }
}

// Checks the triangles around from as they would look with that corner at to, then compares the
// neighbours of both vertices. It changes nothing, so a refusal leaves the mesh as it was.
bool MeshSimplifier::canCollapse(std::uint32_t from, std::uint32_t to)
{
    // The two vertices may share no neighbour but the far corners of the triangles on their edge, or
    // the collapse would fold the surface onto itself.
    std::vector<std::uint32_t> fromRing, toRing;
    int shared = 0;
    for (std::uint32_t id : vertexTriangles_[from]) {
        if (removed_[id])
            continue;
        const auto &t = triangles_[id];
        const bool onEdge = t[0] == to || t[1] == to || t[2] == to;
        shared += onEdge;
        for (std::uint32_t v : t)
            if (v != from && v != to)
                fromRing.push_back(v);
        // Triangles on the edge vanish in the collapse, so their shape does not matter, but their
        // far corners had to enter the ring above.
        if (onEdge)
            continue;
        // The triangle as it would be: it must keep facing the way the original triangle faced (not
        // merely the way it faces now, so that turns do not add up over collapses).
        const auto &first = original_[id];
        glm::vec3 moved[3];
        for (int k = 0; k < 3; ++k)
            moved[k] = positions_[t[k] == from ? to : t[k]];
        const glm::vec3 before = glm::cross(positions_[first[1]] - positions_[first[0]],
                                            positions_[first[2]] - positions_[first[0]]);
        const glm::vec3 after = glm::cross(moved[1] - moved[0], moved[2] - moved[0]);
        const auto flat = [&](const glm::vec3 &normal, const glm::vec3 *corners) {
            const float longest = std::max({glm::distance(corners[0], corners[1]),
                                            glm::distance(corners[1], corners[2]),
                                            glm::distance(corners[2], corners[0])});
            return glm::length(normal) <= flatArea * longest * longest;
        };
        const glm::vec3 original[3] = {positions_[first[0]], positions_[first[1]], positions_[first[2]]};
        if (flat(before, original)) {
            // Two corners at one place (the pole of a texture's wrap): it may move while it stays so.
            if (!flat(after, moved))
                return false;
            continue;
        }
        const float lengths = glm::length(before) * glm::length(after);
        // A cosine of 0.5 allows a turn of up to 60 degrees. The negated comparison also refuses a
        // triangle left with no area, and the last test one left with under a hundredth of its
        // original area.
        if (!(lengths > 0) || glm::dot(before, after) < minNormalCosine * lengths
            || glm::length(after) < minAreaRatio * glm::length(before))
            return false;
    }
    for (std::uint32_t id : vertexTriangles_[to]) {
        if (removed_[id])
            continue;
        for (std::uint32_t v : triangles_[id])
            if (v != from && v != to)
                toRing.push_back(v);
    }
    std::sort(fromRing.begin(), fromRing.end());
    fromRing.erase(std::unique(fromRing.begin(), fromRing.end()), fromRing.end());
    std::sort(toRing.begin(), toRing.end());
    toRing.erase(std::unique(toRing.begin(), toRing.end()), toRing.end());
    std::vector<std::uint32_t> common;
    std::set_intersection(fromRing.begin(), fromRing.end(), toRing.begin(), toRing.end(), std::back_inserter(common));
    // An edge inside the surface has two triangles with one far corner each, so both counts must
    // be 2; a third common neighbour refuses the collapse.
    return shared == 2 && common.size() == 2;
}

// Needs a pair that canCollapse() has accepted. The two triangles on the edge are dropped, so
// alive_ falls by 2, and the others around from are rewired and handed to to. Lists of other
// vertices may still name removed triangles, which is why readers of vertexTriangles_ check
// removed_.
void MeshSimplifier::collapse(std::uint32_t from, std::uint32_t to)
{
    for (std::uint32_t id : vertexTriangles_[from]) {
        if (removed_[id])
            continue;
        auto &t = triangles_[id];
        if (t[0] == to || t[1] == to || t[2] == to) {
            removed_[id] = 1;
            --alive_;
            continue;
        }
        for (std::uint32_t &v : t) {
            if (v == from)
                v = to;
            // The surroundings of these corners changed, so edges that were costed before at any
            // of them wait for the next pass.
            touched_[v] = 1;
        }
        vertexTriangles_[to].push_back(id);
    }
    vertexTriangles_[from].clear();
    auto &kept = vertexTriangles_[to];
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](std::uint32_t id) { return removed_[id] != 0; }),
               kept.end());
    quadrics_[to] += quadrics_[from];
    collapsed_[from] = 1;
    touched_[from] = touched_[to] = 1;
}

// Works through one snapshot of the edges and tells whether another pass is worth trying. alive_
// must be above target, as simplify() ensures, because their difference is unsigned.
bool MeshSimplifier::runPass(std::size_t target)
{
    std::vector<Edge> edges;
    edges.reserve(alive_ * 3 / 2);
    for (std::size_t id = 0; id < triangles_.size(); ++id) {
        if (removed_[id])
            continue;
        if (stopping())
            return false;
        const auto &t = triangles_[id];
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = t[k], b = t[(k + 1) % 3];
            if (a > b)
                continue; // each shared edge once, from the triangle that walks it upwards
            if (locked_[a] && locked_[b])
                continue;
            Quadric sum = quadrics_[a];
            sum += quadrics_[b];
            // Moving a locked end costs infinity, so the choice below moves the free one. With
            // both free the cheaper direction wins, and a tie moves a onto b.
            const double toB = locked_[a] ? std::numeric_limits<double>::infinity() : sum.error(positions_[b]);
            const double toA = locked_[b] ? std::numeric_limits<double>::infinity() : sum.error(positions_[a]);
            edges.push_back(toB <= toA ? Edge{a, b, toB} : Edge{b, a, toA});
        }
    }
    // Without edges there would be no cost to look up, and the clamp below would get an upper
    // bound under its lower one.
    if (edges.empty())
        return false;
    std::sort(edges.begin(), edges.end(), [](const Edge &x, const Edge &y) { return x.cost < y.cost; });
    // Each collapse takes about two triangles.
    const std::size_t needed = std::clamp<std::size_t>((alive_ - target + 1) / 2, 1, edges.size());
    // Going from 1000 triangles to 500 needs (1000 - 500 + 1) / 2 = 250 collapses, so the limit is
    // 1.5 times the cost of the 250th cheapest edge.
    const double limit = edges[needed - 1].cost * passCostSlack;
    std::fill(touched_.begin(), touched_.end(), 0);
    bool collapsed = false;
    for (const Edge &edge : edges) {
        // The limit applies only once something has collapsed: if the cheap edges are all refused,
        // dearer ones are tried so that the pass can still make progress.
        if (alive_ <= target || (edge.cost > limit && collapsed) || stopping())
            break;
        if (touched_[edge.from] || touched_[edge.to] || !canCollapse(edge.from, edge.to))
            continue;
        collapse(edge.from, edge.to);
        collapsed = true;
    }
    return collapsed && !stopped_;
}

// Carries on from the state the previous call left, so triangles once removed do not come back for
// a higher target. Locked vertices and refused collapses can end the passes early, and the level
// then has more triangles than asked for.
std::optional<DetailLevel> MeshSimplifier::simplify(std::size_t target)
{
    while (alive_ > target && runPass(target)) {
    }
    if (stopped_)
        return std::nullopt;
    DetailLevel level;
    // Local numbers go back to the mesh's own, so the level can be drawn with the mesh's vertex
    // arrays unchanged.
    level.indices.reserve(alive_ * 3);
    for (std::size_t id = 0; id < triangles_.size(); ++id)
        if (!removed_[id])
            for (std::uint32_t v : triangles_[id])
                level.indices.push_back(global_[v]);
    level.deviation = measureDeviation();
    // A stop during the measurement leaves a partial maximum, so the level is dropped with it.
    if (stopped_)
        return std::nullopt;
    return level;
}

// Estimates how far the level and the original surface lie apart, as the largest distance found in
// either direction. It measures from chosen points, so the true maximum can be larger. Both grids
// start from the original vertices, so the errors of earlier levels are included.
float MeshSimplifier::measureDeviation()
{
    std::vector<std::array<std::uint32_t, 3>> remaining;
    remaining.reserve(alive_);
    for (std::size_t id = 0; id < triangles_.size(); ++id)
        if (!removed_[id])
            remaining.push_back(triangles_[id]);
    // The original vertices bound both surfaces (the level keeps a subset of them).
    BoundingBox bounds;
    for (const glm::vec3 &p : positions_)
        bounds.add(p);
    NearestTriangle original(positions_, original_, bounds);
    NearestTriangle level(positions_, remaining, bounds);

    // From points across each changed triangle of the level to the original surface.
    float deviation = 0;
    // Barycentric weights, each set adding up to 1: the centre, the three edge midpoints and three
    // points nearer the corners.
    static constexpr glm::vec3 samples[] = {{1 / 3.f, 1 / 3.f, 1 / 3.f},
                                            {0.5f, 0.5f, 0},
                                            {0, 0.5f, 0.5f},
                                            {0.5f, 0, 0.5f},
                                            {2 / 3.f, 1 / 6.f, 1 / 6.f},
                                            {1 / 6.f, 2 / 3.f, 1 / 6.f},
                                            {1 / 6.f, 1 / 6.f, 2 / 3.f}};
    for (std::size_t id = 0; id < triangles_.size(); ++id) {
        const auto &t = triangles_[id];
        if (removed_[id] || t == original_[id])
            continue; // gone, or still part of the original surface
        if (stopping())
            return deviation;
        const glm::vec3 a = positions_[t[0]], b = positions_[t[1]], c = positions_[t[2]];
        for (const glm::vec3 &w : samples)
            deviation = std::max(deviation, original.distance(a * w.x + b * w.y + c * w.z));
    }
    // From each vertex the level no longer uses to the level's surface.
    for (std::uint32_t v = 0; v < positions_.size(); ++v) {
        if (!collapsed_[v])
            continue;
        if (stopping())
            return deviation;
        // This direction catches features that were cut off: a removed spike can be far from the
        // level even where the level's own points lie close to the original.
        deviation = std::max(deviation, level.distance(positions_[v]));
    }
    return deviation;
}

// Returns the levels from fine to coarse, and none for a list of fewer than minTriangles. A stop
// gives an empty list even when earlier levels were finished, so a caller does not get a partial
// set.
std::vector<DetailLevel> MeshSimplifier::levels(const MeshData &mesh, std::span<const std::uint32_t> triangles,
                                                StopCheck stop)
{
    std::vector<DetailLevel> made;
    if (triangles.size() / 3 < minTriangles)
        return made;
    MeshSimplifier simplifier(mesh, triangles, std::move(stop));
    std::size_t previous = simplifier.triangleCount();
    for (int level = 0; level < maxLevels; ++level) {
        std::optional<DetailLevel> next = simplifier.simplify(previous / levelShare);
        if (!next)
            return {};
        const std::size_t count = next->indices.size() / 3;
        // A level must at least halve the one before: after 1000 triangles, one of 600 is dropped
        // and ends the list.
        if (count == 0 || count > previous / 2)
            break; // the locked vertices hold the rest
        made.push_back(std::move(*next));
        previous = count;
    }
    return made;
}

} // namespace scene
