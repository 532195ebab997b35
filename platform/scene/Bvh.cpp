/*
 * Builds a tree of bounding boxes over a mesh's triangles and uses it to find where a ray hits
 * them. The builder gathers the triangles, then divides ranges of them from the root down,
 * reordering them in place so that a leaf is just a start and a count. Threads working on
 * different subtrees share the triangle and node arrays but touch separate ranges, and an atomic
 * counter hands out the nodes. A query goes into the nearer child first and keeps the farther one
 * on a stack, so that an early hit can rule out boxes behind it.
 */
#include "platform/scene/Bvh.h"

#include "platform/asset/LargeArray.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <limits>

namespace scene {

namespace {

// With 16 bins there are 15 places to split on each axis.
constexpr int binCount = 16;
// Ranges of up to 4 triangles always become leaves, those of 5 to 8 do so when splitting doesn't
// pay, and larger ones are always split.
constexpr std::uint32_t minLeafSize = 4;
constexpr std::uint32_t maxLeafSize = 8;
constexpr float infinity = std::numeric_limits<float>::infinity();

float halfArea(const glm::vec3 &min, const glm::vec3 &max)
{
    // Half the surface is enough, because costs are compared with one another and the factor 2
    // cancels: a 1 x 2 x 3 box gives 2 + 6 + 3 = 11.
    const glm::vec3 d = max - min;
    return d.x * d.y + d.y * d.z + d.z * d.x;
}

struct Box {
    glm::vec3 min{infinity};
    glm::vec3 max{-infinity};
    void add(const glm::vec3 &lo, const glm::vec3 &hi)
    {
        min = glm::min(min, lo);
        max = glm::max(max, hi);
    }
    // An empty box has infinite bounds. Without the test its area would be infinite, and
    // multiplied by a count of 0 it would turn the cost into NaN.
    float area() const { return min.x > max.x ? 0.0f : halfArea(min, max); }
};

// Entry distance of the ray into the box, or infinity when it misses within [tMin, tMax].
inline float slab(const glm::vec3 &min, const glm::vec3 &max, const glm::vec3 &origin, const glm::vec3 &inverse,
                  float tMin, float tMax)
{
    const glm::vec3 t0 = (min - origin) * inverse;
    const glm::vec3 t1 = (max - origin) * inverse;
    // For a negative direction the ray meets the max plane first, so the two distances are put in
    // order on each axis.
    const glm::vec3 near = glm::min(t0, t1);
    const glm::vec3 far = glm::max(t0, t1);
    // The ray is inside the box from the last plane entered to the first one left. A ray starting
    // inside gets tMin as its entry. If the planes give 2 and 4 and tMax is 1, the exit becomes 1
    // and the box counts as missed.
    const float enter = std::max(std::max(near.x, near.y), std::max(near.z, tMin));
    const float exit = std::min(std::min(far.x, far.y), std::min(far.z, tMax));
    return enter <= exit ? enter : infinity;
}

} // namespace

// Builds top-down: each node's triangles are split where the surface area heuristic over
// binCount centroid bins on each axis is lowest; nodes of up to minLeafSize triangles, and small ones
// whose best split costs more than testing every triangle, become leaves. Triangles are partitioned in
// place, so they end in the order of the leaves; their boxes and centroids are taken from the
// positions whenever needed rather than kept. The nodes go into one array sized for the largest tree,
// of which only the pages used become resident; the two halves of a large node are built on two
// threads, which take pairs of nodes from it in turn.
class Bvh::Builder {
public:
    Builder(const MeshData &mesh, Bvh &tree) : positions_(mesh.positions), triangles_(tree.triangles_)
    {
        // The capacity is reserved first so that the huge page advice applies to the memory the
        // triangles are then written to.
        triangles_.reserve(mesh.triangleCount());
        asset::adviseHugePages(triangles_.data(), triangles_.capacity() * sizeof(Triangle));
        std::uint32_t id = 0;
        // Left-over indices that make no full triangle are skipped: 7 indices give 2 triangles.
        // The ids run on across the elements and stay with their triangles through the reordering,
        // so a hit can name its place in the mesh.
        for (const auto &element : mesh.elements)
            for (std::size_t i = 0; i + 2 < element.size(); i += 3)
                triangles_.push_back({{element[i], element[i + 1], element[i + 2]}, id++});
        const auto count = std::uint32_t(triangles_.size());
        // A binary tree with n non-empty leaves has at most 2n - 1 nodes, so the array never has
        // to grow while threads write to it. The minimum of 1 leaves room for the root of an empty
        // mesh.
        const std::size_t capacity = std::max<std::size_t>(1, 2 * std::size_t(count));
        tree.nodes_.reset(new Node[capacity]);
        nodes_ = tree.nodes_.get();
        asset::adviseHugePages(nodes_, capacity * sizeof(Node));
        nodes_[0] = Node{glm::vec3(0), 0, glm::vec3(0), 0};
        if (count > 0)
            build(0, 0, count, parallelDepth);
        // Read after build() has returned, when all its threads have finished.
        tree.nodeCount_ = used_;
    }

private:
    // Nodes split in parallel: at most 2^parallelDepth threads, only for nodes of parallelMinimum or more.
    static constexpr int parallelDepth = 3;
    static constexpr std::uint32_t parallelMinimum = 50000;

