/*
 * Runs one recording from set-up to its result. start() opens the writer and registers for the
 * view's frames; frameArrived() has the pacer turn each into slots, which queue() and drain() pass
 * to the writer as far as it has room. A timer drives tick(), which retries the backlog, asks the
 * stop condition, ends the frames and then finishes the file, over as many ticks as that takes.
 * Success and failure both go through end(), and ended_ turns later calls away.
 */
#include "scene/recording/VideoRecording.h"

#include "scene/recording/FileUtil.h"
#include "scene/recording/Logger.h"
#include "scene/recording/VideoRendererDelegate.h"

#include "platform/scene/render/SceneView.h"

#include <algorithm>
#include <cmath>

namespace {

const QString rendererTag = QStringLiteral("VideoRenderer");

} // namespace

VideoRecording::VideoRecording(Host &renderer, scene::render::SceneView *view, VideoRendererOptions options,
                               std::function<bool()> stop, RenderSlots::Slot slot,
                               std::function<void(VideoRenderResult)> done)
    : renderer_(renderer), view_(view), options_(std::move(options)), stop_(std::move(stop)), slot_(std::move(slot)),
      done_(std::move(done)), pacer_(frameDuration(options_.fps), timeScale)
{
    // One tick per video frame, in whole milliseconds: 30 fps gives 20 * 1000 / 600 = 33.
    timer_.setInterval(std::max(1, frameDuration(options_.fps) * 1000 / timeScale));
    connect(&timer_, &QTimer::timeout, this, &VideoRecording::tick);
}

VideoRecording::~VideoRecording() = default;

// The floor makes rates that don't divide 600 run slightly fast: 7 fps gives 85 units, not 85.7.
int VideoRecording::frameDuration(int fps)
{
    // Out-of-range rates are refused by start(); until then they must not divide by zero.
    return int(std::floor(float(timeScale) / float(std::clamp(fps, 1, timeScale))));
}

void VideoRecording::start()
{
    if (options_.fps < 1 || options_.fps > timeScale)
        return fail(QStringLiteral("The frame rate %1 is not between 1 and %2").arg(options_.fps).arg(timeScale));
    if (!view_ || !view_->scene())
        return fail(QStringLiteral("There is no scene view to record"));
    const int duration = frameDuration(options_.fps);
    Logger::log(QStringLiteral("SceneVideoEngine"), QStringLiteral("VideoRenderer: fps: %1, intervalDuration: %2, "
                                                                   "timescale: %3, frameDuration: %4/%3 s")
                                                        .arg(options_.fps)
                                                        .arg(1.0 / options_.fps, 0, 'g', 17)
                                                        .arg(QString::number(double(timeScale), 'f', 1))
                                                        .arg(duration));
    // The duration is rounded up to whole seconds: 2.5 s at 30 fps expects 90 frames.
    if (options_.sceneDuration)
        expectedFrames_ = qint64(options_.fps) * qint64(std::ceil(*options_.sceneDuration));

    file_ = FileUtil::temporaryVideoURL();
    if (!FileUtil::deleteFile(file_) || !FileUtil::createDirectory(file_))
        return fail(QStringLiteral("Cannot prepare the private recordings folder %1").arg(FileUtil::temporaryFolder()));
    writer_ = std::make_unique<video::VideoWriter>(file_.toLocalFile(),
                                                   video::VideoFormat{options_.videoSize, options_.fps, timeScale});
    if (!writer_->isOpen())
        return fail(writer_->error());

    // Fixes the grid's origin before any frame can arrive; otherwise the wait for the first frame
    // would be missing from the video.
    pacer_.start(renderer_.time());
    // The callbacks hold a QPointer, so one that runs after the recording is destroyed does
    // nothing.
    recorder_ = view_->addFrameRecorder({options_.videoSize, scene::render::AntialiasingMode::multisampling4X,
                                         [self = QPointer<VideoRecording>(this)](QImage image, double sceneTime) {
                                             if (self)
                                                 self->frameArrived(std::move(image), sceneTime);
                                         },
                                         [self = QPointer<VideoRecording>(this)] {
                                             if (self)
                                                 self->framesDelivered_ = true;
                                         }});
    timer_.start();
}

void VideoRecording::frameArrived(QImage bottomFirst, double sceneTime)
{
    if (ended_ || framesEnded_)
        return;
    // Frames drawn after the end belong to the video only when it has none yet.
    if (endTime_ && pacer_.hasFrame() && sceneTime > *endTime_)
        return;
    queue(pacer_.add(std::move(bottomFirst), sceneTime));
}

