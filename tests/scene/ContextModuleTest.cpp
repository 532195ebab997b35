#include "tests/support/RecordingModule.h"

#include "scene/ContextModule.h"

#include "../platform/scene/SceneTesting.h"

#include "platform/scene/Geometry.h"
#include "platform/scene/Material.h"
#include "platform/scene/Primitives.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/ManualScheduler.h"
#include "tests/support/QtWait.h"
#include "tests/support/StdoutCapture.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using E = SpatialEventBridge;

// The real context module in a hub of recording stand-ins, on a view whose scene holds a model
// "super" (with a geometry) with two children, one with and one without a geometry, and a
// grandchild with one. Scene time and the main queue's delays are both stepped by hand.
class ContextModuleTest : public SceneClockTest {
protected:
    void SetUp() override
    {
        SceneClockTest::SetUp();
        Spatial::Modules modules = recordingModules(log, scheduler);
        auto module = std::make_unique<ContextModule>(QColor(Qt::blue), scheduler);
        context = module.get();
        modules.context = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));

        model = withBox("super", {2, 0.3f, 5});
        shell = withBox("shell", {0, 0, 0});
        empty = scene::Node::make("group");
        nested = withBox("nested", {0, 0, 0});
        model->addChild(shell);
        model->addChild(empty);
        empty->addChild(nested);
        scene->rootNode()->addChild(model);
        view.setScene(scene);
    }

    static scene::Node::Ptr withBox(const char *name, const glm::vec3 &at)
    {
        auto node = scene::Node::make(name);
        node->setGeometry(scene::Primitives::box(1, 1, 1));
        node->setPosition(at);
        return node;
    }

    void setUpModules()
    {
        spatial->setUpModules(&view);
        QCoreApplication::processEvents();
    }

    void send(const SpatialEventBridge &value)
    {
        spatial->event().send(value);
        QCoreApplication::processEvents();
    }

    void step(std::chrono::milliseconds by)
    {
        clock->advance(std::chrono::duration<double>(by).count());
        scene->update();
        scheduler.advance(by);
        QCoreApplication::processEvents();
    }

    scene::Node::Ptr groundPlane() const { return scene->rootNode()->childNode("groundPlane"); }

    DeliveryLog log;
    ManualScheduler scheduler;
    ContextModule *context = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::shared_ptr<scene::Scene> scene = std::make_shared<scene::Scene>();
    scene::render::SceneView view;
    scene::Node::Ptr model, shell, empty, nested;
};

TEST_F(ContextModuleTest, SetUpAddsTheBoundsNodeOnceAndLogsWhatItReceives)
{
    setUpModules();
    setUpModules();
    const scene::Node::Ptr bounds = scene->rootNode()->childNode("boundsNode", false);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds, context->boundsNode());
    EXPECT_FLOAT_EQ(bounds->opacity(), 0.5f);
    EXPECT_FALSE(bounds->castsShadow());
    int count = 0;
    for (const auto &child : scene->rootNode()->children())
        count += child->name() == "boundsNode";
    EXPECT_EQ(count, 1);

    StdoutCapture output;
    send(E::BeginLoading{});
    EXPECT_EQ(output.text(), ("Received event " + E(E::BeginLoading{}).description() + "\n").toStdString());
}

TEST_F(ContextModuleTest, LoadingFollowsTheLastLoadingCommand)
{
    setUpModules();
    struct Step {
        SpatialEventBridge command;
        bool loading;
    };
    const Step steps[] = {
        {E::AddModel{}, true},    {E::AddedModel{}, false},  {E::BeginLoading{}, true},
        {E::EndLoading{}, false}, {E::BeginLoading{}, true}, {E::AddedModel{}, false},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.command.description().toStdString());
        send(s.command);
        EXPECT_EQ(spatial->loading(), s.loading);
    }

    // From another thread the flag changes on the main thread.
    std::thread sender([&] { spatial->event().send(E::BeginLoading{}); });
    sender.join();
    EXPECT_FALSE(spatial->loading());
    ASSERT_TRUE(waitFor([&] { return spatial->loading(); }));
}

