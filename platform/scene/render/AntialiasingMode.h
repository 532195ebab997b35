#pragma once

namespace scene::render {

// Multisampling of a view or a snapshot; the renderer caps it at what the driver offers.
enum class AntialiasingMode { none, multisampling2X, multisampling4X, multisampling8X, multisampling16X };

inline int sampleCount(AntialiasingMode mode)
{
    switch (mode) {
    case AntialiasingMode::none:
        return 1;
    case AntialiasingMode::multisampling2X:
        return 2;
    case AntialiasingMode::multisampling4X:
        return 4;
    case AntialiasingMode::multisampling8X:
        return 8;
    case AntialiasingMode::multisampling16X:
        return 16;
    }
    return 1;
}

} // namespace scene::render
