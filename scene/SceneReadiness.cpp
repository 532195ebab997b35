#include "scene/SceneReadiness.h"

#include "scene/ModelHandOff.h"
#include "scene/SceneEnvironment.h"
#include "scene/Spatial.h"

#include "platform/scene/Scene.h"
#include "platform/scene/render/SceneView.h"

SceneReadiness::SceneReadiness(scene::render::SceneView &view, Spatial &spatial)
    : QObject(&view), view_(&view), spatial_(&spatial)
{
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
    if (!spatial_->boundingBox()) {
        setState(State::waiting);
        return;
    }
    switch (state_) {
    case State::waiting:
        if (showsWholeScene()) {
            settlingAfter_ = view_->frameCount();
            setState(State::settling);
            view_->settleExposure();
        }
        break;
    case State::settling:
        if (view_->frameCount() > settlingAfter_)
            setState(State::ready);
        break;
    case State::ready:
        break;
    }
}

bool SceneReadiness::showsWholeScene() const
{
    const SceneEnvironment *environment = spatial_->environment();
    if (environment && environment->loadsSky())
        return false;
    const std::shared_ptr<scene::Scene> &scene = view_->scene();
    const scene::Node::Ptr model = scene ? scene->rootNode()->childNode(ModelHandOff::modelNodeName, false) : nullptr;
    return model && model->presentedOpacity() >= 1 && view_->isUpToDate() && !view_->hasPendingImages();
}

void SceneReadiness::setState(State state)
{
    const bool wasReady = isReady();
    state_ = state;
    if (isReady() != wasReady)
        Q_EMIT readyChanged(isReady());
}

#include "moc_SceneReadiness.cpp"
