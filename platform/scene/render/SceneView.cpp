/*
 * Shows a scene in an OpenGL widget and draws it anew when a signature of the scene and its eye
 * differs from the one last drawn. After a batch of events drawIfChanged makes the comparison,
 * scheduleFrame delays the paint to fit the screen's refresh rate, and paintGL draws and stores
 * the new signature. Captures, copies and recordings go to offscreen framebuffers through the same
 * renderer; timers poll for their pixels. The renderer and the readback live from initializeGL to
 * releaseRenderer, so entry points that can run outside that span test for them, and GL work
 * outside a paint needs makeCurrent first.
 */
#include "platform/scene/render/SceneView.h"

#include "platform/scene/HitTester.h"
#include "platform/scene/SceneClock.h"
#include "platform/scene/render/FrameReadback.h"
#include "platform/scene/render/FrameSignature.h"
#include "platform/scene/render/GlobalShareContext.h"
#include "platform/scene/render/Renderer.h"
#include "platform/scene/render/SurfaceFormat.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <utility>

namespace scene::render {

namespace {

constexpr float dragSensitivity = 1.0f;
// How often finished readbacks are looked for while some are in flight.
constexpr int capturePollInterval = 4; // ms
// How often the renderer's sliced work goes on while some remains.
constexpr int pendingWorkInterval = 1; // ms
// How often the GL is asked whether a recorded frame's last step is done, while one is under way.
constexpr int recordingPollInterval = 2; // ms
// The refresh rate assumed when the screen reports none.
constexpr double fallbackRefreshRate = 60; // Hz
// How long the eye stays still before the view draws at full quality again.
constexpr int settleInterval = 150; // ms
// For a frame whose eye stands where it stood in the frame before: the whole size, with the
// antialiasing mode the view was given.
constexpr MotionQuality::Step fullQuality{1.0, true};

} // namespace

SceneView::SceneView(QWidget *parent) : QOpenGLWidget(parent)
{
    // Before the window's first GL widget, so that a web page shown later in the window shares with it.
    ensureGlobalShareContext();
    // Has to come before the widget's context is created, as Qt makes the context from the format
    // set by then.
    setFormat(surfaceFormat());
    // Each frame draws every pixel, so the widget's framebuffer is kept as it is between frames: by
    // default Qt clears its colour, depth and stencil before each one (a full-size pass of its own on a
    // software rasteriser).
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    // Steps for frames the renderer asks for (the exposure on its way) only while the next one can be asked:
    // hidden, the view asks for none, and while one is asked and not yet drawn (Qt may hold the paint of a view
    // something opaque lies over) its paint takes the adaptation up again.
    driver_.setExtraActivity([this] {
        return cameraController_.isInertiaRunning() || glide_.isRunning()
               || (renderer_ && renderer_->wantsNextFrame() && isVisible() && !framePending_);
    });
    // No frame is asked for here: an eye moved by this step changes the signature, which the next
    // drawIfChanged finds.
    connect(&driver_, &SceneDriver::stepped, this, [this] { cameraController_.update(); });
    // Anything that changes the scene runs from the event loop: compare after each batch of events.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        // Loops that wait announce aboutToBlock, loops that poll (processEvents) awake.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &SceneView::drawIfChanged);
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &SceneView::drawIfChanged);
    }
    captureTimer_.setInterval(capturePollInterval);
    connect(&captureTimer_, &QTimer::timeout, this, [this] { collectCaptures(false); });
    pendingWorkTimer_.setTimerType(Qt::PreciseTimer);
    pendingWorkTimer_.setInterval(pendingWorkInterval);
    connect(&pendingWorkTimer_, &QTimer::timeout, this, &SceneView::advancePendingWork);
    recordingTimer_.setTimerType(Qt::PreciseTimer);
    recordingTimer_.setInterval(recordingPollInterval);
    connect(&recordingTimer_, &QTimer::timeout, this, &SceneView::advanceRecording);
    // One start stands for one delayed update(); a paint that comes sooner stops it.
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, qOverload<>(&SceneView::update));
    // What recordings draw into goes with the last of them, from the event loop: a recorder may end inside
    // a frame.
    recorders_.setEmptied(
        [this] { QMetaObject::invokeMethod(this, &SceneView::releaseRecordingTargets, Qt::QueuedConnection); });
    // Every moving frame starts this timer again, so it fires 150 ms after the last of them and
    // not during the motion.
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(settleInterval);
    connect(&settleTimer_, &QTimer::timeout, this, &SceneView::requestFrame);
}

