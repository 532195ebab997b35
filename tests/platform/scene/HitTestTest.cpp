/*
 * Checks hit testing at three levels: whole scenes through HitTester, the tree of one mesh through
 * Bvh, and the mesh and material rules of Geometry. The scene tests hang nodes under a shared
 * root, send a segment or a view point through it and compare the ordered hits with values worked
 * out by hand. The tree has no hand-made answers; a loop over all triangles supplies them. Nodes
 * are mostly changed after they are attached, so the queries must see the state at the time of the
 * call.
 */
#include "SceneTesting.h"

#include "platform/scene/HitTester.h"
#include "platform/scene/Node.h"
#include "platform/scene/Primitives.h"

#include <glm/gtc/constants.hpp>

#include <random>

using namespace scene;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty root of its
// own.
class HitTest : public SceneClockTest {
protected:
    // Returns the attached node so that a test can go on to hide, turn or scale it; the next query
    // has to see that change.
    Node::Ptr add(Geometry::Ptr geometry, const glm::vec3 &position, const std::string &name)
    {
        auto node = Node::make(name);
        node->setGeometry(std::move(geometry));
        node->setPosition(position);
        root->addChild(node);
        return node;
    }
    // Keeps the order in which hits are reported, so comparing the result with a list checks
    // nearest-first order as well as which nodes were hit.
    std::vector<std::string> namesAlong(const glm::vec3 &from, const glm::vec3 &to, const HitTestOptions &options = {})
    {
        std::vector<std::string> names;
        for (const auto &hit : HitTester::segment(root, from, to, options))
            names.push_back(hit.node->name());
        return names;
    }

    Node::Ptr root = Node::make("root");
};

} // namespace

TEST_F(HitTest, SegmentReportsEveryHitNearestFirst)
{
    // Added in an order that differs from their distance, so reporting hits in tree order would
    // fail. "aside" spans x from 4 to 6, which the segment at x = 0.5 misses.
    add(Primitives::plane(2, 2), {0, 0, -5}, "far");
    add(Primitives::plane(2, 2), {0, 0, 0}, "near");
    add(Primitives::plane(2, 2), {0, 0, -2}, "middle");
    add(Primitives::plane(2, 2), {5, 0, -1}, "aside");

    const auto hits = HitTester::segment(root, {0.5f, 0.5f, 10}, {0.5f, 0.5f, -10});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].node->name(), "near");
    EXPECT_EQ(hits[1].node->name(), "middle");
    EXPECT_EQ(hits[2].node->name(), "far");
    EXPECT_TRUE(near3(hits[1].worldCoordinates, {0.5f, 0.5f, -2}));
    EXPECT_TRUE(near3(hits[1].worldNormal, {0, 0, 1}));
    // The plane is 2 wide and centred, so x = 0.5 gives (0.5 + 1) / 2 = 0.75, and the same holds
    // for y.
    EXPECT_NEAR(hits[1].textureCoordinates.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hits[1].textureCoordinates.y, 0.75f, 1e-5f);

    HitTestOptions closest;
    closest.searchMode = HitTestOptions::SearchMode::closest;
    EXPECT_EQ(namesAlong({0.5f, 0.5f, 10}, {0.5f, 0.5f, -10}, closest), (std::vector<std::string>{"near"}));
    // This segment stops at z = -1, short of "middle" at z = -2, and no search mode is set, so the
    // single name comes from the length alone.
    EXPECT_EQ(namesAlong({0.5f, 0.5f, 10}, {0.5f, 0.5f, -1}), (std::vector<std::string>{"near"})) << "the segment ends";
}

