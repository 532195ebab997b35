/*
 * Tests the size, then the frame rate, then the time scale, and returns a message for the first
 * one out of range: 641 × 480 is refused for its odd width.
 */
#include "platform/video/VideoFormat.h"

namespace video {

std::optional<QString> VideoFormat::problem() const
{
    if (size.width() <= 0 || size.height() <= 0 || size.width() % 2 != 0 || size.height() % 2 != 0)
        return QStringLiteral("The video size must be positive and even, not %1 × %2")
            .arg(size.width())
            .arg(size.height());
    if (framesPerSecond < 1 || framesPerSecond > 600)
        return QStringLiteral("The frame rate must lie between 1 and 600, not %1").arg(framesPerSecond);
    if (timeScale < 1)
        return QStringLiteral("The time scale must be positive, not %1").arg(timeScale);
    return std::nullopt;
}

} // namespace video