SceneView::~SceneView()
{
    // The context outlives this part of the object: its destruction must not call back into it.
    if (QOpenGLContext *glContext = context())
        disconnect(glContext, nullptr, this, nullptr);
    // Done here because the members are still alive; by the time the base class destroys the
    // context they would be gone.
    releaseRenderer();
}

void SceneView::setScene(std::shared_ptr<Scene> scene)
{
    // A null scene is allowed. The frame has to be requested outright, since drawIfChanged
    // compares signatures only when there is a scene and would leave the old picture standing.
    scene_ = std::move(scene);
    driver_.setScene(scene_);
    requestFrame();
}

void SceneView::setPointOfView(Node::Ptr node)
{
    // A new node is glided to from the previous one; with no previous node there is nothing to
    // start from and the view jumps. Setting the same node again leaves a running glide alone.
    // This has to precede the assignment below, which loses the old node.
    if (node != pointOfView_) {
        if (pointOfView_)
            glide_.start(*pointOfView_, node);
        else
            glide_.stop();
    }
    pointOfView_ = std::move(node);
    cameraController_.setPointOfView(pointOfView_);
    requestFrame();
}

// The eye to draw from: the glide's while it has one, otherwise the node that was set. Painting,
// captures and recordings use it, while signatures and hit tests use pointOfView_, the node being
// glided to.
Node::Ptr SceneView::presentedPointOfView() const
{
    if (Node::Ptr eye = glide_.eye())
        return eye;
    return pointOfView_;
}

void SceneView::setAntialiasingMode(AntialiasingMode mode)
{
    antialiasing_ = mode;
    requestFrame();
}

void SceneView::setShowsStatistics(bool shows)
{
    showsStatistics_ = shows;
    requestFrame();
}

void SceneView::setStatisticsMargins(const QMargins &margins)
{
    if (margins == statisticsMargins_)
        return;
    statisticsMargins_ = margins;
    if (showsStatistics_)
        requestFrame();
}

// The callback runs in paintGL before the signature is taken, so what it changes in the scene
// belongs to the frame about to be drawn.
FrameCallbackToken SceneView::addFrameCallback(FrameCallbacks::Callback callback)
{
    return frameCallbacks_.add(std::move(callback));
}

void SceneView::RecorderState::endIfDone()
{
    // Checked from both ends, when the token goes and when an image is delivered, because either
    // may come last. The exchange empties the function so that it runs at most once, and queueing
    // it on the application keeps it out of the destructor or readback callback that got here and
    // independent of the view's life.
    if (tokenGone && framesInFlight == 0 && recorder.ended)
        QMetaObject::invokeMethod(qApp, std::exchange(recorder.ended, {}), Qt::QueuedConnection);
}

FrameCallbackToken SceneView::addFrameRecorder(FrameRecorder recorder)
{
    // A recording starts with a frame of what the view shows now.
    requestFrame();
    auto state = std::make_shared<RecorderState>(RecorderState{std::move(recorder)});
    // Goes with the callback, which goes with the token (or the view).
    const std::shared_ptr<void> tokenEnd(nullptr, [state](void *) {
        state->tokenGone = true;
        state->endIfDone();
    });
    // tokenEnd is captured for its lifetime alone: when the last copy of this callback is
    // destroyed, the deleter above runs, which a shared_ptr does even for a null pointer if it was
    // given a deleter.
    return recorders_.add([this, state, tokenEnd](double sceneTime) { beginRecording(state, sceneTime); });
}

bool SceneView::hasFramesInFlight() const
{
    // A recorded frame counts as a recording while it is drawn and as a pending readback after
    // finishRecording.
    return (readback_ && readback_->hasPending()) || !recordings_.empty();
}

bool SceneView::hasPendingImages() const
{
    return renderer_ && renderer_->hasPendingTextures();
}

bool SceneView::isUpToDate() const
{
    // False without a scene, during a glide and while a requested frame is undrawn. The test of
    // drawnSignature_ also guards its dereference below.
    return !framePending_ && drawnSignature_ && scene_ && !glide_.isRunning()
           && frameSignature(*scene_, pointOfView_.get()) == *drawnSignature_;
}