TEST_F(HitTest, FilteringAndItsOptions)
{
    // The segment runs down the z axis and the nodes stand along it by falling z, so the expected
    // lists read in the order the nodes are added.
    const glm::vec3 from{0, 0, 10}, to{0, 0, -10};
    auto hidden = add(Primitives::plane(2, 2), {0, 0, 3}, "hidden");
    hidden->setHidden(true);
    auto clear = add(Primitives::plane(2, 2), {0, 0, 2}, "clear");
    clear->setOpacity(0);
    // Has full opacity itself and drops out of the default result through its parent's 0. It also
    // lies at the same depth as the parent, so the last list expects parent before child on a tie.
    auto child = Node::make("child of clear");
    child->setGeometry(Primitives::plane(2, 2));
    clear->addChild(child);
    auto masked = add(Primitives::plane(2, 2), {0, 0, 1}, "masked");
    // The default options still hit mask 4, whereas a query mask of 2 shares no bit with 4 or with
    // the default node mask of 1, which leaves nothing.
    masked->setCategoryBitMask(4);
    auto faint = add(Primitives::plane(2, 2), {0, 0, 0.5f}, "faint");
    // Very faint but not zero: this must still count as visible to the default options.
    faint->setOpacity(0.01f);
    auto backwards = add(Primitives::plane(2, 2), {0, 0, 0}, "backwards");
    // Half a turn about y points the plane's front along -z, away from the start of the segment,
    // so back-face culling drops it.
    backwards->setEulerAngles({0, glm::pi<float>(), 0});
    add(Primitives::plane(2, 2), {0, 0, -1}, "wall");

    EXPECT_EQ(namesAlong(from, to), (std::vector<std::string>{"masked", "faint", "wall"}));

    HitTestOptions options;
    options.categoryBitMask = 2;
    EXPECT_TRUE(namesAlong(from, to, options).empty());
    options.categoryBitMask = ~0u;
    options.ignoreHiddenNodes = false;
    options.ignoreTransparentNodes = false;
    options.backFaceCulling = false;
    EXPECT_EQ(namesAlong(from, to, options),
              (std::vector<std::string>{"hidden", "clear", "child of clear", "masked", "faint", "backwards", "wall"}));
}

TEST_F(HitTest, InvisibleHelperSphereAroundTheCameraDoesNotCatchClicks)
{
    // The radius of 1000 encloses both the camera at the origin and the model, so a ray from the
    // camera passes through the model first and then meets the sphere from inside.
    auto sun = add(Primitives::sphere(1000), {0, 0, 0}, "sun");
    sun->setOpacity(0);
    add(Primitives::box(2, 2, 2), {0, 0, -10}, "model");
    auto eye = Node::make("eye");
    eye->setCamera(Camera::make());
    // Reaches past the sphere's radius of 1000. With a nearer far plane the sphere would be out of
    // range, and the checks on it would say nothing about opacity or culling.
    eye->camera()->zFar = 5000;
    root->addChild(eye);

    const glm::vec2 viewport{800, 600};
    const auto hits = HitTester::viewPoint(root, *eye, viewport, viewport / 2.0f);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().node->name(), "model");
    // The box is 2 deep and centred at z = -10, so its front face lies at -10 + 1 = -9.
    EXPECT_TRUE(near3(hits.front().worldCoordinates, {0, 0, -9}));
    EXPECT_TRUE(near3(hits.front().worldNormal, {0, 0, 1}));
    EXPECT_EQ(hits.front().geometryIndex, 0u) << "front face of the box";

    // A visible sphere is seen from inside only when back faces count.
    sun->setOpacity(1);
    // A point near the corner of the view passes beside the model, so the sphere is the one thing
    // left to hit.
    EXPECT_EQ(HitTester::viewPoint(root, *eye, viewport, {10, 10}).size(), 0u);
    HitTestOptions both;
    both.backFaceCulling = false;
    const auto inside = HitTester::viewPoint(root, *eye, viewport, {10, 10}, both);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside.front().node->name(), "sun");
}

TEST_F(HitTest, ViewPointFollowsTheCameraProjection)
{
    add(Primitives::plane(100, 100), {0, 0, -20}, "backdrop");
    auto eye = Node::make("eye");
    eye->setCamera(Camera::make());
    root->addChild(eye);
    eye->setPosition({1, 2, 0});
    const glm::vec2 viewport{400, 200};

    // Perspective, 60 degrees vertical: the top edge of the view is tan(30°) * 20 above the centre.
    const auto top = HitTester::viewPoint(root, *eye, viewport, {200, 200});
    ASSERT_EQ(top.size(), 1u);
    // View points count y from the bottom: 200 in a view 200 high is the top edge. The eye is at y
    // = 2, so the hit lies at about 2 + 11.55 = 13.55.
    EXPECT_TRUE(near3(top[0].worldCoordinates, {1, 2 + 20 * std::tan(glm::radians(30.0f)), -20}, 1e-3f));

    eye->camera()->usesOrthographicProjection = true;
    // The scale is half the height of the view. At an aspect of 400 / 200 = 2 the view reaches 5
    // up and down and 10 to each side, so the lower left corner lies at (1 - 10, 2 - 5).
    eye->camera()->orthographicScale.set(5);
    const auto corner = HitTester::viewPoint(root, *eye, viewport, {0, 0});
    ASSERT_EQ(corner.size(), 1u);
    EXPECT_TRUE(near3(corner[0].worldCoordinates, {1 - 10, 2 - 5, -20}, 1e-3f));

    // The renderer's projection puts what a view point hits back under that point.
    for (const bool orthographic : {false, true}) {
        eye->camera()->usesOrthographicProjection = orthographic;
        const glm::vec2 point{100, 150};
        const auto hit = HitTester::viewPoint(root, *eye, viewport, point);
        ASSERT_EQ(hit.size(), 1u);
        // Goes the opposite way to viewPoint: world to eye space, then to clip space, then to
        // pixels. This ties hit testing to the matrix used for drawing, so changing one without
        // the other fails here.
        const glm::vec4 clip = eye->camera()->projection(viewport.x / viewport.y)
                               * glm::inverse(eye->presentationWorldTransform())
                               * glm::vec4(hit[0].worldCoordinates, 1);
        // Dividing by w matters for the perspective pass. The point (100, 150) stands for -0.5 and
        // 0.5 in the -1 to 1 range, and (-0.5 + 1) / 2 * 400 gives 100 again.
        const glm::vec2 projected = (glm::vec2(clip) / clip.w + 1.0f) / 2.0f * viewport;
        EXPECT_NEAR(projected.x, point.x, 1e-2f);
        EXPECT_NEAR(projected.y, point.y, 1e-2f);
    }

    // Beyond the far plane nothing is hit.
    eye->camera()->zFar = 10;
    // The loop's last pass left the camera orthographic. The centre ray would meet the backdrop at
    // a distance of 20, beyond the far plane at 10.
    EXPECT_TRUE(HitTester::viewPoint(root, *eye, viewport, {200, 100}).empty());
}

