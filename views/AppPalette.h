#pragma once

#include <QColor>

// The application's named colours, each with a light and a dark appearance.
struct DynamicColor {
    QColor light;
    QColor dark;
    const QColor &resolved(bool darkScheme) const { return darkScheme ? dark : light; }
};

namespace appPalette {
const DynamicColor &blueAccent();
const DynamicColor &hierarchyHigh();
const DynamicColor &hierarchyMedium();
const DynamicColor &hierarchyLow();
const DynamicColor &bgOff();
const DynamicColor &bgOn();
const DynamicColor &highkey();
} // namespace appPalette
