#pragma once

// Kept for the soft style; nothing in the program uses it yet.

#include "ui-kit/ColorScheme.h"

#include <QColor>

// The soft style's colours for one colour scheme.
struct Neumorphic {
    ColorScheme colorScheme = ColorScheme::light;

    // The process-wide instance; it starts light and is replaced whole by whoever changes it.
    static Neumorphic &shared();

    QColor mainColor() const;
    QColor secondaryColor() const;
    QColor darkShadowColor() const;
    QColor lightShadowColor() const;
};

namespace soft_color {
// 0xRRGGBB; bits above 23 are ignored, alpha is used as given.
QColor fromHex(quint32 hex, double alpha = 1);
// Components on the 0 to 255 scale, not clamped.
QColor fromRgb(int red, int green, int blue, double alpha = 1);
} // namespace soft_color
