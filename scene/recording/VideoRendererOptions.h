#pragma once

#include <QImage>
#include <QSize>

#include <optional>

// The options of one recording.
struct VideoRendererOptions {
    VideoRendererOptions(QSize videoSize, int fps, QImage overlayImage = {})
        : videoSize(videoSize), fps(fps), overlayImage(std::move(overlayImage))
    {
    }

    // Only scales the reported progress; never ends a recording.
    std::optional<double> sceneDuration;
    // Pixels of the video and of every frame drawn for it.
    QSize videoSize;
    // Nominal frame rate, 1...600.
    int fps;
    // Carried with the options; the engine draws it nowhere.
    QImage overlayImage;
};
