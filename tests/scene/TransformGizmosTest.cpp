#include "scene/TransformGizmos.h"
#include "tests/support/MathConstants.h"

#include "../platform/scene/SceneTesting.h"

#include "platform/scene/render/SceneView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <numbers>

namespace {

using Space = TransformGizmos::Space;
using Type = TransformGizmos::TransformType;


bool parallel(const glm::vec3 &a, const glm::vec3 &b)
{
    return std::abs(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1) < 1e-4f;
}

class TransformGizmosTest : public SceneClockTest {
protected:
    void SetUp() override
    {
        SceneClockTest::SetUp();
        view.setScene(scene);
        target->setPosition({1, 2, 3});
        target->setEulerAngles({0.3f, 0.7f, -0.2f});
        scene->rootNode()->addChild(target);
    }

    // The direction a handle points along (arrows and shafts) or turns about (rings), in the world.
    static glm::vec3 handleAxis(const scene::Node &handle, Type type)
    {
        const glm::vec3 local = type == Type::rotate ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
        return handle.worldOrientation() * local;
    }

    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    scene::Node::Ptr target = scene::Node::make("box");
    TransformGizmos gizmos;
};

TEST_F(TransformGizmosTest, HandlesPointAlongTheAxesOfTheirSpace)
{
    const glm::quat q = target->worldOrientation();
    struct Case {
        Type type;
        Space space;
        bool followsNode;
    };
    const Case cases[] = {
        {Type::translate, Space::local, true}, {Type::translate, Space::world, false},
        {Type::rotate, Space::local, true},    {Type::rotate, Space::world, false},
        {Type::scale, Space::local, true},     {Type::scale, Space::world, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << ", space " << int(c.space));
        gizmos.detach();
        gizmos.setCurrentTransformType(c.type);
        gizmos.setEditingSpace(c.space);
        gizmos.attach(&view, target);
        const scene::Node::Ptr handles[] = {gizmos.xAxis(), gizmos.yAxis(), gizmos.zAxis()};
        const glm::vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(handles[i]);
            EXPECT_EQ(handles[i]->parent(), scene->rootNode());
            EXPECT_TRUE(near3(handles[i]->worldPosition(), {1, 2, 3}));
            const glm::vec3 expected = c.followsNode ? q * axes[i] : axes[i];
            EXPECT_TRUE(parallel(handleAxis(*handles[i], c.type), expected)) << "axis " << i;
        }
    }
}

TEST_F(TransformGizmosTest, HandlesAreBuiltPerTypeAndShowThroughTheModel)
{
    const auto arrow = TransformGizmos::makeAxis(TransformGizmos::Axis::x, Type::translate);
    EXPECT_EQ(arrow->name(), "xAxis");
    EXPECT_FALSE(arrow->castsShadow());
    ASSERT_EQ(arrow->children().size(), 2u);
    const auto &material = arrow->children()[0]->geometry()->materials.front();
    EXPECT_FALSE(material->readsFromDepthBuffer);
    EXPECT_EQ(material->diffuse.color(), glm::vec4(1.0f, 0.149f, 0.0f, 1.0f));
    EXPECT_EQ(arrow->children()[1]->geometry()->materials.front(), material);
    // The arrow reaches from the origin to 1.25 along +z.
    const auto bounds = arrow->boundingBox();
    EXPECT_NEAR(bounds.min.z, 0, 1e-4);
    EXPECT_NEAR(bounds.max.z, 1.25f, 1e-4);

    const auto ring = TransformGizmos::makeAxis(TransformGizmos::Axis::y, Type::rotate);
    EXPECT_TRUE(ring->geometry());
    EXPECT_NEAR(ring->boundingBox().max.x, 1.285f, 1e-3);
    EXPECT_EQ(ring->geometry()->materials.front()->diffuse.color(), glm::vec4(0.0f, 0.977f, 0.0f, 1.0f));

    const auto shaft = TransformGizmos::makeAxis(TransformGizmos::Axis::z, Type::scale);
    EXPECT_NEAR(shaft->boundingBox().max.z, 1.075f, 1e-4);
    EXPECT_EQ(shaft->children()[0]->geometry()->materials.front()->diffuse.color(),
              glm::vec4(0.017f, 0.198f, 1.0f, 1.0f));
}

