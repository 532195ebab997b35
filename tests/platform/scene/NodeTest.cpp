/*
 * Checks the scene graph from single nodes up to merged geometry: tree edits, local and world
 * transforms, look-at constraints, bounding boxes and flattening. The tests build small trees,
 * change them through the node's setters and compare what the getters derive with values that can
 * be worked out by hand. Flattening is also checked from outside, by sending the same segments
 * through a subtree and its clone. Several expectations rest on one convention: a node scales
 * first, then rotates, then moves, and its parent's transform follows.
 */
#include "SceneTesting.h"
#include "tests/support/MathConstants.h"

#include "platform/scene/GeometryMerger.h"
#include "platform/scene/HitTester.h"
#include "platform/scene/LookAtConstraint.h"
#include "platform/scene/Node.h"
#include "platform/scene/PackedDirections.h"
#include "platform/scene/Primitives.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtx/euler_angles.hpp>

using namespace scene;

namespace {

// Without a parent the node stands alone, as a root does; with one it is attached as the last
// child, so the order of calls sets the order of siblings.
Node::Ptr named(const std::string &name, const Node::Ptr &parent = nullptr)
{
    auto node = Node::make(name);
    if (parent)
        parent->addChild(node);
    return node;
}

} // namespace

TEST(NodeTree, AddMoveRemoveAndFind)
{
    auto root = named("root");
    auto a = named("a", root);
    auto b = named("b", root);
    auto deep = named("target", a);
    auto shallowLater = named("target", b);

    EXPECT_EQ(root->childNode("target"), deep) << "depth first, first match";
    // Passing false limits the search to direct children, and both "target" nodes are one level
    // further down.
    EXPECT_EQ(root->childNode("target", false), nullptr);
    EXPECT_EQ(root->childNode("b", false), b);

    std::vector<std::string> order;
    for (const auto &n : root->descendants())
        order.push_back(n->name());
    // A node comes before its own children, and its whole subtree comes before its next sibling.
    EXPECT_EQ(order, (std::vector<std::string>{"a", "target", "b", "target"}));

    b->addChild(deep); // moves
    EXPECT_TRUE(a->children().empty());
    EXPECT_EQ(deep->parent(), b);
    b->addChild(deep); // already a child: stays once
    // The two are the "target" b had from the start and the one just moved in; adding the latter
    // again must not list it twice.
    EXPECT_EQ(b->children().size(), 2u);

    // By now deep is below b, which is below root, so this would close a loop and walks down the
    // tree would not end. A node as its own child is the shortest such loop.
    EXPECT_THROW(deep->addChild(root), std::invalid_argument);
    EXPECT_THROW(a->addChild(a), std::invalid_argument);

    deep->removeFromParent();
    EXPECT_EQ(deep->parent(), nullptr);
    EXPECT_EQ(b->children().size(), 1u);
}

TEST(NodeTree, TeardownDetachesEveryNodeAndDropsGeometry)
{
    auto root = named("root");
    auto top = named("top", root);
    auto middle = named("middle", top);
    auto leaf = named("leaf", middle);
    for (const auto &n : {top, middle, leaf})
        n->setGeometry(Primitives::box(1, 1, 1));

    // The local pointers keep the nodes alive through the teardown, so each one can be inspected
    // afterwards. The call starts at top, which must also vanish from its parent's children.
    top->teardownRecursively();

    EXPECT_TRUE(root->children().empty());
    for (const auto &n : {top, middle, leaf}) {
        EXPECT_EQ(n->parent(), nullptr) << n->name();
        EXPECT_EQ(n->geometry(), nullptr) << n->name();
        EXPECT_TRUE(n->children().empty()) << n->name();
    }
}

TEST(NodeTree, AttributesAndFlags)
{
    auto parent = Node::make();
    parent->setOpacity(0.5f);
    auto node = Node::make();
    parent->addChild(node);
    node->setOpacity(0.5f);
    // Opacities multiply down the tree: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(node->presentedWorldOpacity(), 0.25f) << "opacity is inherited";
    EXPECT_FALSE(node->attribute("nodeType"));
    node->setAttribute("nodeType", "camera");
    EXPECT_EQ(node->attribute("nodeType"), "camera");
    // From here on these are the defaults of an untouched node. The mask of 1 decides which
    // category queries find a node that never set one.
    EXPECT_EQ(node->categoryBitMask(), 1u);
    EXPECT_TRUE(node->castsShadow());
    EXPECT_FALSE(node->isHidden());
}

// A sun pivot turned to euler (-altitude, pi - azimuth, 0) with its light 1000 along +z.
struct SunCase {
    // The angle above the horizontal plane: it alone sets the light's height, 1000 *
    // sin(altitude).
    float altitudeDegrees;
    // Measured from -z towards +x: 0 puts the light over -z and 90 over +x.
    float azimuthDegrees;
};

