/*
 * Finds where a line segment meets the geometry of a node tree. The tests funnel into segment(),
 * which walks the tree from the root, tests each eligible node in that node's own coordinates and
 * sorts the hits by their fraction along the segment. viewPoint() gets there from a viewport
 * point: viewRay() builds the near-to-far segment in world space, and viewPoint() brings it into
 * the root's space. treesReady() can be asked beforehand whether the hit-test trees are built.
 */
#include "platform/scene/HitTester.h"

#include "platform/scene/Node.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>

namespace scene {

namespace {

// Far plane of hit tests through a camera that sets its depth range itself.
constexpr double automaticFar = 1e5;
// Hits of one node closer than this along the segment are one hit.
constexpr float sameHit = 1e-6f;

// One walk over the tree: visit() fills results_ and results() moves them out, so an instance
// serves a single test. It keeps a reference to the options, which must outlive it.
class SegmentTest {
public:
    SegmentTest(const glm::mat4 &rootWorld, const glm::vec3 &from, const glm::vec3 &to, const HitTestOptions &options)
        : rootWorld_(rootWorld), from_(from), to_(to), options_(options)
    {
    }

    // relative maps the node's coordinates to the root's. A hidden or transparent node ends the
    // walk below it, while a category mismatch skips only the node's own geometry and its children
    // are still visited.
    void visit(const Node::Ptr &node, const glm::mat4 &relative)
    {
        if (options_.ignoreHiddenNodes && node->isHidden())
            return;
        if (options_.ignoreTransparentNodes && node->presentedOpacity() <= 0)
            return;
        if (node->geometry() && (node->categoryBitMask() & options_.categoryBitMask))
            test(node, relative);
        for (const auto &child : node->children()) {
            // A constrained child's place does not follow from its parent's transform and its own
            // alone, so its world transform is taken and brought back into the root's space.
            const glm::mat4 childRelative = child->constraints().empty()
                                                ? relative * child->presentedTransform()
                                                : glm::inverse(rootWorld_) * child->presentationWorldTransform();
            visit(child, childRelative);
        }
    }

    std::vector<HitTestResult> results()
    {
        // Fractions compare across nodes because each ray spans the whole segment from 0 to 1. The
        // sort is stable, so hits at equal fractions keep the order of the walk, parents before
        // children.
        std::stable_sort(results_.begin(), results_.end(), [](const HitTestResult &a, const HitTestResult &b) {
            return a.segmentFraction < b.segmentFraction;
        });
        if (options_.searchMode == HitTestOptions::SearchMode::closest && results_.size() > 1)
            results_.resize(1);
        return std::move(results_);
    }

private:
    void test(const Node::Ptr &node, const glm::mat4 &relative)
    {
        if (glm::determinant(glm::mat3(relative)) == 0)
            return;
        const glm::mat4 inverse = glm::inverse(relative);
        const glm::vec3 origin = inverse * glm::vec4(from_, 1);
        // The direction is left at full length: an affine map keeps fractions along a line, so t =
        // 0.25 is a quarter of the way in the node's space and in the root's, whatever the scale.
        const Ray ray{origin, glm::vec3(inverse * glm::vec4(to_, 1)) - origin};

        // Faces are culled by their own winding, also under a mirroring transform (as they are drawn).
        const bool all = options_.searchMode == HitTestOptions::SearchMode::all;
        const Geometry &geometry = *node->geometry();
        hits_.clear();
        geometry.bvh().intersect(ray, 0, 1, options_.backFaceCulling, all, hits_);

        const glm::mat4 world = rootWorld_ * relative;
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(world));
        const MeshData &mesh = geometry.mesh();
        // Starting below the range lets a hit at t = 0 through. Only the last kept hit is
        // compared, so this counts on hits_ being in ascending order of t.
        float lastT = -1;
        for (const Bvh::Hit &hit : hits_) {
            // A segment through an edge or corner meets each triangle there: report the point once.
            if (hit.t - lastT <= sameHit)
                continue;
            lastT = hit.t;
            const auto [element, face] = geometry.locateTriangle(hit.triangle);
            const std::uint32_t *corner = &mesh.elements[element][face * 3];
            const glm::vec3 &p0 = mesh.positions[corner[0]];
            const glm::vec3 faceNormal = glm::normalize(
                glm::cross(mesh.positions[corner[1]] - p0, mesh.positions[corner[2]] - p0));
            // u and v weigh the second and third corners and the first gets the rest: u = 0.25 and
            // v = 0.25 leave 0.5.
            const float w = 1 - hit.u - hit.v;
            const glm::vec3 localNormal = mesh.normals.empty() ? faceNormal
                                                               : glm::normalize(w * mesh.normals[corner[0]]
                                                                                + hit.u * mesh.normals[corner[1]]
                                                                                + hit.v * mesh.normals[corner[2]]);
            const glm::vec2 uv = mesh.texcoords.empty()
                                     ? glm::vec2(0)
                                     : w * mesh.texcoords[corner[0]] + hit.u * mesh.texcoords[corner[1]]
                                           + hit.v * mesh.texcoords[corner[2]];
            const glm::vec3 local = ray.at(hit.t);
            results_.push_back(HitTestResult{node, glm::vec3(world * glm::vec4(local, 1)),
                                             glm::normalize(normalMatrix * localNormal), local, localNormal, element,
                                             face, uv, hit.t});
        }
    }

