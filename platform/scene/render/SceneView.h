#pragma once

#include "platform/scene/CameraController.h"
#include "platform/scene/HitTestResult.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneDriver.h"
#include "platform/scene/render/AntialiasingMode.h"
#include "platform/scene/render/FrameCallbacks.h"
#include "platform/scene/render/FrameStatistics.h"
#include "platform/scene/render/MotionQuality.h"
#include "platform/scene/render/PointOfViewGlide.h"
#include "platform/scene/render/SteppedFrame.h"
#include "platform/scene/render/TextureCache.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QOpenGLFramebufferObject;

namespace scene::render {

class FrameReadback;
class Renderer;

// What a captured frame shows.
struct FrameRequest {
    QSize size;
    AntialiasingMode antialiasing = AntialiasingMode::multisampling4X;
    // Scene time to show: the scene's actions and animations are advanced to it on a clock of the
    // capture's own, and the clock installed before is put back afterwards. Unset: the time now.
    std::optional<double> sceneTime;
};

// A recording that follows the view: after a frame the view draws, the same scene at the same scene
// time through the same eye is drawn again into a target of the recording's own size, a step at a time
// between the view's next frames (Renderer::beginSteppedRepeat), and read back once the GL has done.
// Frames the view draws while one is under way are not recorded; once it is done, the frame drawn last
// is recorded, so the recording ends on what the view shows. Images reach frame on the main thread in
// the order drawn, with their rows bottom first as the GL stores them (the consumer turns them on its
// own thread).
struct FrameRecorder {
    QSize size;
    AntialiasingMode antialiasing = AntialiasingMode::multisampling4X;
    std::function<void(QImage bottomFirst, double sceneTime)> frame;
    // Called from the event loop once the recorder's token is gone and every frame drawn for it has reached
    // frame, whatever other recorders still have under way. Frames dropped with the view's GL context never
    // reach it: a recorder outliving its view learns of that from the view itself.
    std::function<void()> ended;
};

// The widget that shows a scene through the point of view's camera. It draws on demand: when what
// it shows changed (checked after each batch of events), while actions, transaction animations or
// the camera's inertia run, and when images arrive; an idle view draws nothing. Frames start at most
// once per refresh interval of the view's screen: a change sooner after the last frame is drawn when
// that interval is over, together with any others made meanwhile. Large images are uploaded, and
// the lighting maps of a new environment image made, in short slices between frames, so that no turn
// of the main thread does either whole. While the eye moves, frames keep to a budget of CPU time by
// drawing with less multisampling or fewer pixels (MotionQuality), scaled up to the view; once it has
// been still for a moment the view draws once more at full quality. The scene's time, actions and completions advance on the
// main thread whether or not the view draws (a hidden view too). With camera control allowed,
// pointer drags turn the point of view through the default camera controller.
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
    // The edges of the view that other widgets cover: the statistics keep inside the rest.
    void setStatisticsMargins(const QMargins &margins);

    // Storage for the meshes the view is about to show, made off the main thread so that the frame
    // drawing them first only fills it (Renderer::reserveMeshStorage and prepareMeshes); each also
    // announced through meshStorageWanted, for renderers drawing the view's scene elsewhere. Each starts
    // the storage of the scene's shadow map and frame targets too (prepareFirstFrame). Nothing reaches the
    // view's renderer before it has a GL context.
    void reserveMeshStorage(const MeshExtent &extent);
    void prepareMeshes(const Node::Ptr &node);
    // Starts making, off the main thread, the storage of the shadow map of the scene's sun and of the frame
    // targets at the view's size (Renderer::prepareShadowMap and prepareFrameTargets), which the next
    // frame would otherwise make; what is made already for the same shape is kept.
    void prepareFirstFrame();
    // Images of materials about to be shown, read on the pool ahead of the frame that first draws them
    // (Renderer::startReadingImages and readImagesAhead); announced through imagesReadAhead likewise.
    void readImagesAhead(const std::vector<ImageRead> &reads);
    // An image the scene is about to show (a sky decoded ahead), prepared on the pool ahead of the frame
    // that first draws it (Renderer::readImageAhead); nothing before the view has a GL context.
    void readImageAhead(const Contents &contents);

