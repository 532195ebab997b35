#pragma once

#include "platform/video/VideoFormat.h"

#include <QImage>
#include <QString>

#include <memory>

namespace video {

// Writes an H.264 MP4 file (libx264) from QImage frames. Frames are queued to the writer's own encoding
// thread; the queue is bounded, so append() blocks while it is full and readyForMoreFrames() tells a
// producer that does not want to wait. The file appears at its path only when finish() succeeds: until
// then it is a temporary file beside it, removed on failure or when the writer is destroyed unfinished.
//
// Every operation reports failure by returning false; error() then says why (bad format, unwritable
// folder, disk full, encoder failure). After a failure the writer accepts nothing more.
class VideoWriter {
public:
    static constexpr const char *encoderPreset = "veryfast";
    static constexpr int constantRateFactor = 20;
    static constexpr int queueCapacity = 8;

    VideoWriter(const QString &path, const VideoFormat &format);
    ~VideoWriter();
    VideoWriter(const VideoWriter &) = delete;
    VideoWriter &operator=(const VideoWriter &) = delete;

    // False when opening failed.
    bool isOpen() const;
    QString error() const;
    const VideoFormat &format() const;

    // True when append() would not block.
    bool readyForMoreFrames() const;
    // Queues a frame shown from presentationTime (units of 1/timeScale s). Times must increase. A frame
    // of another size is scaled to the video size.
    bool append(const QImage &frame, qint64 presentationTime);
    // Encodes every queued frame, completes the file and moves it into place. Blocks until done.
    bool finish();

private:
    class Encoder;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace video