void SceneView::requestFrame()
{
    // An empty signature counts as changed. If the view is hidden or held the call below does
    // nothing, but the request survives in the empty signature until a later check.
    drawnSignature_.reset();
    drawIfChanged();
}

void SceneView::setHoldsFrames(bool holds)
{
    if (holds == holdsFrames_)
        return;
    holdsFrames_ = holds;
    // A paint that came while frames were held was dropped by paintGL, so the picture may be out
    // of date.
    if (!holds)
        requestFrame();
}

void SceneView::drawIfChanged()
{
    // framePending_ stays set until the paint, so many changes before it cost one frame, and the
    // signature, which looks at the scene, is not computed meanwhile.
    if (framePending_ || holdsFrames_ || !isVisible())
        return;
    const bool changed = !drawnSignature_ || (renderer_ && renderer_->wantsNextFrame())
                         || (scene_ && frameSignature(*scene_, pointOfView_.get()) != *drawnSignature_);
    if (!changed)
        return;
    framePending_ = true;
    scheduleFrame();
}

std::chrono::nanoseconds SceneView::frameInterval() const
{
    const QScreen *shownOn = screen();
    const double rate = shownOn && shownOn->refreshRate() > 0 ? shownOn->refreshRate() : fallbackRefreshRate;
    // Truncated to whole nanoseconds: 60 Hz gives 16666666.
    return std::chrono::nanoseconds(qint64(1e9 / rate));
}

void SceneView::scheduleFrame()
{
    using namespace std::chrono;
    // Keeps the starts of frames at least one interval apart. At 60 Hz, with the last start 5 ms
    // ago, 11.67 ms remain and are rounded up to a 12 ms timer; with 20 ms gone the rest is
    // negative and the update is immediate. The first frame has no predecessor and does not wait.
    const nanoseconds sinceLast(lastFrameStart_.isValid() ? lastFrameStart_.nsecsElapsed() : 0);
    const nanoseconds remaining = frameInterval() - sinceLast;
    if (!lastFrameStart_.isValid() || remaining <= 0ns)
        update();
    else
        frameTimer_.start(ceil<milliseconds>(remaining));
}

void SceneView::initializeGL()
{
    renderer_ = std::make_unique<Renderer>();
    // What the renderer leaves over is carried on by advancePendingWork, a slice per timer tick.
    renderer_->setSlicesWork(true);
    readback_ = std::make_unique<FrameReadback>(*currentGl());
    connect(renderer_.get(), &Renderer::needsRedraw, this, &SceneView::requestFrame);
    connect(renderer_.get(), &Renderer::textureFailed, this, &SceneView::textureFailed);
    // Qt replaces the context when, for instance, the widget moves to another top-level window,
    // and then calls initializeGL again. The GL objects must go while the old context still
    // exists.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &SceneView::releaseRenderer);
}

// Without a renderer nothing is reserved here, yet the signal is emitted either way, so listeners
// learn of the extent even before the GL is initialised.
void SceneView::reserveMeshStorage(const MeshExtent &extent)
{
    if (renderer_) {
        makeCurrent();
        renderer_->reserveMeshStorage(extent);
        doneCurrent();
        prepareFirstFrame();
    }
    Q_EMIT meshStorageWanted(extent);
}

void SceneView::readImagesAhead(const std::vector<ImageRead> &reads)
{
    if (renderer_)
        renderer_->readImagesAhead(reads);
    Q_EMIT imagesReadAhead(reads);
}

void SceneView::readImageAhead(const Contents &contents)
{
    if (renderer_)
        renderer_->readImageAhead(contents);
}

void SceneView::prepareMeshes(const Node::Ptr &node)
{
    if (renderer_) {
        makeCurrent();
        renderer_->prepareMeshes(node);
        doneCurrent();
        prepareFirstFrame();
    }
    Q_EMIT meshesWanted(node);
}

// Makes the targets at the size paintGL will compute, in device pixels: a view of 800 by 600 at a
// ratio of 1.5 gives 1200 by 900. A different calculation here would prepare targets the paint
// does not use.
void SceneView::prepareFirstFrame()
{
    if (!renderer_ || !scene_)
        return;
    makeCurrent();
    renderer_->prepareShadowMap(*scene_);
    renderer_->prepareFrameTargets(QSize(width(), height()) * devicePixelRatioF(), antialiasing_);
    doneCurrent();
}