class SunPlacement : public ::testing::TestWithParam<SunCase> {};

TEST_P(SunPlacement, EulerOrderIsYawThenPitchThenRoll)
{
    const float a = glm::radians(GetParam().altitudeDegrees);
    const float azimuth = glm::radians(GetParam().azimuthDegrees);
    auto sun = Node::make("sun");
    auto light = named("light", sun);
    light->setPosition({0, 0, 1000});
    // Pitch acts first and lifts +z to (0, sin a, cos a); yaw then swings that around y. For
    // altitude 45 and azimuth 90 the light lands at about (707, 707, 0). With yaw applied before
    // pitch, other azimuths would come out at the wrong height.
    sun->setEulerAngles({-a, pi - azimuth, 0});

    const glm::vec3 expected = 1000.0f
                               * glm::vec3(std::cos(a) * std::sin(azimuth), std::sin(a),
                                           -std::cos(a) * std::cos(azimuth));
    EXPECT_TRUE(near3(light->worldPosition(), expected, 0.05f));
    // The remainder folds the yaw into -pi to pi, the range expected back from eulerAngles().
    // Azimuth 315 gives 180 - 315 = -135 degrees.
    EXPECT_TRUE(near3(sun->eulerAngles(), glm::vec3(-a, std::remainder(pi - azimuth, 2 * pi), 0), 1e-4f));
}

// The altitudes stay below 90 degrees. With the pitch straight up, yaw and roll turn about the
// same axis and could not be read back separately.
INSTANTIATE_TEST_SUITE_P(Angles, SunPlacement,
                         ::testing::Values(SunCase{20, 315}, SunCase{0, 10}, SunCase{45, 90},
                                           SunCase{61.9562f, 179.0926f}, SunCase{10, 200}, SunCase{80, 30}));

TEST(NodeTransform, EulerAnglesComposeAsRyRxRz)
{
    auto node = Node::make();
    // Three different angles, none of them zero, so that composing them in another order gives
    // another matrix.
    const glm::vec3 angles{0.3f, -1.1f, 0.7f};
    node->setEulerAngles(angles);
    const glm::mat4 expected = glm::eulerAngleY(angles.y) * glm::eulerAngleX(angles.x) * glm::eulerAngleZ(angles.z);
    const glm::vec3 probe{1, 2, 3};
    EXPECT_TRUE(near3(glm::mat3(node->transform()) * probe, glm::mat3(expected) * probe));
    EXPECT_TRUE(near3(node->eulerAngles(), angles));

    // Normalised, w and x are both about 0.707, the cosine and sine of 45 degrees. A quaternion
    // holds half the angle, so this is 90 degrees about x.
    node->setOrientation(glm::quat(2, 2, 0, 0)); // w, x, y, z: normalised
    EXPECT_TRUE(sameRotation(node->orientation(), glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0))));
    node->setOrientation(glm::quat(0, 0, 0, 0)); // no rotation rather than NaN
    EXPECT_TRUE(sameRotation(node->orientation(), glm::quat(1, 0, 0, 0)));
}

TEST(NodeTransform, WorldTransformsComposeThroughParents)
{
    auto root = Node::make();
    auto parent = named("parent", root);
    parent->setPosition({10, 0, 0});
    parent->setEulerAngles({0, pi / 2, 0});
    parent->setScale(2);
    auto child = named("child", parent);
    child->setPosition({0, 0, 1});

    // Parent turns +z into +x and doubles lengths.
    EXPECT_TRUE(near3(child->worldPosition(), {12, 0, 0}));
    // The child has no rotation of its own, so it takes over its parent's; the parent's scale must
    // not leak into the result.
    EXPECT_TRUE(sameRotation(child->worldOrientation(), parent->orientation()));

    child->setWorldPosition({10, 4, -6});
    EXPECT_TRUE(near3(child->worldPosition(), {10, 4, -6}));
    // The parent's transform undone step by step: minus its position leaves (0, 4, -6), turning
    // back gives (6, 4, 0), and halving gives (3, 2, 0).
    EXPECT_TRUE(near3(child->position(), {3, 2, 0}));

    const glm::quat wanted = glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 1, 0)));
    // The parent is still turned by 90 degrees, so the node has to store a local rotation that
    // makes up for it.
    child->setWorldOrientation(wanted);
    EXPECT_TRUE(sameRotation(child->worldOrientation(), wanted));
}

