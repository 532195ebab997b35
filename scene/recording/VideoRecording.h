#pragma once

#include "scene/recording/FramePacer.h"
#include "scene/recording/RenderSlots.h"
#include "scene/recording/VideoRendererOptions.h"

#include "platform/scene/render/FrameCallbacks.h"
#include "platform/video/VideoWriter.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

namespace scene::render {
class SceneView;
}
class VideoRendererDelegate;

// How a render ended: the finished file, or why there is none.
struct VideoRenderResult {
    QUrl file;
    QString error;

    bool succeeded() const { return error.isEmpty(); }
};

// One render of a live scene view into an H.264 file in the engine's private folder. It draws every
// frame the view draws once more at the video size through the view's own GL resources, lays the
// frames on the video's time grid (FramePacer) and hands them to the writer, whose thread turns and
// converts them. Once the stop condition holds it finishes the file without blocking. It ends in
// exactly one call of done, with the file or with the failure (the file then removed), and gives its
// slot back first. Main thread.
class VideoRecording : public QObject {
    Q_OBJECT

public:
    static constexpr int timeScale = 600;

    // The renderer running the recording: the live scene time and whom to tell of frames and progress.
    class Host {
    public:
        virtual double time() const = 0;
        // Not owned, may be null.
        virtual VideoRendererDelegate *delegate() const = 0;

    protected:
        ~Host() = default;
    };

    VideoRecording(Host &renderer, scene::render::SceneView *view, VideoRendererOptions options,
                   std::function<bool()> stop, RenderSlots::Slot slot, std::function<void(VideoRenderResult)> done);
    ~VideoRecording() override;

    // D in units of 1/600 s: ⌊600 / fps⌋, the quotient taken in single precision.
    static int frameDuration(int fps);

    // Sets up the writer and starts following the view; a set-up that fails ends the render.
    void start();
    bool hasEnded() const { return ended_; }

private:
    void frameArrived(QImage bottomFirst, double sceneTime);
    void tick();
    void queue(std::vector<FramePacer::Slot> slots);
    void drain();
    // Ends the frames once the last ones drawn have arrived; false while they have not.
    bool endFrames();
    void fail(const QString &reason);
    void end(VideoRenderResult result);

    Host &renderer_;
    QPointer<scene::render::SceneView> view_;
    VideoRendererOptions options_;
    std::function<bool()> stop_;
    RenderSlots::Slot slot_;
    std::function<void(VideoRenderResult)> done_;

    QUrl file_;
    std::unique_ptr<video::VideoWriter> writer_;
    FramePacer pacer_;
    scene::render::FrameCallbackToken recorder_;
    std::deque<FramePacer::Slot> backlog_;
    QTimer timer_;
    qint64 written_ = 0;
    std::optional<qint64> expectedFrames_;
    std::optional<double> endTime_;
    bool framesEnded_ = false;
    bool framesDelivered_ = false; // every frame the view drew for this recording has arrived
    bool finishing_ = false;
    bool ended_ = false;
};