void SceneView::releaseRenderer()
{
    // Reached from the context's end and from the destructor; whichever comes second finds no
    // renderer and returns.
    if (!renderer_)
        return;
    makeCurrent();
    // These hold framebuffers of this context and frames begun by the renderer, so they go before
    // it and while the context is current.
    recordings_.clear();
    spareRecordingTargets_.clear();
    if (recordingFence_)
        currentGl()->glDeleteSync(std::exchange(recordingFence_, nullptr));
    recordingTimer_.stop();
    // Waits for the reads in flight, so that their callbacks run before the readback is destroyed.
    readback_->collect(true);
    readback_.reset();
    captureTarget_.reset();
    copyTarget_.reset();
    renderer_.reset();
    doneCurrent();
    captureTimer_.stop();
    pendingWorkTimer_.stop();
}

void SceneView::releaseRecordingTargets()
{
    // Runs queued, so things may have changed since it was posted: the renderer may be gone, a new
    // recorder added or a recording still under way. In the last case advanceRecording calls this
    // again when it is through.
    if (!renderer_ || !recorders_.isEmpty() || !recordings_.empty() || spareRecordingTargets_.empty())
        return;
    makeCurrent();
    spareRecordingTargets_.clear();
    renderer_->releaseRepeatTargets();
    doneCurrent();
}

void SceneView::continuePendingWork()
{
    // Starting a running timer would begin its interval anew, so one that is active is left alone.
    if (renderer_->hasSlicedWork() && !pendingWorkTimer_.isActive())
        pendingWorkTimer_.start();
}

void SceneView::advancePendingWork()
{
    if (!renderer_) {
        pendingWorkTimer_.stop();
        return;
    }
    makeCurrent();
    const bool more = renderer_->advancePendingWork();
    doneCurrent();
    if (!more)
        pendingWorkTimer_.stop();
}

void SceneView::paintGL()
{
    // Cleared before anything else, so that a change made during this paint can schedule the next
    // frame.
    framePending_ = false;
    // The framebuffer is not cleared between paints, so returning here leaves the previous picture
    // in place.
    if (holdsFrames_)
        return;
    // A paint Qt makes on its own account, such as after a resize, takes the place of the delayed
    // one.
    frameTimer_.stop();
    lastFrameStart_.start();
    const QSize size = QSize(width(), height()) * devicePixelRatioF();
    const double time = SceneClock::time();
    ++frameCount_;
    if (!scene_) {
        static const Scene empty;
        renderer_->render(empty, nullptr, {size, defaultFramebufferObject(), antialiasing_}, time);
        statistics_ = renderer_->statistics();
        // Marks the empty picture as drawn. The value is not compared while there is no scene, and
        // setScene resets it.
        drawnSignature_ = 0;
        return;
    }
    // Has to precede the signature below: changes made by a callback afterwards would look new and
    // cause another frame.
    frameCallbacks_.call(time);
    // A frame drawn mid-glide is never the settled picture: the next check draws again.
    if (glide_.isRunning())
        drawnSignature_.reset();
    else
        drawnSignature_ = frameSignature(*scene_, pointOfView_.get());
    if (settlesExposure_)
        renderer_->settleExposure();
    const bool moving = trackMotion();
    renderView(presentedPointOfView(), size, moving ? motionQuality_.step() : fullQuality, time);
    if (moving)
        settleTimer_.start();
    drawnTime_ = time;
    if (!recorders_.isEmpty()) {
        // Recordings are begun when none is under way. A frame drawn meanwhile is just noted, and
        // advanceRecording makes up for it with the time kept in drawnTime_.
        if (recordings_.empty()) {
            recordingBehind_ = false;
            recorders_.call(time);
            // Beginning a recording may leave another framebuffer bound, and the statistics below
            // must land in the widget's.
            currentGl()->glBindFramebuffer(GL_FRAMEBUFFER, defaultFramebufferObject());
        } else {
            recordingBehind_ = true;
        }
    }
    continuePendingWork();
    if (showsStatistics_)
        paintStatistics();
}

