/*
 * Builds a scene view, ties it to the hub and passes its gestures on. makeView creates the view
 * with its scene, backdrop and coordinator; the coordinator's constructor adds the gesture layer
 * and queues the remaining set-up for a later turn of the event loop. After that, control enters
 * through the gesture layer, which asks gestureMayBegin and then calls a handler, and the handler
 * forwards to whichever rig is current at that moment.
 */
#include "scene/PelmoxSceneCoordinator.h"

#include "scene/PelmoxCamera.h"
#include "scene/SceneBackdrop.h"
#include "scene/SceneCameras.h"
#include "scene/SceneGestureLayer.h"
#include "scene/Spatial.h"

#include "platform/scene/render/SceneView.h"

#include "records/Showcase.h"
#include "resources/samples/GeneratedResources.h"
#include "resources/samples/SampleRecord.h"
#include "ui-kit/PreviewMode.h"

#include "platform/runtime/ConsoleLog.h"

scene::render::SceneView *PelmoxSceneCoordinator::makeView(Spatial &spatial, QWidget *parent, PreviewScene previewScene)
{
    auto *view = new scene::render::SceneView(parent);
    view->setScene(std::make_shared<scene::Scene>());
    // Neither pointer is kept, because both objects take the view as their QObject parent and are
    // deleted with it.
    new SceneBackdrop(*view);
    new PelmoxSceneCoordinator(view, spatial, previewScene);
    return view;
}

PelmoxSceneCoordinator::PelmoxSceneCoordinator(scene::render::SceneView *view, Spatial &spatial,
                                               PreviewScene previewScene)
    : QObject(view), view_(view), spatial_(&spatial), previewScene_(previewScene)
{
    new SceneGestureLayer(view, *this, this);
    setup();
}

PelmoxSceneCoordinator::~PelmoxSceneCoordinator()
{
    consoleLine(QStringLiteral("Deinit coordinator"));
}

void PelmoxSceneCoordinator::setup()
{
    // With this as the context object, Qt discards the queued call if the coordinator is destroyed
    // first, so the lambda cannot run on a dead object.
    QMetaObject::invokeMethod(
        this,
        [this] {
            configureView();
            // The tour before the modules, which start fetching its sky as they are set up, and the
            // modules before the model, whose module prepares the view for it while reading it.
            loadPreviewTour();
            // Both weak pointers are tested again here because the view or the hub may have gone
            // since the call was queued.
            if (view_ && spatial_)
                spatial_->setUpModules(view_);
            loadPreviewModel();
        },
        Qt::QueuedConnection);
}

void PelmoxSceneCoordinator::configureView()
{
    if (!view_)
        return;
    view_->setAllowsCameraControl(false);
    scene::CameraController &controller = view_->defaultCameraController();
    controller.interactionMode = scene::CameraController::InteractionMode::fly;
    controller.inertiaEnabled = true;
    if (const std::shared_ptr<scene::Scene> &scene = view_->scene()) {
        scene->wantsScreenSpaceReflection = false;
        scene->lightingEnvironment.intensity.set(1.0f);
    }
}

void PelmoxSceneCoordinator::loadPreviewModel()
{
    if (!isPreviewMode() || previewScene_ != PreviewScene::sample || !spatial_)
        return;
    if (ModelHandOff *model = spatial_->model())
        model->loadModelDirectory(generatedResource(QStringLiteral("samples/loft")), {});
}

void PelmoxSceneCoordinator::loadPreviewTour()
{
    if (!isPreviewMode() || previewScene_ != PreviewScene::sample || !spatial_)
        return;
    const std::optional<Showcase::Global> showcase = sampleRecord<Showcase::Global>(QStringLiteral("ShowcaseResponse"));
    // An unreadable sample only leaves the tour unset; the module set-up that follows still runs.
    if (!showcase) {
        consoleLine(QStringLiteral("The sample showcase could not be read: no preview tour"));
        return;
    }
    spatial_->setTour(showcase->tour);
}

// Looked up for each event and not cached, so a change of rig takes effect at once, even in the
// middle of a drag. The result is null when the view, the hub, its camera module or the rig is
// absent.
std::shared_ptr<PelmoxCamera> PelmoxSceneCoordinator::currentRig() const
{
    if (!view_ || !spatial_)
        return nullptr;
    SceneCameras *camera = spatial_->camera();
    return camera ? camera->currentCamera() : nullptr;
}

bool PelmoxSceneCoordinator::gestureMayBegin(Kind kind)
{
    // Roll is cleared before the decision, so a refused gesture levels the camera too.
    if (view_)
        view_->defaultCameraController().clearRoll();
    if (kind == Kind::click)
        return true;
    // With no rig the gesture may begin, but the handlers then find no rig either and drop it.
    const std::shared_ptr<PelmoxCamera> rig = currentRig();
    return !rig || rig->customGestures();
}

void PelmoxSceneCoordinator::tap(const ClickGesture &click)
{
    if (const auto rig = currentRig())
        rig->handleTap(click, view_);
}

void PelmoxSceneCoordinator::doubleTap(const ClickGesture &click)
{
    if (const auto rig = currentRig())
        rig->handleDoubleTap(click, view_);
}

void PelmoxSceneCoordinator::pan(const PanGesture &pan)
{
    if (const auto rig = currentRig())
        rig->handlePan(pan, view_);
}

void PelmoxSceneCoordinator::pinch(MagnificationGesture &pinch)
{
    if (const auto rig = currentRig())
        rig->handlePinch(pinch, view_);
}

// The gesture layer sends a plain wheel without asking gestureMayBegin, so scrolling reaches the
// rig whatever customGestures says.
void PelmoxSceneCoordinator::scroll(const ScrollDelta &delta)
{
    if (const auto rig = currentRig())
        rig->handleScroll(delta);
}
