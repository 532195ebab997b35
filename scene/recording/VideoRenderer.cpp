/*
 * Starts recordings when a shared slot comes free and owns them until their results are delivered.
 * render() only queues a request; renderScene() then creates the recording, whose end posts a
 * queued call that drops it and runs the completion.
 */
#include "scene/recording/VideoRenderer.h"

#include "scene/recording/FileUtil.h"

#include "platform/scene/render/SceneView.h"

#include <QPointer>

VideoRenderer::VideoRenderer(QObject *parent) : QObject(parent) {}

VideoRenderer::~VideoRenderer() = default;

void VideoRenderer::render(scene::render::SceneView *view, VideoRendererOptions options, std::function<bool()> stop,
                           Completion completion)
{
    // The request may wait a long time, so it holds renderer and view weakly. A view that closed
    // meanwhile arrives as null, and the recording's start() then fails with a reason.
    RenderSlots::shared().request([self = QPointer<VideoRenderer>(this), view = QPointer(view),
                                   options = std::move(options), stop = std::move(stop),
                                   completion = std::move(completion)](RenderSlots::Slot slot) mutable {
        // A renderer gone meanwhile gives the slot back as the lambda ends.
        if (self)
            self->renderScene(view, std::move(options), std::move(stop), std::move(slot), std::move(completion));
    });
}

void VideoRenderer::renderScene(scene::render::SceneView *view, VideoRendererOptions options,
                                std::function<bool()> stop, RenderSlots::Slot slot, Completion completion)
{
    // The completion and the letting go of the recording run from the event loop, never inside the
    // recording's own calls (nor inside render()).
    auto done = [this, completion = std::move(completion)](VideoRenderResult result) {
        // With this as the context, Qt drops the queued call if the renderer is destroyed first,
        // and the completion is then not called.
        QMetaObject::invokeMethod(
            this,
            [this, completion, result] {
                // Removes every recording that has ended, perhaps one whose own completion is
                // still queued. That is harmless, as each queued call carries its own copy of the
                // result.
                std::erase_if(recordings_, [](const auto &recording) { return recording->hasEnded(); });
                const QUrl file = result.file;
                // The action captures only the URL, so it still works once the renderer is gone.
                completion(result, [file] { FileUtil::deleteFile(file); });
            },
            Qt::QueuedConnection);
    };
    recordings_.push_back(std::make_unique<VideoRecording>(*this, view, std::move(options), std::move(stop),
                                                           std::move(slot), std::move(done)));
    // Stored before it starts, because start() can fail at once and the queued call looks for the
    // recording in the list.
    recordings_.back()->start();
}

#include "moc_VideoRenderer.cpp"
