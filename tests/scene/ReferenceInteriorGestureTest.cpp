#include "SyntheticPointer.h"

#include "scene/CameraModule.h"
#include "scene/PelmoxSceneCoordinator.h"
#include "scene/Spatial.h"
#include "scene/ThirdPersonCamera.h"

#include "../platform/scene/SceneTesting.h"
#include "../platform/scene/render/ReferenceScene.h"

#include "platform/scene/render/SceneView.h"

#include "tests/support/QtWait.h"

#include <QApplication>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// The renderer's reference interior in a view made for a hub whose only module is the real camera
// module, on a manual scene clock; input arrives as synthetic pointer events on the view.
class ReferenceInteriorGestureTest : public SceneClockTest {
protected:
    void SetUp() override
    {
        SceneClockTest::SetUp();
        Spatial::Modules modules;
        auto module = std::make_unique<CameraModule>();
        camera = module.get();
        modules.camera = std::move(module);
        spatial = std::make_unique<Spatial>(std::move(modules));
        view.reset(PelmoxSceneCoordinator::makeView(*spatial));
        view->resize(640, 400);
        QCoreApplication::processEvents(); // modules set up
        ASSERT_EQ(camera->view(), view.get());

        const ReferenceScene reference = ReferenceScene::make();
        const std::shared_ptr<scene::Scene> &shown = view->scene();
        shown->background.contents = reference.scene->background.contents;
        shown->lightingEnvironment.contents = reference.scene->lightingEnvironment.contents;
        shown->lightingEnvironment.intensity = reference.scene->lightingEnvironment.intensity;
        for (const scene::Node::Ptr &node : std::vector(reference.scene->rootNode()->children()))
            if (node != reference.camera)
                shown->rootNode()->addChild(node);
        view->show();
        ASSERT_TRUE(waitFor([this] { return view->frameCount() > 0; }));
    }

    void switchTo(PelmoxCameraType type, std::optional<glm::vec3> location = std::nullopt,
                  std::optional<glm::vec4> orientation = std::nullopt)
    {
        spatial->event().send(SpatialEventBridge::SetCamera{type, location, orientation});
        QCoreApplication::processEvents();
        clock->advance(1);
    }

    // Where a world point appears in the view, in Qt's coordinates (origin top left).
    QPointF viewPointOf(const glm::vec3 &world) const
    {
        const scene::Node::Ptr &eye = view->pointOfView();
        const glm::vec4 clip = eye->camera()->projection(double(view->width()) / view->height())
                               * glm::inverse(eye->worldTransform()) * glm::vec4(world, 1);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {(ndc.x * 0.5 + 0.5) * view->width(), (0.5 - ndc.y * 0.5) * view->height()};
    }

    CameraModule *camera = nullptr;
    std::unique_ptr<Spatial> spatial;
    std::unique_ptr<scene::render::SceneView> view;
};

TEST_F(ReferenceInteriorGestureTest, AClickOnTheFloorStandsTheVisitorEyeHeightAboveThePointUnderThePixel)
{
    // In the front half of the room, facing the window, looking 45 degrees down.
    const glm::quat lookingDown = glm::angleAxis(glm::radians(-45.0f), glm::vec3(1, 0, 0));
    switchTo(PelmoxCameraType::firstPerson, glm::vec3(0, 1.585f, 2.3f),
             glm::vec4(lookingDown.x, lookingDown.y, lookingDown.z, lookingDown.w));
    const auto walker = camera->rig(PelmoxCameraType::firstPerson);
    ASSERT_EQ(view->pointOfView(), walker);

    const glm::vec3 floorPoint{0.7f, 0, 1.0f}; // bare planks, clear of the rug and the chairs
    const QPointF pixel = viewPointOf(floorPoint);
    ASSERT_TRUE(QRectF(view->rect()).contains(pixel));
    const auto hits = view->hitTest({pixel.x(), view->height() - pixel.y()});
    ASSERT_FALSE(hits.empty());
    ASSERT_EQ(hits.front().node->name(), "floor");

    SyntheticPointer{view.get()}.click(pixel);
    clock->advance(1);
    EXPECT_TRUE(near3(walker->presentedPosition(), floorPoint + glm::vec3(0, 1.585f, 0), 1e-3f));
}

TEST_F(ReferenceInteriorGestureTest, TheOrbitTurnsTheWayThePointerMoves)
{
    switchTo(PelmoxCameraType::thirdPerson);
    const auto orbit = std::dynamic_pointer_cast<ThirdPersonCamera>(camera->rig(PelmoxCameraType::thirdPerson));
    ASSERT_TRUE(orbit);
    ASSERT_EQ(view->pointOfView(), orbit->cameraNode());
    const SyntheticPointer pointer{view.get()};
    while (orbit->z() > 2) // the wheel brings the camera into the room, 2 from the pivot
        pointer.wheel({0, -120});
    clock->advance(1);

    // A point 0.8 in front of the pivot (towards the camera before any turn), measured from wherever
    // the start of a drag puts the pivot: the camera faces the pivot, so only the turn moves it.
    const auto frontOfPivot = [&] {
        const glm::vec3 pivot(orbit->orbitNode()->worldTransform()[3]);
        return viewPointOf(pivot + glm::vec3(0, 0, 0.8f));
    };
    const QPointF centre = QRectF(view->rect()).center();
    const struct {
        const char *what;
        QPointF by;
    } drags[] = {
        {"right", {160, 0}},
        {"left", {-160, 0}},
        {"up", {0, -50}},
        {"down", {0, 50}},
    };
    for (const auto &drag : drags) {
        SCOPED_TRACE(drag.what);
        const QPointF before = frontOfPivot();
        pointer.drag(centre, centre + drag.by);
        clock->advance(1);
        const QPointF moved = frontOfPivot() - before;
        // Along the drag, and mostly so.
        const double along = QPointF::dotProduct(moved, drag.by);
        const double across = moved.x() * drag.by.y() - moved.y() * drag.by.x();
        EXPECT_GT(along, 0);
        EXPECT_GT(along, 2 * std::abs(across));
    }
}

} // namespace
