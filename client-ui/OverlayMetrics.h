#pragma once

#include "ui-kit/Fibonacci.h"

#include <QSizeF>

// Lengths the overlay shell's views share.
namespace overlay_metrics {

constexpr double bannerCornerRadius = rawValue(Fibonacci::small);
// Dragging the banner this far dismisses it.
constexpr double bannerDragDistance = 10;

constexpr QSizeF toastSize{300, 200};
constexpr double toastCornerRadius = rawValue(Fibonacci::large);

} // namespace overlay_metrics