void VideoRecording::tick()
{
    if (ended_ || finishing_)
        return;
    // Asked on each tick so that a writer's error ends the recording even while no frames arrive.
    if (!writer_->error().isEmpty())
        return fail(writer_->error());
    // Slots left over when the writer was full are retried here, since a view that draws nothing
    // brings no new call to queue().
    drain();
    // A failed append ends the recording inside drain() and destroys writer_, which the code below
    // still uses.
    if (ended_)
        return;
    // The end time is taken once; stop_ is not asked again, and later ticks only wait for frames
    // and backlog.
    if (!endTime_ && stop_()) {
        endTime_ = renderer_.time();
        Logger::log(rendererTag, QStringLiteral("Ending at scene time %1").arg(*endTime_, 0, 'f', 3));
    }
    // endFrames() also drains, so it can return true with the recording already ended by a failed
    // append.
    if (!endTime_ || (!framesEnded_ && !endFrames()) || ended_)
        return;
    if (!backlog_.empty())
        return;
    // The flag keeps a further tick from finishing the writer twice; the outcome arrives in the
    // callback.
    finishing_ = true;
    timer_.stop();
    writer_->finish(this, [this](video::VideoWriter::Finished finished) {
        if (!finished.error.isEmpty())
            return fail(finished.error);
        end({file_, {}});
    });
}

bool VideoRecording::endFrames()
{
    // Without a frame there is nothing to finish. A visible view gets more ticks to draw one,
    // while a closed or hidden one fails the recording.
    if (!pacer_.hasFrame()) {
        if (!view_)
            fail(QStringLiteral("The scene view closed before it drew a frame to record"));
        else if (!view_->isVisible())
            fail(QStringLiteral("The scene view is not on screen, so it draws nothing to record"));
        return false;
    }
    // Frames already drawn may still be on their way after the recorder is let go, so later ticks
    // come back here until framesDelivered_ is set. A view that is gone is not waited for.
    recorder_.reset();
    if (view_ && !framesDelivered_)
        return false;
    // Set before the last slots are queued, so that a late frame is refused and the pacer is
    // finished once.
    framesEnded_ = true;
    queue(pacer_.finish(*endTime_));
    return true;
}

void VideoRecording::queue(std::vector<FramePacer::Slot> slots)
{
    for (FramePacer::Slot &slot : slots)
        backlog_.push_back(std::move(slot));
    drain();
}

void VideoRecording::drain()
{
    // ended_ is tested each time round because the delegate runs inside the loop. What the writer
    // has no room for stays in order in the backlog.
    while (!ended_ && !backlog_.empty() && writer_->readyForMoreFrames()) {
        const FramePacer::Slot slot = std::move(backlog_.front());
        backlog_.pop_front();
        if (!writer_->append(slot.image, slot.presentationTime, video::VideoWriter::RowOrder::bottomFirst))
            return fail(writer_->error());
        ++written_;
        if (VideoRendererDelegate *delegate = renderer_.delegate()) {
            // The rows arrive bottom first; mirrored() flips them, so the delegate gets an upright
            // copy.
            delegate->didRenderFrame(slot.image.mirrored());
            // A scene duration of 0 expects 0 frames and would divide by zero. The share is capped
            // at 1 because a recording may outlast the duration given.
            if (expectedFrames_ && *expectedFrames_ > 0)
                delegate->didUpdateProgress(std::min(float(written_) / float(*expectedFrames_), 1.0f));
        }
    }
}

void VideoRecording::fail(const QString &reason)
{
    if (ended_)
        return;
    Logger::log(rendererTag, QStringLiteral("Recording failed: ") + reason);
    // Destroying an unfinished writer removes what it wrote.
    writer_.reset();
    // Empty when start() failed before it chose a file.
    if (!file_.isEmpty())
        FileUtil::deleteFile(file_);
    end({{}, reason});
}

void VideoRecording::end(VideoRenderResult result)
{
    if (ended_)
        return;
    // Set first, so that anything the steps below set off finds the recording ended.
    ended_ = true;
    timer_.stop();
    recorder_.reset();
    backlog_.clear();
    slot_.release();
    // Emptying done_ first moves the callable into a temporary, which lives until the call
    // returns.
    if (done_)
        std::exchange(done_, nullptr)(std::move(result));
}

#include "moc_VideoRecording.cpp"
