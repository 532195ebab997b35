#pragma once

#include "ui-kit/ColorScheme.h"

#include <QColor>

// The application's named colours, each with a light and a dark appearance.
struct DynamicColor {
    QColor light;
    QColor dark;
    const QColor &resolved(ColorScheme scheme) const { return scheme == ColorScheme::dark ? dark : light; }
};

namespace app_palette {
const DynamicColor &blueAccent();
const DynamicColor &hierarchyHigh();
const DynamicColor &hierarchyMedium();
const DynamicColor &hierarchyLow();
const DynamicColor &bgOff();
const DynamicColor &bgOn();
const DynamicColor &highkey();
} // namespace app_palette