TEST_F(HitTest, ElementsAndTransformsOfTheHitNode)
{
    auto box = add(Primitives::box(2, 2, 2), {10, 0, 0}, "box");
    box->setEulerAngles({0, glm::half_pi<float>(), 0}); // its front (+z) now faces +x
    // Scaling comes before the turn, so it stretches the box along its own x axis, which the turn
    // lays along world -z. The face towards +x therefore stays at 10 + 1 = 11.
    box->setScale(glm::vec3(2, 1, 1));

    const auto hits = HitTester::segment(root, {20, 0.5f, 0.25f}, {0, 0.5f, 0.25f});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].geometryIndex, 0u);
    EXPECT_TRUE(near3(hits[0].worldCoordinates, {11, 0.5f, 0.25f}));
    EXPECT_TRUE(near3(hits[0].worldNormal, {1, 0, 0}));
    // Undoes the node's transform: world z = 0.25 is -0.25 along the box's turned x axis, and
    // dividing by the scale of 2 gives -0.125.
    EXPECT_TRUE(near3(hits[0].localCoordinates, {-0.125f, 0.5f, 1}));

    const auto down = HitTester::segment(root, {10, 5, 0}, {10, -5, 0});
    // The segment also leaves through the bottom, but that face is seen from behind and is culled.
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].geometryIndex, 4u) << "top";
}

TEST_F(HitTest, TreeAgreesWithTestingEveryTriangle)
{
    // The fixed seed gives the same triangles and rays on each run, so a failing ray number can be
    // looked up again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1, 1);
    MeshData mesh;
    for (int i = 0; i < 60000; ++i) { // large enough to build in parallel
        const glm::vec3 centre{spread(random) * 20, spread(random) * 20, spread(random) * 20};
        const auto base = std::uint32_t(mesh.positions.size());
        for (int k = 0; k < 3; ++k)
            mesh.positions.push_back(centre + glm::vec3(spread(random), spread(random), spread(random)) * 0.6f);
        // Adds one list in each of the first three passes, just before mesh.elements[i % 3] needs
        // it. After that the triangles go round the three elements, so the tree has to cover more
        // than the first.
        if (mesh.elements.size() < 3)
            mesh.elements.emplace_back();
        mesh.elements[i % 3].insert(mesh.elements[i % 3].end(), {base, base + 1, base + 2});
    }
    const Bvh bvh(mesh);
    std::vector<std::array<std::uint32_t, 3>> triangles;
    for (const auto &element : mesh.elements)
        for (std::size_t i = 0; i < element.size(); i += 3)
            triangles.push_back({element[i], element[i + 1], element[i + 2]});

    for (int r = 0; r < 200; ++r) {
        // The direction is not normalised: t runs from 0 at the origin to 1 at the end of the
        // segment, which is why both searches are limited to that range.
        const Ray ray{{spread(random) * 25, spread(random) * 25, spread(random) * 25},
                      {spread(random) * 50, spread(random) * 50, spread(random) * 50}};
        // Even rays cull back faces and odd rays do not, so both modes are compared.
        const bool cull = r % 2 == 0;
        std::vector<float> expected;
        for (const auto &t : triangles) {
            const glm::vec3 &v0 = mesh.positions[t[0]];
            TriangleHit hit;
            if (intersectTriangle(ray, v0, mesh.positions[t[1]] - v0, mesh.positions[t[2]] - v0, cull, hit)
                && hit.t >= 0 && hit.t <= 1)
                expected.push_back(hit.t);
        }
        // The plain loop finds hits in mesh order. Sorting gives the nearest-first order that the
        // tree must deliver by itself, since its results are not sorted here.
        std::sort(expected.begin(), expected.end());
        std::vector<Bvh::Hit> all, nearest;
        bvh.intersect(ray, 0, 1, cull, true, all);
        bvh.intersect(ray, 0, 1, cull, false, nearest);
        // Has to stop the test on a mismatch, because the loop below uses the indices of one list
        // to read the other.
        ASSERT_EQ(all.size(), expected.size()) << "ray " << r;
        for (std::size_t i = 0; i < all.size(); ++i)
            EXPECT_FLOAT_EQ(all[i].t, expected[i]);
        ASSERT_EQ(nearest.size(), expected.empty() ? 0u : 1u);
        if (!expected.empty()) {
            EXPECT_FLOAT_EQ(nearest[0].t, expected[0]);
        }
    }
}

