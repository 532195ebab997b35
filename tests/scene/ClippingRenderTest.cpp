#include "tests/support/RecordingModule.h"

#include "../platform/scene/render/RenderTesting.h"

#include "scene/ContextModule.h"

#include "platform/scene/Primitives.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SceneView.h"

#include "tests/support/ManualScheduler.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using E = SpatialEventBridge;

// A model "super" of two unlit white boxes on a black background, a low one (0 to 1 high) and a
// tall one (0 to 3 high), with the context module of a hub bound to a view of the same scene.
class ClippingRenderTest : public OffscreenRenderTest {
protected:
    void SetUp() override
    {
        OffscreenRenderTest::SetUp();
        auto model = scene::Node::make("super");
        scene->rootNode()->addChild(model);
        low = add(scene::Primitives::box(1, 1, 1), {-1, 0.5f, 0}, unlit({1, 1, 1, 1}));
        tall = add(scene::Primitives::box(1, 3, 1), {1, 1.5f, 0}, unlit({1, 1, 1, 1}));
        model->addChild(low);
        model->addChild(tall);
        lookAt({0, 1.5f, 8}, {0, 1.5f, 0});

        Spatial::Modules modules = recordingModules(log, scheduler);
        modules.context = std::make_unique<ContextModule>(QColor(Qt::blue), scheduler);
        spatial = std::make_unique<Spatial>(std::move(modules));
        view.setScene(scene);
        spatial->setUpModules(&view);
    }

    void send(const SpatialEventBridge &value)
    {
        spatial->event().send(value);
        QCoreApplication::processEvents();
    }

    double brightness(const glm::vec3 &world) { return luminance(pixelAt(snapshot(), world)); }
    // Meshes the last snapshot sent to the GPU.
    int meshUploads() { return renderer->renderer().statistics().meshUploads; }

    DeliveryLog log;
    ManualScheduler scheduler;
    std::unique_ptr<Spatial> spatial;
    scene::render::SceneView view;
    scene::Node::Ptr low, tall;
};

TEST_F(ClippingRenderTest, CutsTheModelAboveTheElevationAndFadesItJustBelow)
{
    const glm::vec3 tallTop{1, 2.6f, 0.5f}, tallMiddle{1, 1.2f, 0.5f}, lowMiddle{-1, 0.4f, 0.5f};
    EXPECT_GT(brightness(tallTop), 0.95);
    EXPECT_EQ(meshUploads(), 2);

    send(E::ToggleClippingPlane{}); // installed at 1400: nothing is cut
    EXPECT_GT(brightness(tallTop), 0.95);
    EXPECT_EQ(meshUploads(), 0); // the modifiers change programs, never the meshes

    send(E::SetClippingElevation{2});
    EXPECT_LT(brightness(tallTop), 0.05);
    EXPECT_GT(brightness(tallMiddle), 0.95);
    EXPECT_GT(brightness(lowMiddle), 0.95);
    // Just below the cut the model fades.
    const double edge = brightness({1, 1.95f, 0.5f});
    EXPECT_GT(edge, 0.05);
    EXPECT_LT(edge, 0.9);

    send(E::ToggleClippingPlane{}); // removed: whole again
    EXPECT_GT(brightness(tallTop), 0.95);
    EXPECT_EQ(meshUploads(), 0);
    EXPECT_GT(brightness({1, 1.95f, 0.5f}), 0.95);
}

} // namespace
