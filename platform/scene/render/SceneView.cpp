#include "platform/scene/render/SceneView.h"

#include "platform/scene/HitTester.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SurfaceFormat.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>

namespace scene::render {

namespace {

constexpr int frameInterval = 16; // ms
constexpr float dragSensitivity = 1.0f;

} // namespace

SceneView::SceneView(QWidget *parent) : QOpenGLWidget(parent)
{
    setFormat(surfaceFormat());
    frameTimer_.setInterval(frameInterval);
    connect(&frameTimer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    frameTimer_.start();
}

SceneView::~SceneView()
{
    releaseRenderer();
}

void SceneView::setScene(std::shared_ptr<Scene> scene)
{
    scene_ = std::move(scene);
    update();
}

void SceneView::setPointOfView(Node::Ptr node)
{
    if (node != pointOfView_) {
        if (pointOfView_)
            glide_.start(*pointOfView_, node);
        else
            glide_.stop();
    }
    pointOfView_ = std::move(node);
    cameraController_.setPointOfView(pointOfView_);
    update();
}

Node::Ptr SceneView::presentedPointOfView() const
{
    if (Node::Ptr eye = glide_.eye())
        return eye;
    return pointOfView_;
}

void SceneView::setAntialiasingMode(AntialiasingMode mode)
{
    antialiasing_ = mode;
    update();
}

void SceneView::setShowsStatistics(bool shows)
{
    showsStatistics_ = shows;
    update();
}

void SceneView::initializeGL()
{
    renderer_ = std::make_unique<Renderer>();
    connect(renderer_.get(), &Renderer::needsRedraw, this, qOverload<>(&QWidget::update));
    connect(renderer_.get(), &Renderer::textureFailed, this, &SceneView::textureFailed);
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &SceneView::releaseRenderer);
}

void SceneView::releaseRenderer()
{
    if (!renderer_)
        return;
    makeCurrent();
    renderer_.reset();
    doneCurrent();
}

void SceneView::paintGL()
{
    const QSize size = QSize(width(), height()) * devicePixelRatioF();
    if (!scene_) {
        static const Scene empty;
        renderer_->render(empty, nullptr, {size, defaultFramebufferObject(), antialiasing_});
        return;
    }
    scene_->update();
    cameraController_.update();
    if (frameCallback_)
        frameCallback_(SceneClock::time());
    renderer_->render(*scene_, presentedPointOfView(), {size, defaultFramebufferObject(), antialiasing_});
    if (glide_.isRunning())
        update();
    if (showsStatistics_)
        paintStatistics();
}

void SceneView::paintStatistics()
{
    const FrameStatistics &statistics = renderer_->statistics();
    const QString text = QStringLiteral("%1 ms  %2 draws  %3 triangles  %4 lights")
                             .arg(statistics.milliseconds, 0, 'f', 1)
                             .arg(statistics.drawCalls)
                             .arg(qulonglong(statistics.triangles))
                             .arg(statistics.lights);
    QPainter painter(this);
    const QRect box = painter.fontMetrics().boundingRect(text).adjusted(-6, -4, 6, 4);
    const QRect placed = box.translated(8 - box.left(), height() - 8 - box.bottom());
    painter.fillRect(placed, QColor(0, 0, 0, 150));
    painter.setPen(Qt::white);
    painter.drawText(placed, Qt::AlignCenter, text);
}

std::vector<HitTestResult> SceneView::hitTest(const QPointF &point, const HitTestOptions &options) const
{
    if (!scene_ || !pointOfView_)
        return {};
    return HitTester::viewPoint(scene_->rootNode(), *pointOfView_, glm::vec2(width(), height()),
                                glm::vec2(point.x(), point.y()), options);
}

glm::vec2 SceneView::viewPoint(const QPointF &position) const
{
    return {float(position.x()), float(height() - position.y())};
}

void SceneView::mousePressEvent(QMouseEvent *event)
{
    if (!allowsCameraControl_ || event->button() != Qt::LeftButton)
        return QOpenGLWidget::mousePressEvent(event);
    dragging_ = true;
    lastDragPoint_ = viewPoint(event->position());
    dragVelocity_ = glm::vec2(0);
    dragTimer_.start();
    cameraController_.beginInteraction(lastDragPoint_, glm::vec2(width(), height()));
}

void SceneView::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_)
        return QOpenGLWidget::mouseMoveEvent(event);
    const glm::vec2 point = viewPoint(event->position());
    const double seconds = std::max(double(dragTimer_.restart()) / 1000.0, 1e-3);
    dragVelocity_ = (point - lastDragPoint_) / float(seconds);
    lastDragPoint_ = point;
    cameraController_.continueInteraction(point, glm::vec2(width(), height()), dragSensitivity);
    update();
}

void SceneView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_)
        return QOpenGLWidget::mouseReleaseEvent(event);
    dragging_ = false;
    cameraController_.endInteraction(viewPoint(event->position()), glm::vec2(width(), height()), dragVelocity_);
}

} // namespace scene::render