    // Registers a callback called before each frame is drawn with the scene time it shows; it stays
    // registered while the token lives.
    [[nodiscard]] FrameCallbackToken addFrameCallback(FrameCallbacks::Callback callback);
    // Records later frames for the recorder too, with the view's GL resources (meshes, textures and
    // lighting environment are shared, never sent again), while the token lives. Frames still being
    // drawn or read when the token ends are delivered all the same.
    [[nodiscard]] FrameCallbackToken addFrameRecorder(FrameRecorder recorder);
    // Whether captured or recorded frames are still being drawn or read back.
    bool hasFramesInFlight() const;
    // Whether images are still being read or uploaded, or lighting maps made, for what the view shows.
    bool hasPendingImages() const;
    // Whether the last frame drawn shows the scene as it is now: nothing changed since and no frame is due.
    bool isUpToDate() const;
    // While on, every frame takes the exposure its own picture asks for at once, rather than adapting to
    // it from the frames before (which may have shown another scene). Off by default.
    void setSettlesExposure(bool settles) { settlesExposure_ = settles; }
    // While on, the view draws no frame, also when Qt asks for one (on reparenting and resizing), for a
    // view whose picture cannot be shown yet; turned off, it draws the scene as it is. Off by default.
    void setHoldsFrames(bool holds);
    bool holdsFrames() const { return holdsFrames_; }
    // Whether something opaque lies over the view, such as a screen's loading cover: its frames are drawn all
    // the same, so that what they need is made, but nobody sees them. Off by default.
    bool isCovered() const { return covered_; }
    void setCovered(bool covered) { covered_ = covered; }
    // Frames drawn so far.
    std::uint64_t frameCount() const { return frameCount_; }
    // The shortest time between the starts of two frames: the refresh interval of the view's screen.
    std::chrono::nanoseconds frameInterval() const;
    // What the last frame drew and how long its passes took.
    const FrameStatistics &statistics() const { return statistics_; }
    // The quality of moving frames, which each moving frame's cost adjusts.
    MotionQuality &motionQuality() { return motionQuality_; }

    // What the view shows now, drawn afresh at its antialiasing mode (capped at what the driver
    // offers) in an image of its size in device pixels, without the statistics overlay. A null image
    // when the view has no GL context yet or no scene.
    QImage snapshot();
    // Draws the scene as asked into a frame of its own with the view's GL resources and hands the
    // image to done on the main thread once it is read back, without stalling (usually a frame or two
    // later). A null image when the view has no GL context yet or no scene.
    void captureFrame(const FrameRequest &request, std::function<void(QImage)> done);
    // The same, waiting for the image.
    QImage captureFrame(const FrameRequest &request);
    // The last frame drawn, scaled to size with linear filtering, handed to done on the main thread once
    // read back without stalling. Nothing is drawn for it, so it changes nothing the renderer carries from
    // frame to frame (such as the adapted exposure). A null image before the first frame.
    void copyFrame(QSize size, std::function<void(QImage)> done);

