#include "scene/SceneBackdrop.h"

#include "ui-kit/BlurView.h"

#include "platform/scene/render/SceneView.h"

#include <algorithm>
#include <cmath>

SceneBackdrop::SceneBackdrop(scene::render::SceneView &view) : QObject(&view), view_(&view)
{
    throttle_.setSingleShot(true);
    throttle_.setInterval(intervalMilliseconds);
    connect(&throttle_, &QTimer::timeout, this, &SceneBackdrop::capture);
    // Emitted whenever the window is composed, also without a new frame of the view.
    connect(&view, &QOpenGLWidget::frameSwapped, this, [this] {
        if (view_ && view_->frameCount() != copiedFrame_ && !throttle_.isActive())
            throttle_.start();
    });
    BlurView::setBackdropSource(view, [this] { return latest_; });
}

void SceneBackdrop::capture()
{
    if (!view_ || capturing_) {
        throttle_.start();
        return;
    }
    const auto side = [](int length) { return std::max(1, int(std::ceil(double(length) / BlurView::downscale))); };
    capturing_ = true;
    copiedFrame_ = view_->frameCount();
    view_->copyFrame(QSize(side(view_->width()), side(view_->height())), [this](QImage image) {
        capturing_ = false;
        if (image.isNull() || !view_)
            return;
        latest_ = std::move(image);
        // Later: a copy can arrive while the view is torn down, and with it the blur views.
        QMetaObject::invokeMethod(
            this, [this] { BlurView::backdropSourceChanged(*view_); }, Qt::QueuedConnection);
    });
}

#include "moc_SceneBackdrop.cpp"
