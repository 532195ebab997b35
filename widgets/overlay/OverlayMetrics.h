#pragma once

#include "ui-kit/Fibonacci.h"

#include <QSizeF>

// Lengths the overlay shell's views share.
namespace overlay_metrics {

constexpr double bannerCornerRadius = rawValue(Fibonacci::small);
// Dragging the banner this far dismisses it.
constexpr double bannerDragDistance = 10;

// A toast is this wide, and at least this tall: taller when its content needs it.
constexpr QSizeF toastSize{300, 200};
constexpr double toastCornerRadius = rawValue(Fibonacci::large);

// A sheet's card keeps this far from the edges of what it covers, which its scrim dims.
constexpr double sheetMargin = rawValue(Fibonacci::large);
constexpr double sheetCornerRadius = rawValue(Fibonacci::large);
constexpr double sheetScrimOpacity = 0.32;

} // namespace overlay_metrics