TEST_F(ContextModuleTest, GroundPlaneMovesTheModelAndLivesFourSeconds)
{
    setUpModules();
    spatial->setBoundingBox(Spatial::BoundingBox{{-2, 0, -1}, {3, 2, 1.5f}});
    send(E::SetGroundPlane{-0.5});

    const scene::Node::Ptr plane = groundPlane();
    ASSERT_TRUE(plane);
    EXPECT_FLOAT_EQ(plane->opacity(), 0.68f);
    EXPECT_EQ(std::get<glm::vec4>(plane->geometry()->materials.at(0)->diffuse.contents), glm::vec4(0, 0, 1, 1));
    // Width from the X extent, height from the Z extent; lying flat it covers x by z.
    const auto &bounds = plane->geometry()->boundingBox();
    EXPECT_NEAR(bounds.max.x - bounds.min.x, 5 * 1.2, 1e-5);
    EXPECT_NEAR(bounds.max.y - bounds.min.y, 2.5 * 1.2, 1e-5);
    EXPECT_TRUE(near3(plane->worldTransform() * glm::vec4(0, 1, 0, 0), {0, 0, -1}));

    step(100ms);
    EXPECT_TRUE(near3(model->position(), {0, -0.5f, 0}));
    step(3800ms);
    EXPECT_TRUE(groundPlane());
    step(100ms);
    EXPECT_FALSE(groundPlane());
}

TEST_F(ContextModuleTest, ALaterPlaneOutlivesTheRemovalsScheduledBeforeIt)
{
    setUpModules();
    send(E::SetGroundPlane{0});
    const scene::Node::Ptr first = groundPlane();
    ASSERT_TRUE(first);
    EXPECT_NEAR(first->geometry()->boundingBox().max.x - first->geometry()->boundingBox().min.x, 1.2, 1e-5);

    step(2000ms);
    send(E::SetGroundPlane{0.2}); // only moves the model
    EXPECT_EQ(groundPlane(), first);
    step(2000ms);
    EXPECT_FALSE(groundPlane()); // four seconds after the first update

    step(1000ms);
    send(E::SetGroundPlane{0.4}); // a new plane
    const scene::Node::Ptr second = groundPlane();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    step(1000ms); // the second update's removal comes due
    EXPECT_EQ(groundPlane(), second);
    step(3000ms);
    EXPECT_FALSE(groundPlane());
}

TEST_F(ContextModuleTest, ClippingPlaneTogglesOnTheModelAndItsDirectChildren)
{
    setUpModules();
    send(E::SetClippingElevation{3});
    for (const auto &node : {model, shell})
        EXPECT_EQ(node->geometry()->parameter("clipElevation"), 3.0f) << node->name();

    send(E::ToggleClippingPlane{});
    EXPECT_TRUE(context->clippingPlaneInstalled());
    for (const auto &node : {model, shell}) {
        SCOPED_TRACE(node->name());
        EXPECT_EQ(node->geometry()->parameter("clipElevation"), 1400.0f);
        EXPECT_EQ(node->geometry()->shaderModifiers.size(), 2u);
    }
    EXPECT_TRUE(nested->geometry()->shaderModifiers.empty());

    send(E::SetClippingElevation{1.5f});
    EXPECT_EQ(model->geometry()->parameter("clipElevation"), 1.5f);

    send(E::ToggleClippingPlane{});
    EXPECT_FALSE(context->clippingPlaneInstalled());
    for (const auto &node : {model, shell})
        EXPECT_TRUE(node->geometry()->shaderModifiers.empty()) << node->name();
}

TEST_F(ContextModuleTest, StatisticsFlipOnlyOnceSetUp)
{
    send(E::ShowStatistics{});
    EXPECT_FALSE(context->showsStatistics());
    EXPECT_FALSE(view.showsStatistics());

    setUpModules();
    send(E::ShowStatistics{});
    EXPECT_TRUE(context->showsStatistics());
    EXPECT_TRUE(view.showsStatistics());
    send(E::ShowStatistics{});
    EXPECT_FALSE(view.showsStatistics());
}

} // namespace