// Tells whether the eye moved since the last frame, a glide included, and feeds motionQuality_
// with the cost of the previous frame if that one was moving. The cost is the std::clock
// difference between the starts of the two frames, in milliseconds: processor time by the C
// standard, so idle waiting is left out. The first frame has no earlier eye and counts as still.
bool SceneView::trackMotion()
{
    const std::clock_t now = std::clock();
    if (movingFrameStart_)
        motionQuality_.report(double(now - *movingFrameStart_) * 1000.0 / CLOCKS_PER_SEC);
    const std::uint64_t eye = eyeSignature(presentedPointOfView().get());
    const bool moving = drawnEye_ && *drawnEye_ != eye;
    drawnEye_ = eye;
    movingFrameStart_ = moving ? std::optional(now) : std::nullopt;
    return moving;
}

void SceneView::renderView(const Node::Ptr &eye, QSize size, const MotionQuality::Step &step, double time)
{
    const AntialiasingMode antialiasing = step.multisampling ? antialiasing_ : AntialiasingMode::none;
    // The size drawn at, rounded to whole pixels and at least 1 by 1: 1200 by 801 at a scale of
    // 0.5 gives 600 by 401. The target keeps its full size.
    const QSize drawn = (QSizeF(size) * step.scale).toSize().expandedTo(QSize(1, 1));
    renderer_->render(*scene_, eye, {size, defaultFramebufferObject(), antialiasing, drawn}, time);
    statistics_ = renderer_->statistics();
}

void SceneView::showEvent(QShowEvent *event)
{
    QOpenGLWidget::showEvent(event);
    // A frame requested before the view was hidden may not have been painted; its flag left set
    // would make drawIfChanged return every time.
    framePending_ = false;
    requestFrame();
}

// Calls done at once with a null image if there is nothing to render or the size is empty.
// Otherwise done runs later, from collectCaptures, when the pixels have arrived.
void SceneView::captureFrame(const FrameRequest &request, std::function<void(QImage)> done)
{
    if (!renderer_ || !scene_ || request.size.isEmpty()) {
        done(QImage());
        return;
    }
    makeCurrent();
    renderCapture(request, std::move(done));
    doneCurrent();
    captureTimer_.start();
}

QImage SceneView::captureFrame(const FrameRequest &request)
{
    QImage result;
    bool arrived = false;
    // The callback refers to locals of this function, so it has to run before the return: at once
    // when the capture is refused, otherwise within the waiting collectCaptures below.
    captureFrame(request, [&result, &arrived](QImage image) {
        result = std::move(image);
        arrived = true;
    });
    if (!arrived)
        collectCaptures(true);
    return result;
}

// Copies what the widget last drew, statistics included, scaled to the given size without
// rendering. Before the first frame there is nothing to copy and done gets a null image.
void SceneView::copyFrame(QSize size, std::function<void(QImage)> done)
{
    if (!renderer_ || frameCount_ == 0 || size.isEmpty()) {
        done(QImage());
        return;
    }
    makeCurrent();
    Gl &gl = *currentGl();
    QOpenGLFramebufferObject &copyTarget = offscreenTarget(copyTarget_, size);
    const QSize frame = QSize(width(), height()) * devicePixelRatioF();
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, defaultFramebufferObject());
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyTarget.handle());
    // A scissor rectangle left enabled would clip the blit.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glBlitFramebuffer(0, 0, frame.width(), frame.height(), 0, 0, size.width(), size.height(), GL_COLOR_BUFFER_BIT,
                         GL_LINEAR);
    copyTarget.bind();
    readback_->read(size, FrameReadback::RowOrder::topFirst, std::move(done));
    copyTarget.release();
    doneCurrent();
    captureTimer_.start();
}

QImage SceneView::snapshot()
{
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels and tagged with the ratio: a view of 400 by 300 at ratio 2 gives
    // an image of 800 by 600 that still paints at 400 by 300.
    QImage image = captureFrame({(QSizeF(size()) * ratio).toSize(), antialiasing_, std::nullopt});
    image.setDevicePixelRatio(ratio);
    return image;
}