TEST_F(TransformGizmosTest, KeepsAConstantSizeOnScreen)
{
    auto eye = scene::Node::make();
    auto lens = scene::Camera::make();
    lens->fieldOfView = scene::AnimatableValue<double>(60);
    eye->setCamera(lens);
    eye->setPosition({1, 2, 13});
    scene->rootNode()->addChild(eye);
    view.setPointOfView(eye);
    gizmos.attach(&view, target);

    gizmos.updateScreenSize();
    EXPECT_TRUE(near3(gizmos.xAxis()->scale(), glm::vec3(2)));
    lens->fieldOfView = scene::AnimatableValue<double>(30);
    gizmos.setGizmoSize(3);
    gizmos.updateScreenSize();
    EXPECT_TRUE(near3(gizmos.zAxis()->scale(), glm::vec3(3)));
}

TEST_F(TransformGizmosTest, OrientingKeepsTheNodesScale)
{
    target->setScale({2, 1, 1});
    gizmos.attach(&view, target);
    gizmos.updateOrientation(Space::local);
    EXPECT_TRUE(near3(target->scale(), {2, 1, 1}));
    // The handles follow the node's turn, not its stretch.
    EXPECT_TRUE(
        parallel(handleAxis(*gizmos.xAxis(), Type::translate), target->worldOrientation() * glm::vec3(1, 0, 0)));
}

TEST_F(TransformGizmosTest, TogglingTheSpaceAnnouncesTheNewValueAfterReorienting)
{
    gizmos.attach(&view, target);
    std::vector<std::pair<Space, glm::quat>> seen;
    QObject::connect(&gizmos, &TransformGizmos::editingSpaceChanged, [&](Space space) {
        seen.push_back({space, gizmos.zAxis()->worldOrientation()});
        EXPECT_EQ(gizmos.editingSpace(), space == Space::world ? Space::local : Space::world); // not stored yet
    });
    gizmos.toggleEditingSpace();
    gizmos.toggleEditingSpace();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, Space::world);
    EXPECT_TRUE(sameRotation(seen[0].second, glm::quat(1, 0, 0, 0))); // already world-aligned when announced
    EXPECT_EQ(seen[1].first, Space::local);
    EXPECT_TRUE(sameRotation(seen[1].second, target->worldOrientation()));
    EXPECT_EQ(gizmos.editingSpace(), Space::local);
}

TEST_F(TransformGizmosTest, ChangingTheTypeAnnouncesItAndRebuildsWhileAttached)
{
    QSignalSpy types(&gizmos, &TransformGizmos::transformTypeChanged);
    gizmos.setCurrentTransformType(Type::rotate);
    ASSERT_EQ(types.count(), 1);
    EXPECT_EQ(types.at(0).at(0).value<Type>(), Type::rotate);
    EXPECT_FALSE(gizmos.xAxis());

    gizmos.attach(&view, target);
    const auto oldHandle = gizmos.xAxis();
    target->setPosition({4, 0, 0});
    gizmos.setCurrentTransformType(Type::scale);
    EXPECT_EQ(types.count(), 2);
    EXPECT_NE(gizmos.xAxis(), oldHandle);
    EXPECT_FALSE(oldHandle->parent());
    EXPECT_TRUE(near3(gizmos.xAxis()->worldPosition(), {4, 0, 0}));
    EXPECT_EQ(gizmos.node(), target);
    EXPECT_EQ(gizmos.sceneView(), &view);
    EXPECT_EQ(scene->rootNode()->children().size(), 4u);
}

TEST_F(TransformGizmosTest, AttachingToItselfOrItsHandlesChangesNothing)
{
    gizmos.attach(&view, target);
    const auto handle = gizmos.yAxis();
    for (const auto &again : {target, handle, handle->children().front()}) {
        gizmos.attach(&view, again);
        EXPECT_EQ(gizmos.node(), target);
        EXPECT_EQ(gizmos.yAxis(), handle);
    }
    gizmos.detach();
    EXPECT_FALSE(gizmos.node());
    EXPECT_FALSE(gizmos.sceneView());
    EXPECT_FALSE(handle->parent());
    EXPECT_EQ(scene->rootNode()->children().size(), 1u);
}

TEST_F(TransformGizmosTest, WithoutANodeSceneOrCameraNothingHappens)
{
    gizmos.createGizmos(&view, Type::translate); // no node
    EXPECT_FALSE(gizmos.xAxis());

    scene::render::SceneView bare;
    gizmos.attach(&bare, target); // no scene
    EXPECT_FALSE(gizmos.xAxis());
    gizmos.updateOrientation(Space::world);
    gizmos.updateScreenSize();
    gizmos.resetSelection();

    gizmos.attach(&view, scene::Node::make("other"));
    gizmos.updateScreenSize(); // no point of view
    EXPECT_TRUE(near3(gizmos.xAxis()->scale(), glm::vec3(1)));
}

} // namespace