    struct Split {
        // Stays -1 when no split was found. bin is the last bin that goes to the first half.
        int axis = -1;
        int bin = 0;
        float cost = infinity;
    };

    // Builds the tree over triangles_[begin, end) below node.
    void build(std::uint32_t node, std::uint32_t begin, std::uint32_t end, int depth)
    {
        // Once the depth is used up or the range is small, this thread builds the rest of the
        // subtree alone.
        if (depth <= 0 || end - begin < parallelMinimum)
            return grow(node, begin, end);
        const std::uint32_t middle = divide(nodes_[node], begin, end);
        if (middle == end)
            return;
        // Must follow divide(), which writes the node as a leaf; this turns it into an inner node.
        const std::uint32_t left = children(node);
        // The halves own disjoint triangle ranges and different nodes, and share just the node
        // counter.
        auto leftDone = std::async(std::launch::async, [=, this] { build(left, begin, middle, depth - 1); });
        build(left + 1, middle, end, depth - 1);
        // Waits for the other half, so the subtree is complete on return, and passes on an
        // exception thrown there.
        leftDone.get();
    }

    void grow(std::uint32_t root, std::uint32_t begin, std::uint32_t end)
    {
        struct Task {
            std::uint32_t node;
            std::uint32_t begin;
            std::uint32_t end;
        };
        // An explicit stack keeps a deep, uneven tree from using up the thread's call stack.
        std::vector<Task> stack{{root, begin, end}};
        while (!stack.empty()) {
            const Task task = stack.back();
            stack.pop_back();
            const std::uint32_t middle = divide(nodes_[task.node], task.begin, task.end);
            if (middle == task.end)
                continue;
            const std::uint32_t left = children(task.node);
            // The second half is pushed first, so the first half is taken next and its nodes are
            // handed out before those of the second.
            stack.push_back({left + 1, middle, task.end});
            stack.push_back({left, task.begin, middle});
        }
    }

    // Makes node an inner node with two new children; returns the first.
    std::uint32_t children(std::uint32_t node)
    {
        // Taking two at once makes siblings neighbours even with several threads running, so
        // storing the first is enough; intersect() finds the other at first + 1.
        const std::uint32_t left = used_.fetch_add(2);
        nodes_[node].first = left;
        // A count of 0 is what marks an inner node.
        nodes_[node].count = 0;
        return left;
    }

