#pragma once

#include "scene/SpatialModule.h"

#include "scene/recording/VideoRenderer.h"
#include "scene/recording/VideoRendererOptions.h"

#include "foundation/Subject.h"
#include "platform/scene/render/FrameCallbacks.h"
#include "platform/video/MovieLibrary.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

class SpatialEventBridge;

// Records the live scene view to a video. renderVideo starts a recording of the view (1920 × 1080 at
// 42 frames per second) through the scene video engine; endRecording ends every recording running.
// Each finished file is copied atomically into the folder the user chose as
// "PelmoxRender-<UTC date-time with milliseconds>.mp4"; when that copy fails it goes to the Movies
// folder instead, and only when that fails too does it stay in the engine's private folder. Every
// failure is told to the user as "Recording Error" with where the video is, and signalled.
class MediaModule final : public QObject, public SpatialModule {
    Q_OBJECT

public:
    static constexpr const char *errorHeadline = "Recording Error";

    // 1920 × 1080 at 42 frames per second, carrying the overlay image "poweredbyoverlay".
    static VideoRendererOptions defaultOptions();
    // "PelmoxRender-2026-03-04T15:04:05.123Z.mp4" for that moment (taken in UTC).
    static QString fileName(const QDateTime &moment);

    explicit MediaModule(VideoRendererOptions options = defaultOptions(),
                         video::MovieLibrary movies = video::MovieLibrary());
    ~MediaModule() override;

    void setup(scene::render::SceneView *view, Spatial &spatial) override;
    void teardown() override;

    bool isRecording() const { return record_; }

Q_SIGNALS:
    void recordingChanged(bool recording);
    // A recording saved where the user asked, at its final path.
    void recordingSaved(const QString &path);
    // A recording that failed or went elsewhere; the message says what failed and where the video is.
    void recordingFailed(const QString &message);

private:
    struct Saving;
    void handle(const SpatialEventBridge &value);
    void startRecording(const QUrl &folder);
    void endRecording();
    void saveRecording(const VideoRenderResult &result, VideoRenderer::CleanUp cleanUp, const QUrl &folder);
    void saved(const Saving &saving);
    void fail(const QString &message);
    void setRecording(bool recording);

    QPointer<scene::render::SceneView> view_;
    Spatial *spatial_ = nullptr;
    SubscriptionSet cancellable_;
    scene::render::FrameCallbackToken followsView_;
    VideoRenderer videoRenderer_;
    VideoRendererOptions videoRenderOptions_;
    video::MovieLibrary movies_;
    bool record_ = false;
    int rendersInFlight_ = 0;
    QDateTime lastNamed_;
};
