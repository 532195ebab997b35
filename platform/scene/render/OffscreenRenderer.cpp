#include "platform/scene/render/OffscreenRenderer.h"

#include "platform/scene/SceneClock.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SurfaceFormat.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <stdexcept>

namespace scene::render {

OffscreenRenderer::OffscreenRenderer()
    : surface_(std::make_unique<QOffscreenSurface>()), context_(std::make_unique<QOpenGLContext>())
{
    const QSurfaceFormat format = surfaceFormat();
    surface_->setFormat(format);
    surface_->create();
    context_->setFormat(format);
    if (!surface_->isValid() || !context_->create() || !context_->makeCurrent(surface_.get()))
        throw std::runtime_error("No OpenGL context can be made for offscreen rendering.");
    renderer_ = std::make_unique<Renderer>();
}

OffscreenRenderer::~OffscreenRenderer()
{
    context_->makeCurrent(surface_.get());
    renderer_.reset();
    context_->doneCurrent();
}

QImage OffscreenRenderer::snapshot(double time, QSize size, AntialiasingMode antialiasing)
{
    if (!scene || size.isEmpty())
        return {};
    context_->makeCurrent(surface_.get());

    const std::shared_ptr<SceneClock> previous = SceneClock::installed();
    clock_->set(time);
    SceneClock::install(clock_);
    scene->update();

    QOpenGLFramebufferObject target(size, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D, GL_RGBA8);
    const Renderer::Target frame{size, target.handle(), antialiasing};
    renderer_->render(*scene, pointOfView, frame, time);
    if (renderer_->hasPendingTextures()) {
        renderer_->finishPendingTextures();
        renderer_->render(*scene, pointOfView, frame, time);
    }
    SceneClock::install(previous);
    QImage image = target.toImage();
    image.convertTo(QImage::Format_RGB32);
    return image;
}

} // namespace scene::render