TEST(NodeTransform, LookAtConstraintAimsItsFrontAtTheTarget)
{
    auto root = Node::make();
    auto target = named("target", root);
    auto viewer = named("viewer", root);
    // The cases are straight ahead, oblique, sideways and almost straight down. The last has an
    // offset of (0, -10, 0.001), nearly parallel to the up direction, where a look-at rotation is
    // hardest to keep stable.
    const struct {
        glm::vec3 viewer, target;
    } cases[] = {
        {{0, 0, 10}, {0, 0, 0}}, {{5, 1, -3}, {-2, 4, 7}}, {{0, 0, 0}, {3, 0, 0}}, {{1, 2, 3}, {1, -8, 3.001f}}};
    // -z by default; +z for a front face that should face the target (text, cards).
    for (const glm::vec3 front : {glm::vec3(0, 0, -1), glm::vec3(0, 0, 1)}) {
        viewer->setConstraints({front.z < 0 ? std::make_shared<LookAtConstraint>(target)
                                            : std::make_shared<LookAtConstraint>(target, front)});
        for (const auto &c : cases) {
            viewer->setPosition(c.viewer);
            target->setPosition(c.target);
            // Read anew after both nodes have moved: the constraint has to follow the current
            // positions, not those at the time it was set.
            const glm::mat4 world = viewer->presentationWorldTransform();
            const glm::vec3 forward = glm::normalize(glm::mat3(world) * front);
            EXPECT_TRUE(near3(forward, glm::normalize(c.target - c.viewer), 1e-3f));
            // Aiming may turn the node but must not move it.
            EXPECT_TRUE(near3(glm::vec3(world[3]), c.viewer));
            // Looking nearly straight up or down leaves little height in the node's up direction,
            // so the upright check is left out for steep views.
            if (std::abs(glm::normalize(c.target - c.viewer).y) < 0.9f) {
                EXPECT_GT((glm::mat3(world) * glm::vec3(0, 1, 0)).y, 0) << "stays upright";
            }
        }
    }
}

TEST(NodeBounds, BoundingBoxInOwnCoordinates)
{
    auto empty = Node::make();
    // A subtree with no geometry gives a box of zero size at the origin, not an inverted or
    // infinite one.
    EXPECT_TRUE(near3(empty->boundingBox().min, glm::vec3(0)));
    EXPECT_TRUE(near3(empty->boundingBox().max, glm::vec3(0)));

    auto node = Node::make();
    node->setGeometry(Primitives::box(2, 4, 6));
    node->setPosition({100, 100, 100}); // own transform is not part of the box
    EXPECT_TRUE(near3(node->boundingBox().min, {-1, -2, -3}));
    EXPECT_TRUE(near3(node->boundingBox().max, {1, 2, 3}));

    auto child = named("child", node);
    child->setGeometry(Primitives::box(1, 1, 1));
    child->setPosition({5, 0, 0});
    child->setScale(2);
    EXPECT_TRUE(near3(node->boundingBox().min, {-1, -2, -3}));
    // The child's unit cube, doubled, reaches 1 to each side of x = 5, so the box grows to 6. In y
    // and z it stays inside the parent's box.
    EXPECT_TRUE(near3(node->boundingBox().max, {6, 2, 3}));

    auto emptyGrandchild = named("group", child); // no geometry: adds nothing
    // If this counted as a point, it would pull the minimum x down to 5 - 2 * 50 = -95.
    emptyGrandchild->setPosition({-50, 0, 0});
    EXPECT_TRUE(near3(node->boundingBox().min, {-1, -2, -3}));
}

TEST(NodeFlatten, FlattenedCloneMatchesTheSubtree)
{
    auto root = Node::make();
    auto model = named("model", root);
    model->setPosition({1, 2, 3});
    model->setEulerAngles({0, 0.5f, 0});
    auto wall = named("wall", model);
    wall->setGeometry(Primitives::box(4, 3, 0.2f)); // six elements, six materials
    auto shelf = named("shelf", wall);
    shelf->setPosition({0, 1, 1});
    shelf->setEulerAngles({0.2f, 0, 0.1f});
    shelf->setScale(glm::vec3(1, -1, 1)); // mirrored: winding must be kept facing out
    auto twoMaterials = Primitives::box(1, 0.1f, 0.5f);
    // Leaves two materials for six elements, so the clone has to write out the cyclic choice as
    // one material per element.
    twoMaterials->materials.resize(2);
    shelf->setGeometry(twoMaterials);

    auto clone = model->flattenedClone();
    EXPECT_EQ(clone->name(), "model");
    // The clone keeps the model's own transform; the transforms below the model are worked into
    // the vertices.
    EXPECT_TRUE(near3(clone->position(), model->position()));
    EXPECT_TRUE(sameRotation(clone->orientation(), model->orientation()));
    EXPECT_TRUE(clone->children().empty());
    ASSERT_TRUE(clone->geometry());
    // Six elements from the wall and six from the shelf: elements are carried over one by one,
    // even where they share a material.
    EXPECT_EQ(clone->geometry()->elementCount(), 12u);
    EXPECT_EQ(clone->geometry()->materials.size(), 12u);
    EXPECT_EQ(clone->geometry()->materials[0], wall->geometry()->materials[0]);
    EXPECT_EQ(clone->geometry()->materials[8], twoMaterials->materials[0])
        << "element 2 of the shelf uses material 2 mod 2";
    EXPECT_TRUE(near3(clone->boundingBox().min, model->boundingBox().min));
    EXPECT_TRUE(near3(clone->boundingBox().max, model->boundingBox().max));

    // The clone arrives without a parent. Both roots have no transform, so hits in the two trees
    // can be compared directly in world coordinates.
    auto cloneRoot = Node::make();
    cloneRoot->addChild(clone);
    for (float x = -2; x <= 2; x += 0.5f) {
        for (float y = -1; y <= 4; y += 0.5f) {
            // The offsets of 1 and 2 are the model's position, which centres the grid of segments
            // on the model. Some of them miss it, and then both trees must report nothing.
            const glm::vec3 from{x + 1, y + 2, 20};
            const glm::vec3 to{x + 1, y + 2, -20};
            const auto original = HitTester::segment(root, from, to);
            const auto flattened = HitTester::segment(cloneRoot, from, to);
            // Stops the test on a mismatch, since the loop below reads both lists with one index.
            ASSERT_EQ(original.size(), flattened.size()) << x << ", " << y;
            for (std::size_t i = 0; i < original.size(); ++i) {
                EXPECT_TRUE(near3(original[i].worldCoordinates, flattened[i].worldCoordinates, 1e-3f));
                EXPECT_TRUE(near3(original[i].worldNormal, flattened[i].worldNormal, 1e-3f));
            }
        }
    }
}

