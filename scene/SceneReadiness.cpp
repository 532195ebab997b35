#include "scene/SceneReadiness.h"

#include "scene/ModelHandOff.h"
#include "scene/SceneEnvironment.h"
#include "scene/Spatial.h"

#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

SceneReadiness::SceneReadiness(scene::render::SceneView &view, Spatial &spatial)
    : QObject(&view), view_(&view), spatial_(&spatial)
{
    view.setSettlesExposure(true);
    // A frame without the model or before its sky can show nothing of the scene: none is drawn until
    // both are in (Qt's own paints of a newly shown view would otherwise hold up the turn that starts
    // reading the model, and a frame begun before the sky arrives holds up the frame that shows it).
    view.setHoldsFrames(waitsForScene());
    // Also emitted when the window is composed without a new frame of the view.
    connect(&view, &QOpenGLWidget::frameSwapped, this, &SceneReadiness::evaluate);
    // The hub announces a change before making it: it is read on the next turn.
    connect(&spatial, &Spatial::changed, this,
            [this] { QMetaObject::invokeMethod(this, &SceneReadiness::evaluate, Qt::QueuedConnection); });
    if (SceneEnvironment *environment = spatial.environment())
        skyLoading_ = environment->skyLoading().subscribe([this](bool) { evaluate(); });
}

void SceneReadiness::evaluate()
{
    if (!view_ || !spatial_)
        return;
    if (!spatial_->boundingBox())
        setReady(false);
    else if (!ready_ && showsWholeScene())
        setReady(true);
    // Once the scene is shown, frames go on while a sky chosen later arrives.
    view_->setHoldsFrames(!ready_ && waitsForScene());
}

bool SceneReadiness::waitsForScene() const
{
    const SceneEnvironment *environment = spatial_->environment();
    return !spatial_->boundingBox() || (environment && environment->loadsSky());
}

bool SceneReadiness::showsWholeScene() const
{
    if (waitsForScene())
        return false;
    const std::shared_ptr<scene::Scene> &scene = view_->scene();
    const scene::Node::Ptr model = scene ? scene->rootNode()->childNode(ModelHandOff::modelNodeName, false) : nullptr;
    return model && model->presentedOpacity() >= 1 && view_->isUpToDate() && !view_->hasPendingImages();
}

void SceneReadiness::setReady(bool ready)
{
    if (ready == ready_)
        return;
    ready_ = ready;
    view_->setSettlesExposure(!ready);
    Q_EMIT readyChanged(ready);
}

#include "moc_SceneReadiness.cpp"
