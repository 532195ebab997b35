#pragma once

#include "platform/video/VideoFormat.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QObject;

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

    // The order of a frame's rows: as shown, or bottom first as a GL framebuffer is read. The
    // encoding thread turns bottom-first frames while it converts them.
    enum class RowOrder { topFirst, bottomFirst };

    // How a finished (or failed) file ended.
    struct Finished {
        QString path;  // the file; empty on failure
        QString error; // why it failed; empty on success
    };

    // Time the encoding thread spent on the frames so far.
    struct Timings {
        int frames = 0;
        double conversionSeconds = 0; // RGB to 4:2:0 (rows turned where asked)
        double encodingSeconds = 0;   // H.264 encoding and writing, the final drain included
    };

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
    bool append(const QImage &frame, qint64 presentationTime, RowOrder rows = RowOrder::topFirst);
    // Encodes every queued frame, completes the file and moves it into place. Blocks until done.
    bool finish();
    // The same without blocking: the encoding thread drains the queue and completes the file, then
    // done runs on context's thread with the outcome (never when context is gone first). Destroying
    // the writer before then abandons the file, and done hears of it as a failure. Returns at once;
    // when the writer has already failed or finished, done is still posted, with the failure.
    void finish(QObject *context, std::function<void(Finished)> done);

    Timings timings() const;

private:
    class Encoder;
    std::unique_ptr<Encoder> encoder_;
};

} // namespace video
