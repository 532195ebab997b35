#pragma once

// Lengths the shared views lay out with.
namespace layout_metrics {
constexpr double globalCornerRadius = 18;
constexpr double globalSmallCornerRadius = 7;
constexpr int defaultPadding = 16;
constexpr int defaultSpacing = 8;
} // namespace layout_metrics