    // Sets node's bounds and makes it a leaf over [begin, end); when splitting pays, partitions the
    // range and returns where the second half starts, otherwise returns end.
    std::uint32_t divide(Node &node, std::uint32_t begin, std::uint32_t end)
    {
        // The centroids get a box of their own because the bins are laid over it, not over the
        // triangles' full extent.
        Box bounds, centroids;
        for (std::uint32_t i = begin; i < end; ++i) {
            const Extent e = extent(triangles_[i]);
            bounds.add(e.min, e.max);
            centroids.add(e.centroid, e.centroid);
        }
        const std::uint32_t count = end - begin;
        // Written as a finished leaf up front, so returning end needs no further work.
        node = Node{bounds.min, begin, bounds.max, count};
        if (count <= minLeafSize)
            return end;

        const Split split = bestSplit(begin, end, centroids);
        // Compares testing every triangle with visiting one more level. For a box of area 10 with
        // 8 triangles the leaf costs 80; two halves of 4 triangles and area 6 cost 10 + 24 + 24 =
        // 58, so it is split.
        const float leafCost = float(count) * bounds.area();
        const float splitCost = bounds.area() + split.cost;
        if (count <= maxLeafSize && (split.axis < 0 || splitCost >= leafCost))
            return end;
        // No axis separates the triangles, as when all centroids coincide, yet there are too many
        // for a leaf, so they are halved by count.
        if (split.axis < 0)
            return begin + count / 2;

        const int axis = split.axis;
        const float origin = centroids.min[axis];
        // Has to give the same bins as bestSplit(), or the halves would differ from those whose
        // cost was compared. The extent isn't zero, as bestSplit() skips flat axes.
        const float scale = binCount / (centroids.max[axis] - origin);
        Triangle *first = triangles_.data() + begin;
        Triangle *middle = std::partition(first, triangles_.data() + end, [&](const Triangle &t) {
            return std::min(binCount - 1, int((extent(t).centroid[axis] - origin) * scale)) <= split.bin;
        });
        const auto result = std::uint32_t(middle - triangles_.data());
        // An empty half would get a count of 0 and be read as an inner node, and a result equal to
        // end would be read as a leaf. Halving by count avoids both.
        return result == begin || result == end ? begin + count / 2 : result;
    }

    Split bestSplit(std::uint32_t begin, std::uint32_t end, const Box &centroids) const
    {
        struct Bin {
            Box box;
            std::uint32_t count = 0;
        };
        std::array<std::array<Bin, binCount>, 3> bins{};
        glm::vec3 scale;
        for (int axis = 0; axis < 3; ++axis) {
            const float extent = centroids.max[axis] - centroids.min[axis];
            // Zero marks an axis on which all centroids agree; the search below skips it.
            scale[axis] = extent > 0 ? binCount / extent : 0;
        }
        for (std::uint32_t i = begin; i < end; ++i) {
            const Extent e = extent(triangles_[i]);
            for (int axis = 0; axis < 3; ++axis) {
                // The largest centroid lands on binCount itself and is moved into the last bin.
                // For centroids from 0 to 8 the scale is 2, so 3 goes to bin 6 and 8 goes from 16
                // to 15.
                const int b = std::min(binCount - 1, int((e.centroid[axis] - centroids.min[axis]) * scale[axis]));
                bins[axis][b].box.add(e.min, e.max);
                ++bins[axis][b].count;
            }
        }
        Split best;
        for (int axis = 0; axis < 3; ++axis) {
            if (scale[axis] == 0)
                continue;
            // leftCost[b] is the cost of bins 0 to b as one half. The sweep from the other end
            // adds the cost of the remaining bins, so two passes price all splits of an axis.
            std::array<float, binCount - 1> leftCost{};
            Box left;
            std::uint32_t leftCount = 0;
            for (int b = 0; b < binCount - 1; ++b) {
                left.add(bins[axis][b].box.min, bins[axis][b].box.max);
                leftCount += bins[axis][b].count;
                leftCost[b] = float(leftCount) * left.area();
            }
            Box right;
            std::uint32_t rightCount = 0;
            for (int b = binCount - 1; b > 0; --b) {
                right.add(bins[axis][b].box.min, bins[axis][b].box.max);
                rightCount += bins[axis][b].count;
                const float cost = leftCost[b - 1] + float(rightCount) * right.area();
                // A split between bins b - 1 and b is stored as b - 1, matching the <= test in
                // divide(). On equal costs the earlier find stays.
                if (cost < best.cost)
                    best = {axis, b - 1, cost};
            }
        }
        return best;
    }