void SceneView::renderCapture(const FrameRequest &request, std::function<void(QImage)> done)
{
    const std::shared_ptr<SceneClock> previous = SceneClock::installed();
    // The installed clock is shared through static functions, so it is replaced just for this
    // render and put back below; a return in between would leave the manual clock in force. The
    // scene is updated to bring it to the requested time before it is drawn.
    if (request.sceneTime) {
        SceneClock::install(std::make_shared<ManualSceneClock>(*request.sceneTime));
        scene_->update();
    }
    QOpenGLFramebufferObject &captureTarget = offscreenTarget(captureTarget_, request.size);
    const Renderer::Target target{request.size, captureTarget.handle(), request.antialiasing};
    renderer_->render(*scene_, presentedPointOfView(), target, SceneClock::time());
    continuePendingWork();
    if (request.sceneTime)
        SceneClock::install(previous);
    captureTarget.bind();
    readback_->read(request.size, FrameReadback::RowOrder::topFirst, std::move(done));
    captureTarget.release();
}

// Needs the context current, as it is in paintGL and advanceRecording. It only sets the recording
// up, in a spare framebuffer of the same size if there is one; advanceRecording does the drawing.
void SceneView::beginRecording(const std::shared_ptr<RecorderState> &state, double sceneTime)
{
    const FrameRecorder &recorder = state->recorder;
    if (recorder.size.isEmpty())
        return;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    const auto spare = std::find_if(spareRecordingTargets_.begin(), spareRecordingTargets_.end(),
                                    [&](const auto &candidate) { return candidate->size() == recorder.size; });
    if (spare != spareRecordingTargets_.end()) {
        target = std::move(*spare);
        spareRecordingTargets_.erase(spare);
    } else {
        offscreenTarget(target, recorder.size);
    }
    SteppedFramePtr frame = renderer_->beginSteppedRepeat(
        scene_, presentedPointOfView(), {recorder.size, target->handle(), recorder.antialiasing}, sceneTime);
    // Given back when the image is delivered, so the recorder's end cannot be announced while this
    // frame is on its way.
    ++state->framesInFlight;
    recordings_.push_back({state, sceneTime, std::move(target), std::move(frame)});
    recordingTimer_.start();
}

// Draws the foremost recording one step per tick, each followed by a fence that must pass before
// the next step. A frame of two steps thus takes at least three ticks: step, step, then
// finishRecording, by which time the GL has completed the target that is read.
void SceneView::advanceRecording()
{
    if (!renderer_ || recordings_.empty()) {
        recordingTimer_.stop();
        return;
    }
    makeCurrent();
    Gl &gl = *currentGl();
    if (recordingFence_) {
        // A timeout of zero asks without waiting; if the fence has not passed, the next tick asks
        // again.
        const GLenum status = gl.glClientWaitSync(recordingFence_, 0, 0);
        if (status != GL_ALREADY_SIGNALED && status != GL_CONDITION_SATISFIED) {
            doneCurrent();
            return;
        }
        gl.glDeleteSync(std::exchange(recordingFence_, nullptr));
    }
    Recording &recording = recordings_.front();
    if (recording.drawn) {
        finishRecording();
        // The frame drawn last, left out while this one was under way, unless a frame is due (which
        // starts the next recorded frame itself).
        if (recordings_.empty() && std::exchange(recordingBehind_, false) && !framePending_ && scene_)
            recorders_.call(drawnTime_);
    } else {
        recording.drawn = renderer_->advance(*recording.frame);
        recordingFence_ = gl.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    doneCurrent();
    // Also true when the call above has just begun the next recording, which needs the timer to go
    // on.
    if (!recordings_.empty())
        return;
    recordingTimer_.stop();
    if (recorders_.isEmpty())
        releaseRecordingTargets();
}

void SceneView::finishRecording()
{
    Recording recording = std::move(recordings_.front());
    recordings_.pop_front();
    QElapsedTimer reading;
    reading.start();
    recording.target->bind();
    // The callback holds the recorder's state and not the view, so the state lives until the image
    // is delivered. Rows are asked for bottom first here, where captures ask for the top first.
    readback_->read(recording.recorder->recorder.size, FrameReadback::RowOrder::bottomFirst,
                    [state = recording.recorder, time = recording.sceneTime](QImage image) {
                        state->recorder.frame(std::move(image), time);
                        --state->framesInFlight;
                        state->endIfDone();
                    });
    recording.target->release();
    // The read has been issued by now, so the framebuffer can serve the next recording of this
    // size.
    spareRecordingTargets_.push_back(std::move(recording.target));
    FrameStatistics statistics = Renderer::statistics(*recording.frame);
    statistics.milliseconds += double(reading.nsecsElapsed()) / 1e6;
    recording.frame.reset();
    captureTimer_.start();
    Q_EMIT frameRecorded(statistics);
}

// Returns the slot's framebuffer, made anew if the size differs, which ends the old one and
// references to it. Needs the context current. It has colour alone, with no depth or stencil.
QOpenGLFramebufferObject &SceneView::offscreenTarget(std::unique_ptr<QOpenGLFramebufferObject> &slot, QSize size)
{
    if (!slot || slot->size() != size)
        slot = std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D,
                                                          GL_RGBA8);
    return *slot;
}

