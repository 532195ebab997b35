#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace video {

// The shape of one H.264 video: frame size, nominal frame rate and the clock of presentation times.
struct VideoFormat {
    QSize size;               // pixels; width and height positive and even (4:2:0 chroma)
    int framesPerSecond = 30; // nominal rate, 1...600
    int timeScale = 600;      // presentation times count in units of 1/timeScale seconds

    // Why the format cannot be encoded, or nothing when it can.
    std::optional<QString> problem() const;
};

} // namespace video