    struct Extent {
        glm::vec3 min;
        glm::vec3 max;
        glm::vec3 centroid;
    };

    Extent extent(const Triangle &t) const
    {
        const glm::vec3 &a = positions_[t.corner[0]];
        const glm::vec3 &b = positions_[t.corner[1]];
        const glm::vec3 &c = positions_[t.corner[2]];
        return {glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c)), (a + b + c) / 3.0f};
    }

    const std::vector<glm::vec3> &positions_;
    std::vector<Triangle> &triangles_;
    Node *nodes_ = nullptr;
    // Starts at 1 because node 0 is the root.
    std::atomic<std::uint32_t> used_{1};
};

Bvh::Bvh(const MeshData &mesh) : positions_(mesh.positions)
{
    // The temporary does all its work in its constructor and has joined its threads by the end of
    // this statement.
    Builder(mesh, *this);
}

void Bvh::intersect(const Ray &ray, float tMin, float tMax, bool cullBackFaces, bool all, std::vector<Hit> &hits) const
{
    if (triangles_.empty())
        return;
    // A zero component gives an infinite inverse, which places the planes of that axis infinitely
    // far away.
    const glm::vec3 inverse = 1.0f / ray.direction;
    // hits may already hold results of earlier calls; they stay untouched and outside the sorting.
    const std::size_t firstHit = hits.size();
    // Shrinks to the closest hit so far when one hit is wanted, and stays at tMax when all are.
    float limit = tMax;
    Hit nearest{infinity, 0, 0, 0};

    struct Pending {
        std::uint32_t node;
        float entry;
    };
    // Kept between calls to reuse its memory, one per thread so that several threads can query at
    // once.
    thread_local std::vector<Pending> stack;
    stack.clear();
    if (slab(nodes_[0].min, nodes_[0].max, ray.origin, inverse, tMin, limit) == infinity)
        return;
    std::uint32_t current = 0;
    while (true) {
        const Node &node = nodes_[current];
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Triangle &tri = triangles_[i];
                const glm::vec3 &v0 = positions_[tri.corner[0]];
                TriangleHit hit;
                if (!intersectTriangle(ray, v0, positions_[tri.corner[1]] - v0, positions_[tri.corner[2]] - v0,
                                       cullBackFaces, hit)
                    || hit.t < tMin || hit.t > limit)
                    continue;
                if (all) {
                    hits.push_back({hit.t, hit.u, hit.v, tri.id});
                } else {
                    nearest = {hit.t, hit.u, hit.v, tri.id};
                    limit = hit.t;
                }
            }
        } else {
            std::uint32_t near = node.first;
            std::uint32_t far = node.first + 1;
            float nearEntry = slab(nodes_[near].min, nodes_[near].max, ray.origin, inverse, tMin, limit);
            float farEntry = slab(nodes_[far].min, nodes_[far].max, ray.origin, inverse, tMin, limit);
            // Visiting the nearer child first tends to shorten limit early, so that more of the
            // farther boxes can be skipped.
            if (farEntry < nearEntry) {
                std::swap(near, far);
                std::swap(nearEntry, farEntry);
            }
            // After the swap an infinite near entry means that both children were missed.
            if (nearEntry != infinity) {
                if (farEntry != infinity)
                    stack.push_back({far, farEntry});
                current = near;
                continue;
            }
        }
        bool found = false;
        while (!stack.empty() && !found) {
            const Pending next = stack.back();
            stack.pop_back();
            // limit may have shrunk since the node was pushed: a box entered at 5 is dropped once
            // a hit at 3 is known.
            if (next.entry <= limit) {
                current = next.node;
                found = true;
            }
        }
        if (!found)
            break;
    }

    // Hits were collected in the order the leaves were visited, which needn't be the order along
    // the ray.
    if (all)
        std::sort(hits.begin() + std::ptrdiff_t(firstHit), hits.end(),
                  [](const Hit &a, const Hit &b) { return a.t < b.t; });
    else if (nearest.t != infinity)
        hits.push_back(nearest);
}

} // namespace scene