void SceneView::collectCaptures(bool wait)
{
    if (!readback_ || !readback_->hasPending()) {
        captureTimer_.stop();
        return;
    }
    // A waiting capture may be asked for while the context is already current, as in a frame
    // callback; it must then stay current for the caller.
    const bool current = QOpenGLContext::currentContext() == context();
    if (!current)
        makeCurrent();
    readback_->collect(wait);
    if (!current)
        doneCurrent();
    if (!readback_->hasPending())
        captureTimer_.stop();
}

void SceneView::paintStatistics()
{
    const FrameStatistics &statistics = statistics_;
    QStringList lines;
    lines << QStringLiteral("%1 ms  %2 draws  %3 triangles  %4 lights  frame %5")
                 .arg(statistics.milliseconds, 0, 'f', 1)
                 .arg(statistics.drawCalls)
                 .arg(qulonglong(statistics.triangles))
                 .arg(statistics.lights)
                 .arg(qulonglong(frameCount_));
    for (const auto &pass : statistics.passes) {
        // A negative GPU time stands for no measurement and shows as a dash.
        const QString gpu = pass.gpuMilliseconds < 0 ? QStringLiteral("-")
                                                     : QString::number(pass.gpuMilliseconds, 'f', 2);
        lines << QStringLiteral("%1 cpu %2  gpu %3 ms")
                     .arg(QString::fromStdString(pass.name), -18)
                     .arg(pass.cpuMilliseconds, 6, 'f', 2)
                     .arg(gpu, 6);
    }
    QPainter painter(this);
    const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    int textWidth = 0;
    for (const auto &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();
    const int boxHeight = lineHeight * int(lines.size()) + 8;
    const QRect free = rect().marginsRemoved(statisticsMargins_);
    // Sits 8 pixels above the bottom of the free area. QRect::bottom() is the last row inside,
    // hence the 1: with 600 free rows and a box 53 high the top is at 599 + 1 - 8 - 53 = 539.
    const QRect box(free.left() + 8, free.bottom() + 1 - 8 - boxHeight, textWidth + 12, boxHeight);
    painter.fillRect(box, QColor(0, 0, 0, 160));
    painter.setPen(Qt::white);
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(box.left() + 6, box.top() + 4 + lineHeight * i + metrics.ascent(), lines[i]);
}

std::vector<HitTestResult> SceneView::hitTest(const QPointF &point, const HitTestOptions &options) const
{
    if (!scene_ || !pointOfView_)
        return {};
    // The point goes in with y running down from the top, as Qt gives it, not turned over as
    // viewPoint does for the camera.
    return HitTester::viewPoint(scene_->rootNode(), *pointOfView_, glm::vec2(width(), height()),
                                glm::vec2(point.x(), point.y()), options);
}

glm::vec2 SceneView::viewPoint(const QPointF &position) const
{
    // Turns y to run up from the bottom edge: in a view 600 high, y 100 becomes 500.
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
    // Two moves can fall within one millisecond; the floor of 1 ms keeps the division finite.
    // Moving 12 pixels in 8 ms gives 1500 pixels per second.
    const double seconds = std::max(double(dragTimer_.restart()) / 1000.0, 1e-3);
    dragVelocity_ = (point - lastDragPoint_) / float(seconds);
    lastDragPoint_ = point;
    cameraController_.continueInteraction(point, glm::vec2(width(), height()), dragSensitivity);
}

void SceneView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!dragging_)
        return QOpenGLWidget::mouseReleaseEvent(event);
    dragging_ = false;
    cameraController_.endInteraction(viewPoint(event->position()), glm::vec2(width(), height()), dragVelocity_);
    // Inertia may have begun just now, and a driver at rest has to be woken to step it.
    driver_.wake();
}

} // namespace scene::render

#include "moc_SceneView.cpp"
