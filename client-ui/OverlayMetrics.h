#pragma once

#include "ui-kit/Fibonacci.h"

#include <QSizeF>

// Lengths the overlay shell's views share.
namespace overlay_metrics {

// Space around a view's content where a layout asks for the default amount.
constexpr double defaultPadding = 16;
constexpr double defaultSpacing = 8;

constexpr double bannerCornerRadius = rawValue(Fibonacci::small);
constexpr double bannerMaxWidth = 424;
// Dragging the banner this far dismisses it.
constexpr double bannerDragDistance = 10;

constexpr QSizeF toastSize{300, 200};
constexpr double toastCornerRadius = rawValue(Fibonacci::large);

} // namespace overlay_metrics
