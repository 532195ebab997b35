#pragma once

#include <QThread>

class QVideoSink;

// A video sink served by a thread of its own. When a stream starts, the media backend waits up to a second
// for the sink's thread to take the stream's format, and gives the stream up for good if it does not (no
// frame ever shows): a main thread busy drawing a new screen on a loaded machine missed it. Frames are
// announced on this thread (videoFrameChanged); connect with a receiver on the main thread to get them there.
// A player using the sink must be gone before this object is.
class VideoSinkThread {
public:
    VideoSinkThread();
    ~VideoSinkThread();
    VideoSinkThread(const VideoSinkThread &) = delete;
    VideoSinkThread &operator=(const VideoSinkThread &) = delete;

    QVideoSink *sink() const { return sink_; }

private:
    QThread thread_;
    QVideoSink *sink_;
};
