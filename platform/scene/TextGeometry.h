#pragma once

#include "platform/scene/Geometry.h"

#include <QFont>
#include <QString>

namespace scene {

// Extruded text. The font's size (points, else pixels) is the em height in scene units; the text
// starts at the origin on its baseline, reads along +x with +y up, and spans z from -depth/2 to
// +depth/2. Elements: front (+z), back, sides; one new material each.
class TextGeometry {
public:
    static Geometry::Ptr make(const QString &text, float depth, const QFont &font);
};

} // namespace scene
