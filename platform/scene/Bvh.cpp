#include "platform/scene/Bvh.h"

#include <algorithm>
#include <array>
#include <future>
#include <limits>

namespace scene {

namespace {

constexpr int binCount = 16;
constexpr std::uint32_t maxLeafSize = 8;
constexpr float infinity = std::numeric_limits<float>::infinity();

float halfArea(const glm::vec3 &min, const glm::vec3 &max)
{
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
    float area() const { return min.x > max.x ? 0.0f : halfArea(min, max); }
};

// Entry distance of the ray into the box, or infinity when it misses within [tMin, tMax].
inline float slab(const glm::vec3 &min, const glm::vec3 &max, const glm::vec3 &origin, const glm::vec3 &inverse,
                  float tMin, float tMax)
{
    const glm::vec3 t0 = (min - origin) * inverse;
    const glm::vec3 t1 = (max - origin) * inverse;
    const glm::vec3 near = glm::min(t0, t1);
    const glm::vec3 far = glm::max(t0, t1);
    const float enter = std::max(std::max(near.x, near.y), std::max(near.z, tMin));
    const float exit = std::min(std::min(far.x, far.y), std::min(far.z, tMax));
    return enter <= exit ? enter : infinity;
}

} // namespace

// Builds top-down: each node's triangles are split where the surface area heuristic over
// binCount centroid bins on each axis is lowest; small nodes whose best split costs more than
// testing every triangle become leaves. The two halves of a large node are built on two threads,
// each into its own node list, and spliced together.
class Bvh::Builder {
public:
    Builder(const MeshData &mesh, std::vector<Node> &nodes, std::vector<Triangle> &triangles)
    {
        const std::size_t count = mesh.triangleCount();
        lower_.reserve(count);
        upper_.reserve(count);
        centroid_.reserve(count);
        std::vector<std::array<std::uint32_t, 3>> corners;
        corners.reserve(count);
        for (const auto &element : mesh.elements) {
            for (std::size_t i = 0; i + 2 < element.size(); i += 3) {
                const glm::vec3 &a = mesh.positions[element[i]];
                const glm::vec3 &b = mesh.positions[element[i + 1]];
                const glm::vec3 &c = mesh.positions[element[i + 2]];
                lower_.push_back(glm::min(a, glm::min(b, c)));
                upper_.push_back(glm::max(a, glm::max(b, c)));
                centroid_.push_back((a + b + c) / 3.0f);
                corners.push_back({element[i], element[i + 1], element[i + 2]});
            }
        }
        order_.resize(count);
        for (std::uint32_t i = 0; i < count; ++i)
            order_[i] = i;

        if (count > 0)
            nodes = subtree(0, std::uint32_t(count), parallelDepth);
        else
            nodes = {Node{glm::vec3(0), 0, glm::vec3(0), 0}};

        triangles.resize(count);
        for (std::size_t k = 0; k < count; ++k) {
            const auto &c = corners[order_[k]];
            const glm::vec3 &v0 = mesh.positions[c[0]];
            triangles[k] = {v0, mesh.positions[c[1]] - v0, mesh.positions[c[2]] - v0, order_[k]};
        }
    }

private:
    // Nodes split in parallel: at most 2^parallelDepth threads, only for nodes of parallelMinimum or more.
    static constexpr int parallelDepth = 3;
    static constexpr std::uint32_t parallelMinimum = 50000;

    struct Split {
        int axis = -1;
        int bin = 0;
        float cost = infinity;
    };

    // The nodes of the tree over order_[begin, end), its root first.
    std::vector<Node> subtree(std::uint32_t begin, std::uint32_t end, int depth)
    {
        std::vector<Node> nodes{Node{}};
        if (depth <= 0 || end - begin < parallelMinimum) {
            grow(nodes, begin, end);
            return nodes;
        }
        const std::uint32_t middle = divide(nodes[0], begin, end);
        if (middle == end)
            return nodes;
        auto left = std::async(std::launch::async, [=, this] { return subtree(begin, middle, depth - 1); });
        std::vector<Node> right = subtree(middle, end, depth - 1);
        splice(nodes, left.get(), right);
        return nodes;
    }

    // Appends the two subtrees below nodes[0]: their roots side by side, then the rest of each.
    static void splice(std::vector<Node> &nodes, const std::vector<Node> &left, const std::vector<Node> &right)
    {
        const auto leftRest = std::uint32_t(nodes.size() + 2);
        const auto rightRest = std::uint32_t(leftRest + left.size() - 1);
        auto moved = [](Node node, std::uint32_t rest) {
            if (node.count == 0)
                node.first = rest + node.first - 1;
            return node;
        };
        nodes[0].first = std::uint32_t(nodes.size());
        nodes[0].count = 0;
        nodes.push_back(moved(left[0], leftRest));
        nodes.push_back(moved(right[0], rightRest));
        for (std::size_t i = 1; i < left.size(); ++i)
            nodes.push_back(moved(left[i], leftRest));
        for (std::size_t i = 1; i < right.size(); ++i)
            nodes.push_back(moved(right[i], rightRest));
    }