TEST(NodeFlatten, MergedMeshesFillWhatSomeLack)
{
    MeshData bare; // no normals, texture coordinates or materials
    bare.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    bare.elements = {{0, 1, 2}};
    MeshData tangents = bare;
    tangents.tangents = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};

    GeometryMerger merger;
    merger.add(*Geometry::make(bare), glm::mat4(1));
    merger.add(*Primitives::plane(1, 1), glm::translate(glm::mat4(1), glm::vec3(5, 0, 0)));
    // The negative x scale mirrors the triangle, which reverses its winding and turns its tangent
    // round.
    merger.add(*Geometry::make(tangents), glm::scale(glm::mat4(1), glm::vec3(-2, 1, 1)));
    merger.add(*Geometry::make(bare), glm::scale(glm::mat4(1), glm::vec3(1, 0, 1))); // flat: adds nothing
    const auto merged = merger.take();
    // take() hands over the result and leaves the merger empty.
    EXPECT_TRUE(merger.isEmpty());

    const MeshData &mesh = merged->mesh();
    // Three vertices, four of the plane and three more; the flattened triangle would have made 13.
    // Vertices 3 to 6 are the plane's and 7 to 9 the mirrored triangle's.
    ASSERT_EQ(mesh.positions.size(), 10u);
    EXPECT_EQ(mesh.normals.size(), 10u);
    EXPECT_EQ(mesh.texcoords.size(), 10u);
    const auto frames = merged->surfaceFrames();
    EXPECT_EQ(frames->tangents.size(), 10u);
    // This mesh came without normals, so they are derived from the winding: (1, 0, 0) x (0, 1, 0)
    // is +z.
    EXPECT_TRUE(near3(mesh.normals[0], {0, 0, 1}));
    EXPECT_TRUE(near3(mesh.positions[4], {5.5f, 0.5f, 0}));
    // The tangent (1, 0, 0) becomes (-2, 0, 0) under the scale and has to be brought back to unit
    // length.
    EXPECT_TRUE(near3(glm::vec3(unpackDirection(frames->tangents[7])), {-1, 0, 0}));
    EXPECT_EQ(merged->elementCount(), 3u);
    // Each element keeps the box of its own triangles.
    EXPECT_TRUE(near3(merged->elementBoxes()[1].min, {4.5f, -0.5f, 0}));
    EXPECT_TRUE(near3(merged->elementBoxes()[1].max, {5.5f, 0.5f, 0}));
    EXPECT_TRUE(near3(merged->elementBoxes()[2].min, {-2, 0, 0}));
    ASSERT_EQ(merged->materials.size(), 3u);
    // The bare meshes had no materials, yet each merged element must have one that is not null.
    for (const auto &material : merged->materials)
        EXPECT_TRUE(material);

    // The mirrored triangle still faces its normal.
    const auto &mirrored = mesh.elements[2];
    const glm::vec3 face = glm::cross(mesh.positions[mirrored[1]] - mesh.positions[mirrored[0]],
                                      mesh.positions[mirrored[2]] - mesh.positions[mirrored[0]]);
    // The cross product follows the order of the indices, so it would point against the normal if
    // the mirrored triangle had kept its old winding.
    EXPECT_GT(glm::dot(face, mesh.normals[mirrored[0]]), 0);
}
