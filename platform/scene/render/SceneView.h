#pragma once

#include "platform/scene/CameraController.h"
#include "platform/scene/HitTestResult.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/render/AntialiasingMode.h"
#include "platform/scene/render/PointOfViewGlide.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>

#include <functional>
#include <memory>

namespace scene::render {

class Renderer;

// The widget that shows a scene: it steps the scene's time and draws a frame about 60 times a
// second, through the point of view's camera. With camera control allowed, pointer drags turn the
// point of view through the default camera controller.
class SceneView : public QOpenGLWidget {
    Q_OBJECT

public:
    explicit SceneView(QWidget *parent = nullptr);
    ~SceneView() override;

    const std::shared_ptr<Scene> &scene() const { return scene_; }
    void setScene(std::shared_ptr<Scene> scene);

    const Node::Ptr &pointOfView() const { return pointOfView_; }
    // Inside a transaction with a duration the view glides from the eye it shows to the new point
    // of view with the transaction's timing; otherwise it switches at once.
    void setPointOfView(Node::Ptr node);
    // The eye the view draws from now: the point of view, or one between the old and the new while
    // a switch glides.
    Node::Ptr presentedPointOfView() const;

    AntialiasingMode antialiasingMode() const { return antialiasing_; }
    void setAntialiasingMode(AntialiasingMode mode);

    bool allowsCameraControl() const { return allowsCameraControl_; }
    void setAllowsCameraControl(bool allows) { allowsCameraControl_ = allows; }
    CameraController &defaultCameraController() { return cameraController_; }

    bool showsStatistics() const { return showsStatistics_; }
    void setShowsStatistics(bool shows);

    // Called before each frame is drawn with the scene time it shows.
    void setFrameCallback(std::function<void(double sceneTime)> callback) { frameCallback_ = std::move(callback); }

    // The current frame as drawn.
    QImage snapshot() { return grabFramebuffer(); }

    // Hits under a widget point (origin at the bottom left, in device-independent pixels), nearest first.
    std::vector<HitTestResult> hitTest(const QPointF &point, const HitTestOptions &options = {}) const;

Q_SIGNALS:
    void textureFailed(const QString &path, const QString &message);

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    glm::vec2 viewPoint(const QPointF &position) const;
    void releaseRenderer();
    void paintStatistics();

    std::shared_ptr<Scene> scene_;
    Node::Ptr pointOfView_;
    PointOfViewGlide glide_;
    AntialiasingMode antialiasing_ = AntialiasingMode::multisampling4X;
    bool allowsCameraControl_ = false;
    bool showsStatistics_ = false;
    CameraController cameraController_;
    std::function<void(double)> frameCallback_;
    std::unique_ptr<Renderer> renderer_;
    QTimer frameTimer_;
    QElapsedTimer dragTimer_;
    glm::vec2 lastDragPoint_{0};
    glm::vec2 dragVelocity_{0};
    bool dragging_ = false;
};

} // namespace scene::render