    // Hits under a widget point (origin at the bottom left, in device-independent pixels), nearest first.
    std::vector<HitTestResult> hitTest(const QPointF &point, const HitTestOptions &options = {}) const;

Q_SIGNALS:
    void textureFailed(const QString &path, const QString &message);
    // A frame was drawn for a recorder and handed to the readback: what it drew and how long its passes
    // took (milliseconds: the main thread's time in its steps and its readback).
    void frameRecorded(const scene::render::FrameStatistics &statistics);
    void meshStorageWanted(const scene::MeshExtent &extent);
    void meshesWanted(const scene::Node::Ptr &node);
    void imagesReadAhead(const std::vector<scene::render::ImageRead> &reads);

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct RecorderState;
    glm::vec2 viewPoint(const QPointF &position) const;
    void releaseRenderer();
    void paintStatistics();
    // Asks for a frame when what the view shows differs from the last frame drawn.
    void drawIfChanged();
    void requestFrame();
    // Draws now when the last frame started a frame interval ago or more, otherwise once it has.
    void scheduleFrame();
    // Draws the scene into the view's framebuffer at the step's quality.
    void renderView(const Node::Ptr &eye, QSize size, const MotionQuality::Step &step, double time);
    // Feeds the cost of the last moving frame to the motion quality; true when the eye moved since.
    bool trackMotion();
    void renderCapture(const FrameRequest &request, std::function<void(QImage)> done);
    // Starts a recorded frame of the frame just drawn, at its scene time.
    void beginRecording(const std::shared_ptr<RecorderState> &recorder, double sceneTime);
    // Queues the next step of the recorded frame under way once the GL has done the last one, or reads
    // it back once its last step is done.
    void advanceRecording();
    // Hands a recorded frame drawn to the readback.
    void finishRecording();
    // Frees the targets and the renderer's frame buffers of recordings once none is left.
    void releaseRecordingTargets();
    // The target in slot, made anew when it has another size.
    static QOpenGLFramebufferObject &offscreenTarget(std::unique_ptr<QOpenGLFramebufferObject> &slot, QSize size);
    void collectCaptures(bool wait);
    // Keeps the renderer's sliced work going while some remains.
    void continuePendingWork();
    // One slice of that work, with the view's context current.
    void advancePendingWork();

    std::shared_ptr<Scene> scene_;
    Node::Ptr pointOfView_;
    PointOfViewGlide glide_;
    AntialiasingMode antialiasing_ = AntialiasingMode::multisampling4X;
    bool allowsCameraControl_ = false;
    bool showsStatistics_ = false;
    QMargins statisticsMargins_;
    CameraController cameraController_;
    SceneDriver driver_;
    FrameCallbacks frameCallbacks_;
    FrameCallbacks recorders_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<FrameReadback> readback_;
    std::unique_ptr<QOpenGLFramebufferObject> captureTarget_;
    // A recorder while its token lives or frames drawn for it are still to reach it.
    struct RecorderState {
        FrameRecorder recorder;
        int framesInFlight = 0;
        bool tokenGone = false;
        // Calls recorder.ended from the event loop once the token is gone and no frame is in flight.
        void endIfDone();
    };
    // A frame drawn for a recorder, a step at a time.
    struct Recording {
        std::shared_ptr<RecorderState> recorder;
        double sceneTime = 0;
        std::unique_ptr<QOpenGLFramebufferObject> target;
        SteppedFramePtr frame;
        bool drawn = false; // every step queued
    };
    std::deque<Recording> recordings_; // the first is under way, the others follow in turn
    std::vector<std::unique_ptr<QOpenGLFramebufferObject>> spareRecordingTargets_;
    GLsync recordingFence_ = nullptr; // after the last step queued
    QTimer recordingTimer_;
    // The view drew a frame a recording left out: the frame drawn last is recorded once the one under way is done.
    bool recordingBehind_ = false;
    double drawnTime_ = 0; // the scene time of the last frame drawn
    std::unique_ptr<QOpenGLFramebufferObject> copyTarget_;
    FrameStatistics statistics_;
    QTimer captureTimer_;
    QTimer pendingWorkTimer_;
    QTimer frameTimer_;
    QTimer settleTimer_;
    MotionQuality motionQuality_;
    std::optional<std::uint64_t> drawnEye_;
    std::optional<std::clock_t> movingFrameStart_; // process CPU time when the last frame, a moving one, started
    QElapsedTimer lastFrameStart_;
    std::optional<std::uint64_t> drawnSignature_;
    bool framePending_ = false;
    bool settlesExposure_ = false;
    bool holdsFrames_ = false;
    bool covered_ = false;
    std::uint64_t frameCount_ = 0;
    QElapsedTimer dragTimer_;
    glm::vec2 lastDragPoint_{0};
    glm::vec2 dragVelocity_{0};
    bool dragging_ = false;
};

} // namespace scene::render