TEST_F(HitTest, LargeMeshesAreReadyForHitTestsFromAnyThread)
{
    auto sphere = add(Geometry::make(Primitives::sphereMesh(1, 400)), {0, 0, 0}, "large");
    // Asked straight after the geometry is made, with no wait for a build, so the query must give
    // a full answer whatever state the tree is in. The far side of the sphere is a back face,
    // hence one hit.
    const auto hits = HitTester::segment(root, {0, 0, 5}, {0, 0, -5});
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].worldCoordinates.z, 1, 1e-3f);
    EXPECT_TRUE(near3(hits[0].worldNormal, {0, 0, 1}, 1e-3f));
}

TEST_F(HitTest, TreesStillBuildingOnThePoolAreReportedUntilTheyAreDone)
{
    add(Geometry::make(Primitives::sphereMesh(1, 20)), {4, 0, 0}, "small");
    EXPECT_TRUE(HitTester::treesReady(root)) << "a small mesh builds its tree when first tested";
    auto large = add(Geometry::make(Primitives::sphereMesh(1, 400)), {0, 0, 0}, "large");
    // Asking never waits: whatever it says now, the pool's build finishes and then it says so.
    const bool readyAtOnce = HitTester::treesReady(root);
    // Once bvh() has returned, the tree must count as ready, both for the geometry and for the
    // scene that holds it.
    large->geometry()->bvh();
    EXPECT_TRUE(HitTester::treesReady(root)) << "ready at once: " << readyAtOnce;
    EXPECT_TRUE(large->geometry()->isHitTestTreeReady());
}

TEST(Geometry, RefusesMeshesThatDoNotFit)
{
    MeshData outOfRange;
    outOfRange.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three positions allow indices 0 to 2, so 3 is the first one out of range.
    outOfRange.elements = {{0, 1, 3}};
    EXPECT_THROW(Geometry::make(outOfRange), std::invalid_argument);
    MeshData partial = outOfRange;
    // Both indices are valid here; the list is refused because two of them do not make a whole
    // triangle.
    partial.elements = {{0, 1}};
    EXPECT_THROW(Geometry::make(partial), std::invalid_argument);
    MeshData normals = outOfRange;
    normals.elements = {{0, 1, 2}};
    // One normal for three positions: normals must match the positions in number or, as the
    // clear() below shows, be absent altogether.
    normals.normals = {{0, 0, 1}};
    EXPECT_THROW(Geometry::make(normals), std::invalid_argument);
    normals.normals.clear();
    EXPECT_NO_THROW(Geometry::make(normals));
    // Changes one coordinate of a mesh that was just accepted, so the refusal can come from
    // nothing but the NaN.
    normals.positions[1].x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(Geometry::make(normals), std::invalid_argument);
}

TEST(Geometry, ElementsUseMaterialsCyclically)
{
    auto box = Primitives::box(1, 1, 1);
    auto first = Material::make();
    auto second = Material::make();
    box->materials = {first, second};
    // The element number is taken modulo the number of materials: 2 mod 2 is 0, the first, and 5
    // mod 2 is 1, the second.
    EXPECT_EQ(box->materialForElement(2), first);
    EXPECT_EQ(box->materialForElement(5), second);
    box->materials.clear();
    // With no materials there is nothing to take the modulo by, so the answer is null and callers
    // must be ready for it.
    EXPECT_EQ(box->materialForElement(0), nullptr);
    box->parameters["clipElevation"] = 1400;
    EXPECT_EQ(box->parameter("clipElevation"), 1400);
    EXPECT_FALSE(box->parameter("other"));
}
