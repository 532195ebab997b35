#pragma once

#include <QImage>

// Told about every frame a renderer writes and, when the options give a scene duration, the share of
// the expected frames written. Main thread.
class VideoRendererDelegate {
public:
    virtual ~VideoRendererDelegate() = default;
    virtual void didRenderFrame(const QImage &frame) = 0;
    virtual void didUpdateProgress(float progress) = 0;
};