    // Builds the tree over order_[begin, end) into nodes, whose first entry is its root.
    void grow(std::vector<Node> &nodes, std::uint32_t begin, std::uint32_t end)
    {
        struct Task {
            std::uint32_t node;
            std::uint32_t begin;
            std::uint32_t end;
        };
        std::vector<Task> stack{{0, begin, end}};
        while (!stack.empty()) {
            const Task task = stack.back();
            stack.pop_back();
            const std::uint32_t middle = divide(nodes[task.node], task.begin, task.end);
            if (middle == task.end)
                continue;
            const auto left = std::uint32_t(nodes.size());
            nodes[task.node].first = left;
            nodes[task.node].count = 0;
            nodes.push_back(Node{});
            nodes.push_back(Node{});
            stack.push_back({left + 1, middle, task.end});
            stack.push_back({left, task.begin, middle});
        }
    }

    // Sets node's bounds and makes it a leaf over [begin, end); when splitting pays, partitions the
    // range and returns where the second half starts, otherwise returns end.
    std::uint32_t divide(Node &node, std::uint32_t begin, std::uint32_t end)
    {
        Box bounds, centroids;
        for (std::uint32_t i = begin; i < end; ++i) {
            const std::uint32_t t = order_[i];
            bounds.add(lower_[t], upper_[t]);
            centroids.add(centroid_[t], centroid_[t]);
        }
        const std::uint32_t count = end - begin;
        node = Node{bounds.min, begin, bounds.max, count};
        if (count <= 2)
            return end;

        const Split split = bestSplit(begin, end, centroids);
        const float leafCost = float(count) * bounds.area();
        const float splitCost = bounds.area() + split.cost;
        if (count <= maxLeafSize && (split.axis < 0 || splitCost >= leafCost))
            return end;
        if (split.axis < 0)
            return begin + count / 2;

        const int axis = split.axis;
        const float origin = centroids.min[axis];
        const float scale = binCount / (centroids.max[axis] - origin);
        auto *first = order_.data() + begin;
        auto *middle = std::partition(first, order_.data() + end, [&](std::uint32_t t) {
            return std::min(binCount - 1, int((centroid_[t][axis] - origin) * scale)) <= split.bin;
        });
        const auto result = std::uint32_t(middle - order_.data());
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
            scale[axis] = extent > 0 ? binCount / extent : 0;
        }
        for (std::uint32_t i = begin; i < end; ++i) {
            const std::uint32_t t = order_[i];
            for (int axis = 0; axis < 3; ++axis) {
                const int b = std::min(binCount - 1, int((centroid_[t][axis] - centroids.min[axis]) * scale[axis]));
                bins[axis][b].box.add(lower_[t], upper_[t]);
                ++bins[axis][b].count;
            }
        }
        Split best;
        for (int axis = 0; axis < 3; ++axis) {
            if (scale[axis] == 0)
                continue;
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
                if (cost < best.cost)
                    best = {axis, b - 1, cost};
            }
        }
        return best;
    }

    std::vector<glm::vec3> lower_;
    std::vector<glm::vec3> upper_;
    std::vector<glm::vec3> centroid_;
    std::vector<std::uint32_t> order_;
};

Bvh::Bvh(const MeshData &mesh)
{
    Builder(mesh, nodes_, triangles_);
}

void Bvh::intersect(const Ray &ray, float tMin, float tMax, bool cullBackFaces, bool all,
                    std::vector<Hit> &hits) const
{
    if (triangles_.empty())
        return;
    const glm::vec3 inverse = 1.0f / ray.direction;
    const std::size_t firstHit = hits.size();
    float limit = tMax;
    Hit nearest{infinity, 0, 0, 0};

    struct Pending {
        std::uint32_t node;
        float entry;
    };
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
                TriangleHit hit;
                if (!intersectTriangle(ray, tri.v0, tri.edge1, tri.edge2, cullBackFaces, hit) || hit.t < tMin
                    || hit.t > limit)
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
            if (farEntry < nearEntry) {
                std::swap(near, far);
                std::swap(nearEntry, farEntry);
            }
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
            if (next.entry <= limit) {
                current = next.node;
                found = true;
            }
        }
        if (!found)
            break;
    }

    if (all)
        std::sort(hits.begin() + std::ptrdiff_t(firstHit), hits.end(),
                  [](const Hit &a, const Hit &b) { return a.t < b.t; });
    else if (nearest.t != infinity)
        hits.push_back(nearest);
}

} // namespace scene