    glm::mat4 rootWorld_;
    glm::vec3 from_;
    glm::vec3 to_;
    const HitTestOptions &options_;
    std::vector<Bvh::Hit> hits_;
    std::vector<HitTestResult> results_;
};

} // namespace

std::vector<HitTestResult> HitTester::segment(const std::shared_ptr<Node> &root, const glm::vec3 &from,
                                              const glm::vec3 &to, const HitTestOptions &options)
{
    if (!root)
        return {};
    SegmentTest test(root->presentationWorldTransform(), from, to, options);
    // The root starts with the identity, not its own transform, because from and to are already in
    // its coordinates.
    test.visit(root, glm::mat4(1));
    return test.results();
}

bool HitTester::treesReady(const std::shared_ptr<Node> &root)
{
    if (!root)
        return true;
    // Hidden nodes and category masks play no part here, so a geometry that a test would skip can
    // still make the answer false.
    if (root->geometry() && !root->geometry()->isHitTestTreeReady())
        return false;
    return std::all_of(root->children().begin(), root->children().end(),
                       [](const std::shared_ptr<Node> &child) { return treesReady(child); });
}

Ray HitTester::viewRay(const Node &pointOfView, const glm::vec2 &viewportSize, const glm::vec2 &point)
{
    const Camera::Ptr &camera = pointOfView.camera();
    // The zero direction stands for no ray; viewPoint() looks for it.
    if (!camera || viewportSize.x <= 0 || viewportSize.y <= 0)
        return {glm::vec3(0), glm::vec3(0)};
    // Maps 0 to the viewport size onto -1 to 1: in a 200 by 100 viewport the point (150, 50) gives
    // (0.5, 0).
    const glm::vec2 ndc = point / viewportSize * 2.0f - 1.0f;
    const auto aspect = viewportSize.x / viewportSize.y;
    const auto nearPlane = float(camera->effectiveZNear());
    const auto farPlane = float(camera->automaticallyAdjustsZRange ? automaticFar : camera->zFar);
    glm::vec3 from, to;
    if (camera->usesOrthographicProjection) {
        const auto s = float(camera->orthographicScale.presented());
        from = {ndc.x * s * aspect, ndc.y * s, -nearPlane};
        to = {from.x, from.y, -farPlane};
    } else {
        const float halfHeight = std::tan(glm::radians(float(camera->fieldOfView.presented())) / 2);
        // With z at -1, scaling by a plane's distance lands on that plane. For a field of view of
        // 90 degrees halfHeight is 1, and ndc (0.5, 0) at aspect 2 gives (1, 0, -1).
        const glm::vec3 direction{ndc.x * halfHeight * aspect, ndc.y * halfHeight, -1};
        from = direction * nearPlane;
        to = direction * farPlane;
    }
    const glm::mat4 world = pointOfView.presentationWorldTransform();
    const glm::vec3 worldFrom = world * glm::vec4(from, 1);
    // The direction spans near to far plane unnormalized, so at(1) is the far end, as viewPoint()
    // needs.
    return {worldFrom, glm::vec3(world * glm::vec4(to, 1)) - worldFrom};
}

std::vector<HitTestResult> HitTester::viewPoint(const std::shared_ptr<Node> &root, const Node &pointOfView,
                                                const glm::vec2 &viewportSize, const glm::vec2 &point,
                                                const HitTestOptions &options)
{
    const Ray ray = viewRay(pointOfView, viewportSize, point);
    if (!root || ray.direction == glm::vec3(0))
        return {};
    const glm::mat4 toRoot = glm::inverse(root->presentationWorldTransform());
    return segment(root, toRoot * glm::vec4(ray.origin, 1), toRoot * glm::vec4(ray.at(1), 1), options);
}

} // namespace scene
