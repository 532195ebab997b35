#pragma once

#include "scene/recording/VideoRecording.h"
#include "scene/recording/VideoRendererDelegate.h"
#include "scene/recording/VideoRendererOptions.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace scene::render {
class SceneView;
}

// Records a live scene view to H.264 files. Each render waits for one of the slots every renderer
// shares (RenderSlots: three in flight, later ones in order), records the view until its stop
// condition holds, and hands the finished file to its completion on the main thread together with an
// action that deletes it; a render that fails hands over the failure instead. Several renders of one
// renderer may run at once. Destroying the renderer abandons its renders. Main thread.
class VideoRenderer : public QObject, public VideoRecording::Host {
    Q_OBJECT

public:
    // Deletes the delivered file; callable any time after the completion used it.
    using CleanUp = std::function<void()>;
    using Completion = std::function<void(VideoRenderResult, CleanUp)>;

    explicit VideoRenderer(QObject *parent = nullptr);
    ~VideoRenderer() override;

    // Told of every frame written and of the progress; not owned, may be null.
    VideoRendererDelegate *delegate() const override { return delegate_; }
    void setDelegate(VideoRendererDelegate *delegate) { delegate_ = delegate; }

    // The live scene time, kept current by the client (its view's frames, and the moments it starts
    // and stops a recording): a recording starts at the time it reads when it starts, and ends at the
    // time it reads when its stop condition turns true.
    double time() const override { return time_.load(); }
    void setTime(double time) { time_.store(time); }

    // Returns at once. stop is asked on the main thread, once a frame or so, whether to end.
    void render(scene::render::SceneView *view, VideoRendererOptions options, std::function<bool()> stop,
                Completion completion);

private:
    void renderScene(scene::render::SceneView *view, VideoRendererOptions options, std::function<bool()> stop,
                     RenderSlots::Slot slot, Completion completion);

    VideoRendererDelegate *delegate_ = nullptr;
    std::atomic<double> time_{0};
    std::vector<std::unique_ptr<VideoRecording>> recordings_;
};
